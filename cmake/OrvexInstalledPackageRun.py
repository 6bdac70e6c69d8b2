#!/usr/bin/env python3
"""The walkthrough's two processes (examples/firstTwoProcesses) run against an installed prefix, as
docs/writing-components.md's "Your first two processes" runs them: orvexGCM from <prefix>/bin, every process with
ORVEX_ROOT=<prefix>, so that all three read the installed properties files. The port is chosen at
run time and written into the prefix's config.GCM (GCM.Port), which the test's own install owns.

    OrvexInstalledPackageRun.py --prefix PREFIX --programs FOLDER --work FOLDER [--seconds S]
                                [--launch SCRIPT]

Checks that Sensor and Viewer refuse bad command lines with their usage line and 2,
that the events (every one, in order), the reads and the write arrived, and that all three
ended with status 0. With --launch, the launch example (examples/launchFirstTwoProcesses.sh) then
runs the same system: to Viewer's end, stopped by SIGINT to its process group (as Ctrl-C on a
terminal sends it) and by SIGTERM, with Sensor killed (the launch ends with Sensor's status,
137), and with the global manager's port taken (it ends with orvexGCM's status, 1, and starts
nothing else); each time every process it started is gone when it has ended.
Every wait is bounded; every process it starts is gone when it ends. Exit status 0 when all holds.
"""

import argparse
import os
import re
import signal
import socket
import subprocess
import sys
import time

from orvexTestPorts import free_port

SHARE = os.path.join("share", "orvex-1.0", "orvexMultiTask", "Ice")
PROPERTY_FILES = ("config.LCM", "config.GCM", "config.client", "config.server")
OFFSET = 1000
START_BOUND = 30.0    # seconds for orvexGCM to listen and for Sensor to be ready
END_BOUND = 30.0      # seconds for a process to end once asked (or once its run is over)


class RunFailure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise RunFailure(message)


class Process:
    """A program started in a folder of its own, its standard output and error in files there."""

    def __init__(self, name, command, folder, environment):
        self.name = name
        self.folder = folder
        os.makedirs(folder, exist_ok=True)
        self.out_path = os.path.join(folder, "stdout.txt")
        self.err_path = os.path.join(folder, "stderr.txt")
        with open(self.out_path, "w") as out, open(self.err_path, "w") as err:
            self.popen = subprocess.Popen(command, cwd=folder, env=environment, stdout=out, stderr=err,
                                          stdin=subprocess.DEVNULL)

    def out(self):
        with open(self.out_path, errors="replace") as stream:
            return stream.read()

    def err(self):
        with open(self.err_path, errors="replace") as stream:
            return stream.read()

    def wait_for_line(self, text, bound):
        deadline = time.monotonic() + bound
        while time.monotonic() < deadline:
            if text in self.out():
                return
            check(self.popen.poll() is None, "%s ended (status %s) before printing \"%s\""
                  % (self.name, self.popen.returncode, text))
            time.sleep(0.05)
        raise RunFailure("%s did not print \"%s\" within %.0f s" % (self.name, text, bound))

    def stop(self, bound):
        """SIGTERM, then the status within the bound; a process still there is killed and fails."""
        if self.popen.poll() is None:
            self.popen.send_signal(signal.SIGTERM)
        return self.wait(bound)

    def wait(self, bound):
        try:
            return self.popen.wait(timeout=bound)
        except subprocess.TimeoutExpired:
            self.popen.kill()
            self.popen.wait()
            raise RunFailure("%s did not end within %.0f s" % (self.name, bound))

    def report(self):
        lines = ["--- %s (status %s) in %s" % (self.name, self.popen.poll(), self.folder),
                 "stdout:", self.out(), "stderr:", self.err()]
        log = os.path.join(self.folder, "orvexLog.txt")
        if os.path.exists(log):
            with open(log, errors="replace") as stream:
                lines += ["orvexLog.txt (last 40 lines):"] + stream.read().splitlines()[-40:]
        return "\n".join(lines)


def set_port(config_gcm, port):
    with open(config_gcm) as stream:
        text = stream.read()
    check(re.search(r"^GCM\.Port=", text, re.M), "%s has no GCM.Port line" % config_gcm)
    with open(config_gcm, "w") as stream:
        stream.write(re.sub(r"^GCM\.Port=.*$", "GCM.Port=%d" % port, text, flags=re.M))


def check_outputs(sensor, viewer, seconds):
    sensor_out = sensor.out()
    viewer_out = viewer.out()
    check("Sensor: offset set to %d" % OFFSET in sensor_out, "the write did not reach Sensor")
    check("Viewer: wrote offset %d: command queued" % OFFSET in viewer_out, "Viewer's write was not queued")

    reads = [int(value) for value in re.findall(r"^Viewer: read counter (\d+)$", viewer_out, re.M)]
    check(len(reads) >= 2, "fewer than two reads: %s" % reads)
    check(reads == sorted(reads), "the counter read went back: %s" % reads)
    check(reads[-1] >= OFFSET, "no read shows the offset: %s" % reads)

    # An event every 10th cycle, in order, none lost: each one 10 above the one before, or
    # 10 + the offset where the write came in between.
    events = [int(value) for value in re.findall(r"^Viewer: event TenCycles (\d+)$", viewer_out, re.M)]
    check(len(events) >= seconds, "only %d events in %.0f s" % (len(events), seconds))
    steps = [later - earlier for earlier, later in zip(events, events[1:])]
    check(all(step in (10, 10 + OFFSET) for step in steps), "events lost or out of order: %s" % events)
    check(events[-1] >= OFFSET, "no event shows the offset: %s" % events[-5:])
    check("Viewer: %d events, %d reads" % (len(events), len(reads)) in viewer_out,
          "Viewer's summary does not match its lines")
    check(re.search(r"^Sensor: \d+ cycles$", sensor_out, re.M), "Sensor printed no summary")


class RunFolderOutput:
    """The output of one process of the launch example, <run>/<name>/output.txt."""

    def __init__(self, run, name):
        self.path = os.path.join(run, name, "output.txt")

    def out(self):
        if not os.path.exists(self.path):
            return ""
        with open(self.path, errors="replace") as stream:
            return stream.read()


class Launch:
    """One run of the launch example in a run folder of its own, its output in launch.txt there."""

    def __init__(self, script, prefix, programs, run, seconds):
        self.run = run
        os.makedirs(run, exist_ok=True)
        self.out_path = os.path.join(run, "launch.txt")
        with open(self.out_path, "w") as out:
            # a session of its own: a signal to its group reaches the script as Ctrl-C would
            self.popen = subprocess.Popen(["bash", script, "--prefix", prefix, "--programs", programs,
                                           "--seconds", str(seconds), "--run", run],
                                          stdout=out, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL,
                                          start_new_session=True)

    def out(self):
        with open(self.out_path, errors="replace") as stream:
            return stream.read()

    def started(self):
        """{name: process id} of the processes it said it started"""
        return {name: int(pid) for name, pid in re.findall(r"^launch: started (\S+) \(process (\d+)\)", self.out(), re.M)}

    def ended(self):
        """{name: status} of the processes it said ended"""
        return {name: int(status) for name, status in re.findall(r"^launch: (\S+) ended with status (\d+)$", self.out(), re.M)}

    def wait_for(self, name, text, bound):
        output = RunFolderOutput(self.run, name)
        deadline = time.monotonic() + bound
        while time.monotonic() < deadline:
            if text in output.out():
                return
            check(self.popen.poll() is None, "the launch ended (status %s) before %s printed \"%s\""
                  % (self.popen.returncode, name, text))
            time.sleep(0.05)
        raise RunFailure("%s did not print \"%s\" within %.0f s of the launch" % (name, text, bound))

    def wait(self, bound):
        try:
            return self.popen.wait(timeout=bound)
        except subprocess.TimeoutExpired:
            os.killpg(self.popen.pid, signal.SIGKILL)
            self.popen.wait()
            raise RunFailure("the launch did not end within %.0f s" % bound)

    def check_gone(self):
        """every process it started has ended; those still running are killed, and it fails"""
        left = []
        for name, pid in self.started().items():
            try:
                # the id of a process that has ended may be another's already: only ours is killed
                with open("/proc/%d/cmdline" % pid, "rb") as stream:
                    if name.encode() not in stream.read():
                        continue
                os.kill(pid, signal.SIGKILL)
            except (FileNotFoundError, ProcessLookupError):
                continue
            left.append("%s (process %d)" % (name, pid))
        check(not left, "still running after the launch ended: %s" % ", ".join(left))

    def report(self):
        lines = ["--- the launch in %s (status %s)" % (self.run, self.popen.poll()), self.out()]
        for name in ("orvexGCM", "Sensor", "Viewer"):
            lines += ["%s's output:" % name, RunFolderOutput(self.run, name).out()]
        return "\n".join(lines)


def run_launches(arguments, prefix, port):
    """The launch example's cases; raises RunFailure, with the failed launch's report."""
    script = os.path.abspath(arguments.launch)
    programs = os.path.abspath(arguments.programs)
    # the stop of three processes, with the bounds of the script's own
    stop_bound = 3 * 15.0 + END_BOUND
    all_ended = {"orvexGCM": 0, "Sensor": 0, "Viewer": 0}

    def launched(case, seconds=60):
        return Launch(script, prefix, programs, os.path.join(arguments.work, "launch", case), seconds)

    def checked(launch, expected_status, expected_ended, what):
        status = launch.wait(stop_bound)
        launch.check_gone()
        check(status == expected_status, "%s: the launch ended with status %s, not %s"
              % (what, status, expected_status))
        check(launch.ended() == expected_ended, "%s: the processes ended as %s, not %s"
              % (what, launch.ended(), expected_ended))

    current = None
    try:
        # to its end: Viewer's run is over, the others are stopped, the system as by hand
        current = launched("end", arguments.seconds)
        checked(current, 0, all_ended, "to its end")
        check_outputs(RunFolderOutput(current.run, "Sensor"), RunFolderOutput(current.run, "Viewer"),
                      arguments.seconds)
        check(list(current.started()) == ["orvexGCM", "Sensor", "Viewer"], "started as %s" % current.started())

        # Ctrl-C (to the script's process group, as a terminal sends it) and SIGTERM (to the script):
        # every process ends in order, each with status 0, and so does the launch
        for case, send in (("SIGINT", lambda pid: os.killpg(pid, signal.SIGINT)),
                           ("SIGTERM", lambda pid: os.kill(pid, signal.SIGTERM))):
            current = launched(case)
            current.wait_for("Viewer", "Viewer: read counter", START_BOUND)
            send(current.popen.pid)
            checked(current, 0, all_ended, case)
            check(re.search(r"^Viewer: \d+ events, \d+ reads$", RunFolderOutput(current.run, "Viewer").out(), re.M),
                  "%s: Viewer did not end through its summary" % case)

        # a process killed: the launch stops the others and ends with the killed one's status
        current = launched("killed")
        current.wait_for("Viewer", "Viewer: read counter", START_BOUND)
        os.kill(current.started()["Sensor"], signal.SIGKILL)
        # Viewer ends with 1 when a read found Sensor gone before the launch stopped it, else with 0
        status = current.wait(stop_bound)
        current.check_gone()
        ended = current.ended()
        check(status == 128 + signal.SIGKILL, "Sensor killed: the launch ended with status %s, not %d"
              % (status, 128 + signal.SIGKILL))
        check(ended.get("Sensor") == 128 + signal.SIGKILL and ended.get("orvexGCM") == 0
              and ended.get("Viewer") in (0, 1) and len(ended) == 3, "Sensor killed: the processes ended as %s" % ended)

        # the global manager cannot listen: the launch ends with its status and starts nothing else
        taken = socket.socket()
        try:
            taken.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
            taken.bind(("127.0.0.1", port))
            taken.listen(1)
            current = launched("port taken")
            checked(current, 1, {"orvexGCM": 1}, "port taken")
            check("launch: orvexGCM ended before it listened" in current.out(), "port taken: no line says why")
        finally:
            taken.close()
        print("firstTwoProcesses: the launch example ran to its end, on SIGINT, on SIGTERM, with Sensor killed "
              "and with the port taken, each as expected")
    except RunFailure:
        if current is not None:
            print(current.report())
        raise


# Command lines each program refuses before it starts anything: status 2 and its usage line.
BAD_COMMAND_LINES = (
    ("Sensor", ["127.0.0.1", "extra"]),
    ("Sensor", [""]),
    ("Sensor", ["--port"]),
    ("Viewer", ["127.0.0.1", "extra"]),
    ("Viewer", [""]),
    ("Viewer", ["--seconds"]),
    ("Viewer", ["--seconds", ""]),
    ("Viewer", ["--seconds", "1", "--verbose"]),
)


def check_bad_command_lines(programs, work, environment):
    folder = os.path.join(work, "badCommandLines")
    os.makedirs(folder, exist_ok=True)
    for name, words in BAD_COMMAND_LINES:
        try:
            result = subprocess.run([os.path.join(programs, name)] + words, cwd=folder, env=environment,
                                    stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=END_BOUND)
        except subprocess.TimeoutExpired:
            raise RunFailure("%s %s did not end within %.0f s" % (name, words, END_BOUND))
        check(result.returncode == 2 and result.stderr.startswith("usage: %s " % name),
              "%s %s ended with %s, not 2 after its usage line: %r" % (name, words, result.returncode, result.stderr))


def run(arguments):
    prefix = os.path.abspath(arguments.prefix)
    orvex_gcm = os.path.join(prefix, "bin", "orvexGCM")
    check(os.access(orvex_gcm, os.X_OK), "%s is not installed" % orvex_gcm)
    for name in PROPERTY_FILES:
        check(os.path.isfile(os.path.join(prefix, SHARE, name)), "%s is not installed" % os.path.join(SHARE, name))

    environment = dict(os.environ, ORVEX_ROOT=prefix)
    processes = []
    try:
        gcm = None
        for attempt in range(3):
            # a port taken meanwhile by another program ends orvexGCM at once: try another one
            port = free_port()
            set_port(os.path.join(prefix, SHARE, "config.GCM"), port)
            gcm = Process("orvexGCM", [orvex_gcm], os.path.join(arguments.work, "orvexGCM"), environment)
            processes.append(gcm)
            try:
                gcm.wait_for_line("orvexGCM: listening on 127.0.0.1:%d" % port, START_BOUND)
                break
            except RunFailure:
                if gcm.popen.poll() is None or attempt == 2:
                    raise
        programs = os.path.abspath(arguments.programs)
        check_bad_command_lines(programs, arguments.work, environment)
        sensor = Process("Sensor", [os.path.join(programs, "Sensor")], os.path.join(arguments.work, "Sensor"),
                         environment)
        processes.append(sensor)
        sensor.wait_for_line("Sensor: ready", START_BOUND)
        viewer = Process("Viewer", [os.path.join(programs, "Viewer"), "--seconds", str(arguments.seconds)],
                         os.path.join(arguments.work, "Viewer"), environment)
        processes.append(viewer)
        check(viewer.wait(arguments.seconds + END_BOUND + START_BOUND) == 0, "Viewer ended with status %s"
              % viewer.popen.returncode)
        check(sensor.stop(END_BOUND) == 0, "Sensor ended with status %s" % sensor.popen.returncode)
        check(gcm.stop(END_BOUND) == 0, "orvexGCM ended with status %s" % gcm.popen.returncode)
        check_outputs(sensor, viewer, arguments.seconds)
        print("firstTwoProcesses: orvexGCM, Sensor and Viewer ran from %s and ended with status 0" % prefix)
        if arguments.launch:
            run_launches(arguments, prefix, port)
        return 0
    except RunFailure as failure:
        print("firstTwoProcesses: " + str(failure))
        for process in processes:
            print(process.report())
        return 1
    finally:
        for process in processes:
            if process.popen.poll() is None:
                process.popen.kill()
                process.popen.wait()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--prefix", required=True)
    parser.add_argument("--programs", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--seconds", type=float, default=3.0)
    parser.add_argument("--launch")
    return run(parser.parse_args())


if __name__ == "__main__":
    sys.exit(main())
