#!/usr/bin/env python3
"""Runs linkBench across links with a 5 ms and a 50 ms round trip: two hosts (network namespaces on
the private test subnet, cmake/orvexTestHosts.py), the far processes on the first, linkBench itself
on the second, whose link is delayed by half the round trip each way. Needs root, vde2 and nftables.

    linkBench.py BUILD [round trips in ms...] [-- benchmark options...]
"""
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "cmake"))
from orvexTestHosts import HostsFailure, HostsUnavailable, TestHosts, unavailable_status


def main():
    arguments = sys.argv[1:]
    extra = []
    if "--" in arguments:
        extra = arguments[arguments.index("--") + 1:]
        arguments = arguments[:arguments.index("--")]
    if not arguments:
        print(__doc__)
        return 2
    program = os.path.join(os.path.abspath(arguments[0]), "bin", "linkBench")
    round_trips = [float(value) for value in arguments[1:]] or [5.0, 50.0]
    status = 0
    for round_trip in round_trips:
        hosts = TestHosts(2)
        try:
            hosts.create()
            hosts.set_delay(1, int(round(round_trip / 2.0)))
            measured = hosts.round_trip(1, 0, count=10)
            print("=== link with a %.0f ms round trip (ping: %.2f ms)" % (round_trip, measured), flush=True)
            # a path of its own: the program starts its children with exec, not through a shell
            far = [shutil.which(hosts.prefix(0)[0])] + hosts.prefix(0)[1:]
            environment = dict(os.environ, ORVEX_LINK_BENCH_FAR=" ".join(far),
                               ORVEX_LINK_BENCH_FAR_ADDRESS=hosts.addresses[0],
                               ORVEX_LINK_BENCH_OWN_ADDRESS=hosts.addresses[1])
            result = subprocess.run(hosts.prefix(1) + [program] + extra, env=environment, timeout=1200)
            status = status or result.returncode
        except HostsUnavailable as reason:
            return unavailable_status("linkBench", reason)
        except (HostsFailure, subprocess.TimeoutExpired) as error:
            print("linkBench: %s" % error)
            status = 1
        finally:
            hosts.remove()
    return status


if __name__ == "__main__":
    sys.exit(main())
