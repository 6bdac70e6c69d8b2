#!/usr/bin/env python3
"""Runs connectionBench across delayed links: three test hosts (the global manager's host, the
far ends, the user), every host's link delayed by a quarter of the round trip each way, so that
every pair of hosts has that round trip. For each round trip it measures the link by ping and
runs the benchmark on the user's host with ORVEX_BENCH_LINK_RTT_MS set to the measured value, so
that the report gives each connection's time over the round trip ("round_trips"). That time
also holds what costs the same on every link (the pauses the registration makes after each
interface it adds, the processes' own work): the round trips on a connection's critical path are
the slope of its time over the round trip (a least-squares line through the runs), printed
last.

    connectionBenchOverLinks.py <connectionBench program> [round trips in ms, default 5 50 100]

Needs root (network namespaces); prints why and exits with 77 where it cannot run.
"""

import json
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "cmake"))
import orvexTestHosts  # noqa: E402

RUN_BOUND = 300.0  # seconds for one run of the benchmark


def run(program, round_trip):
    hosts = orvexTestHosts.TestHosts(3)
    try:
        hosts.create()
        for index in range(3):
            hosts.set_delay(index, round_trip / 4.0)
        measured = [hosts.round_trip(2, 0), hosts.round_trip(2, 1), hosts.round_trip(1, 0)]
        mean = sum(measured) / len(measured)
        print("links of %.0f ms: measured round trips %s ms (mean %.2f)"
              % (round_trip, ", ".join("%.2f" % value for value in measured), mean), flush=True)
        environment = dict(os.environ)
        environment["ORVEX_BENCH_LINK_RTT_MS"] = "%.3f" % mean
        environment["ORVEX_BENCH_HOSTS"] = ";".join("%s,%s" % (hosts.names[index], hosts.addresses[index])
                                                     for index in range(3))
        with tempfile.NamedTemporaryFile(suffix=".json") as report:
            result = subprocess.run(hosts.prefix(2) + [program, "--benchmark_out=" + report.name,
                                                       "--benchmark_out_format=json"],
                                    env=environment, timeout=RUN_BOUND)
            times = {}
            try:
                for entry in json.load(open(report.name)).get("benchmarks", []):
                    if "ms_per_connection" in entry:
                        times[entry["name"].split("/")[0]] = entry["ms_per_connection"]
            except (OSError, ValueError):
                pass
        return result.returncode, mean, times
    finally:
        hosts.remove()


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    program = os.path.abspath(sys.argv[1])
    round_trips = [float(value) for value in sys.argv[2:]] or [5.0, 50.0, 100.0]
    status = 0
    runs = []
    for round_trip in round_trips:
        try:
            code, measured, times = run(program, round_trip)
        except orvexTestHosts.HostsUnavailable as error:
            return orvexTestHosts.unavailable_status("connectionBenchOverLinks", str(error))
        status = code or status
        runs.append((measured, times))
    # the least-squares line of each benchmark's time over the measured round trips
    names = set.intersection(*(set(times) for _, times in runs)) if runs else set()
    for name in sorted(names):
        points = [(measured, times[name]) for measured, times in runs]
        if len(points) < 2:
            continue
        mean_x = sum(x for x, _ in points) / len(points)
        mean_y = sum(y for _, y in points) / len(points)
        spread = sum((x - mean_x) ** 2 for x, _ in points)
        if spread <= 0:
            continue
        slope = sum((x - mean_x) * (y - mean_y) for x, y in points) / spread
        print("%s: %.1f round trips on the critical path (%s), %.0f ms the same on every link"
              % (name, slope, ", ".join("%.0f ms at %.1f ms" % (y, x) for x, y in points),
                 mean_y - slope * mean_x), flush=True)
    return status


if __name__ == "__main__":
    sys.exit(main())
