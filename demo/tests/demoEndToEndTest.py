#!/usr/bin/env python3
"""The demo end to end: the global manager's host, the controller process (with its record) and
the demo process on 127.0.0.1, at a port chosen at run time. The demo's console runs in a tmux pane
(its output copied to a file as it comes), its window under xvfb-run; screenshots with xwd, keys to
the window with xdotool. Every wait is bounded; every process a case starts is gone when it ends.

The cases across hosts put each process on a host of its own: a network namespace each on the
private test subnet 10.77.0.0/24, joined by a bridge in a namespace of their own, all made by the
case and removed at its end. They need root; without it they say so and are skipped (exit 77),
unless ORVEX_REQUIRE_HOSTS=1 (CI), which makes that a failure.

    demoEndToEndTest.py --case NAME --build BUILD --top SOURCE_TREE --work FOLDER

Each case is a function below named case_<NAME>; ctest runs each as a test of its own (a case
run as several entries side by side is named NAME_<n>).
"""

import argparse
import ipaddress
import math
import os
import re
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import time

# the test scripts' shared helpers, in the source tree's cmake/
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "cmake"))
from orvexTestChecks import CaseFailure, check, read, wait_for
from orvexTestPorts import free_port
import orvexTestHosts

MENU = ("Select option:\n"
        "  0) Quit\n"
        "  1) Homing the robot\n"
        "  2) Move robot to Workspace View\n"
        "  3) Commence Free hand Probe Following\n"
        "  4) StartUp\n"
        "  5) Shutdown\n"
        "  6) StopMove\n"
        "  7) Get  Current Position\n"
        "  8) Move robot to another pose\n"
        "  9) Test Accuracy of hand eye Calibration\n"
        "? ")
PROGRAMS = ("orvexGCM", "ProcessCONTROL", "TavorinDemo2")
CRASH_TEXTS = ("Segmentation fault", "Aborted", "terminate called", "core dumped", "AddressSanitizer")
SERIAL_NUMBER = 70113
READY_BOUND = 30.0     # seconds for a process to print its ready line (the controller joins first)
STEP_BOUND = 15.0      # seconds for a printed reaction to one input
CONNECT_BOUND = 60.0   # seconds for the demo's connections (ten attempts a second apart when they fail)
SKIPPED = 77           # the exit status of a case that cannot run here (ctest's SKIP_RETURN_CODE)
# Seconds within which the others drop a process that stopped answering: a server checks its
# clients every 1.5 s with a 5 s bound on each ping (a client refreshes every 1 s, same bound).
LOSS_BOUND = 1.5 + 5.0
# seconds the log lines of a drop may take to reach their files, beyond the bound, on a busy machine
LOG_SLACK = 2.0
CUT_SECONDS = 10.0     # how long the cut-off host stays cut off


class CaseSkipped(Exception):
    pass


def processes_of(run_folder, inside=False):
    """pid -> program name of every process whose ORVEX_ROOT is the run folder (or, inside, any
    folder in it)."""
    marker = ("ORVEX_ROOT=" + run_folder).encode() + (b"" if inside else b"\0")
    found = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/environ" % entry, "rb") as stream:
                environment = stream.read()
            with open("/proc/%s/comm" % entry) as stream:
                name = stream.read().strip()
        except OSError:
            continue
        if (b"\0" + environment).find(b"\0" + marker) >= 0:
            found[int(entry)] = name
    return found


def environment_of(pid):
    with open("/proc/%d/environ" % pid, "rb") as stream:
        pairs = stream.read().split(b"\0")
    return dict(pair.decode().split("=", 1) for pair in pairs if b"=" in pair)


# --- frames: 3x3 rotation (rows) and translation -------------------------------------------------

def normalised(rows):
    """The rotation library's normalisation of a near-rotation: a quaternion round trip."""
    m = rows
    trace = m[0][0] + m[1][1] + m[2][2]
    if trace > 0:
        s = math.sqrt(trace + 1.0) * 2
        w, x, y, z = 0.25 * s, (m[2][1] - m[1][2]) / s, (m[0][2] - m[2][0]) / s, (m[1][0] - m[0][1]) / s
    elif m[0][0] > m[1][1] and m[0][0] > m[2][2]:
        s = math.sqrt(1.0 + m[0][0] - m[1][1] - m[2][2]) * 2
        w, x, y, z = (m[2][1] - m[1][2]) / s, 0.25 * s, (m[0][1] + m[1][0]) / s, (m[0][2] + m[2][0]) / s
    elif m[1][1] > m[2][2]:
        s = math.sqrt(1.0 + m[1][1] - m[0][0] - m[2][2]) * 2
        w, x, y, z = (m[0][2] - m[2][0]) / s, (m[0][1] + m[1][0]) / s, 0.25 * s, (m[1][2] + m[2][1]) / s
    else:
        s = math.sqrt(1.0 + m[2][2] - m[0][0] - m[1][1]) * 2
        w, x, y, z = (m[1][0] - m[0][1]) / s, (m[0][2] + m[2][0]) / s, (m[1][2] + m[2][1]) / s, 0.25 * s
    n = math.sqrt(w * w + x * x + y * y + z * z)
    w, x, y, z = w / n, x / n, y / n, z / n
    return [[1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)],
            [2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)],
            [2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)]]


def frame(rows, translation):
    return (normalised(rows), list(translation))


def about(axis, angle):
    c, s = math.cos(angle), math.sin(angle)
    if axis == "y":
        return [[c, 0, s], [0, 1, 0], [-s, 0, c]]
    return [[c, -s, 0], [s, c, 0], [0, 0, 1]]


def product(left, right):
    (a, p), (b, q) = left, right
    rotation = [[sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)] for i in range(3)]
    translation = [sum(a[i][k] * q[k] for k in range(3)) + p[i] for i in range(3)]
    return (rotation, translation)


def inverse(value):
    rotation, translation = value
    transposed = [[rotation[j][i] for j in range(3)] for i in range(3)]
    return (transposed, [-sum(transposed[i][k] * translation[k] for k in range(3)) for i in range(3)])


TET = frame([[-0.1019, 0.2707, -0.9838], [1.0241, 0.0198, -0.1156], [0.0254, -0.9902, -0.2682]],
            [-318.2332, -17.1154, 280.6833])
FOLLOWING_ROTATION = [[0.9899, 0.0315, -0.1365], [-0.046, 0.9894, -0.1106], [0.1316, 0.1255, 0.9867]]
T3 = frame([[0.0676, -0.1905, 0.9794], [-0.9742, 0.1992, 0.106], [-0.2153, -0.9613, -0.1722]],
           [-9.3214, 175.9804, -52.2376])
T4 = (about("z", 3.14), [0.0, 190.5, 0.0])
T5 = frame([[0.0656, 0.0511, -0.9964], [-0.9432, -0.3122, -0.0789], [-0.3258, 0.9486, 0.0277]],
           [-9.7814, 231.5941, 316.2877])
T6 = (about("y", 3.14), [0.0, 0.0, 0.0])

NUMBER = r"[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?"


def numbers_after(text, marker, count):
    at = text.rfind(marker)
    check(at >= 0, "no %r in the console" % marker)
    values = [float(value) for value in re.findall(NUMBER, text[at + len(marker):])[:count]]
    check(len(values) == count, "fewer than %d numbers after %r" % (count, marker))
    return values


def printed_frame(text, marker):
    """A frame in its text form after the marker: the translation, then the rotation's rows."""
    values = numbers_after(text, marker, 12)
    return ([values[3:6], values[6:9], values[9:12]], values[0:3])


# --- hosts: network namespaces on a private test subnet --------------------------------------------

def run_ip(*arguments):
    """One iproute2 command, bounded; its error text, or None when it succeeded."""
    try:
        result = subprocess.run(["ip"] + list(arguments), capture_output=True, text=True, timeout=10.0)
    except (OSError, subprocess.TimeoutExpired) as error:
        return str(error)
    return None if result.returncode == 0 else (result.stderr.strip() or "status %d" % result.returncode)


class TestHosts:
    """Hosts 10.77.0.1, .2, ... of the test subnet, each a network namespace whose link is a veth
    pair to a bridge in a switch namespace. Only the case's own namespaces and loopback are
    reachable from a host (no route leads anywhere else). Names carry this run's process id, so
    that runs side by side do not meet; remove() takes everything away, and a later run removes
    what a killed run left."""
    PREFIX = "orvexe2e"
    SUBNET = "10.77.0."

    def __init__(self, count):
        tag = "%s%x" % (self.PREFIX, os.getpid())
        self.switch = tag + "sw"
        self.names = ["%sh%d" % (tag, index + 1) for index in range(count)]
        self.addresses = ["%s%d" % (self.SUBNET, index + 1) for index in range(count)]
        # the bridge, and the host's and the switch's end of each link (at most 15 characters)
        short = "ov%x" % os.getpid()
        self.bridge = short + "br"
        self.links = [("%sh%da" % (short, index + 1), "%sh%db" % (short, index + 1)) for index in range(count)]
        self.made = []

    @classmethod
    def remove_stale(cls):
        """Removes the namespaces of earlier runs whose process is gone (a run killed on its time-out)."""
        try:
            listed = subprocess.run(["ip", "netns", "list"], capture_output=True, text=True, timeout=10.0).stdout
        except (OSError, subprocess.TimeoutExpired):
            return
        for name in re.findall(r"^(%s([0-9a-f]+)(?:sw|h\d+))\b" % cls.PREFIX, listed, re.M):
            pid = int(name[1], 16)
            if not os.path.exists("/proc/%d" % pid):
                run_ip("netns", "del", name[0])

    def create(self):
        if os.geteuid() != 0:
            raise CaseSkipped("network namespaces need root (running as uid %d)" % os.geteuid())
        if shutil.which("ip") is None:
            raise CaseSkipped("iproute2's ip is not installed")
        self.remove_stale()
        steps = [("netns", "add", self.switch),
                 ("-n", self.switch, "link", "add", self.bridge, "type", "bridge"),
                 ("-n", self.switch, "link", "set", self.bridge, "up")]
        for name, address, (host_link, port) in zip(self.names, self.addresses, self.links):
            steps += [("netns", "add", name),
                      ("link", "add", host_link, "netns", name, "type", "veth", "peer", "name", port,
                       "netns", self.switch),
                      ("-n", self.switch, "link", "set", port, "master", self.bridge),
                      ("-n", self.switch, "link", "set", port, "up"),
                      ("-n", name, "addr", "add", address + "/24", "dev", host_link),
                      ("-n", name, "link", "set", host_link, "up"),
                      ("-n", name, "link", "set", "lo", "up")]
        for step in steps:
            error = run_ip(*step)
            if step[:2] == ("netns", "add"):
                if error is None:
                    self.made.append(step[2])
                elif not self.made:
                    raise CaseSkipped("network namespaces cannot be made here: ip netns add: %s" % error)
            if error is not None:
                raise CaseFailure("ip %s: %s" % (" ".join(step), error))

    def prefix(self, index):
        """The command prefix that runs a program on host index."""
        return ["ip", "netns", "exec", self.names[index]]

    def set_link(self, index, up):
        """Plugs the host's cable in or pulls it out, at the switch's end."""
        port = self.links[index][1]
        error = run_ip("-n", self.switch, "link", "set", port, "up" if up else "down")
        check(error is None, "link of host %d %s: %s" % (index, "up" if up else "down", error))

    def remove(self):
        """Removes every namespace made (their links go with them); harmless when repeated."""
        for name in reversed(self.made):
            run_ip("netns", "del", name)
        self.made = []


def listening_sockets(pid):
    """(address, port) of every TCP socket of the process that listens, from /proc."""
    inodes = set()
    try:
        for entry in os.listdir("/proc/%d/fd" % pid):
            try:
                target = os.readlink("/proc/%d/fd/%s" % (pid, entry))
            except OSError:
                continue
            if target.startswith("socket:["):
                inodes.add(target[len("socket:["):-1])
    except OSError as error:
        raise CaseFailure("the sockets of process %d: %s" % (pid, error))
    found = []
    for table, family in (("tcp", socket.AF_INET), ("tcp6", socket.AF_INET6)):
        for line in read("/proc/%d/net/%s" % (pid, table)).splitlines()[1:]:
            fields = line.split()
            if len(fields) < 10 or fields[3] != "0A" or fields[9] not in inodes:
                continue
            address, port = fields[1].split(":")
            # the address's 32-bit words as the kernel holds them (host order)
            raw = b"".join(struct.pack("<I", int(address[at:at + 8], 16)) for at in range(0, len(address), 8))
            found.append((socket.inet_ntop(family, raw), int(port, 16)))
    return found


def is_loopback(address):
    value = ipaddress.ip_address(address)
    if value.version == 6 and value.ipv4_mapped is not None:
        value = value.ipv4_mapped
    return value.is_loopback


# --- one run of the demo's processes ----------------------------------------------------------------

class DemoRun:
    def __init__(self, options, name):
        self.options = options
        self.name = name
        self.folder = tempfile.mkdtemp(prefix="e2e-%s-" % name, dir=options.work)
        self.port = free_port()
        share = os.path.join(self.folder, "share", "orvex-1.0", "orvexMultiTask", "Ice")
        os.makedirs(share)
        built = os.path.join(options.build, "share", "orvex-1.0", "orvexMultiTask", "Ice")
        for file_name in ("config.GCM", "config.LCM", "config.client", "config.server"):
            lines = [line for line in read(os.path.join(built, file_name)).splitlines()
                     if not line.startswith("GCM.Port=")]
            if file_name == "config.GCM":
                lines.append("GCM.Port=%d" % self.port)
            with open(os.path.join(share, file_name), "w") as stream:
                stream.write("\n".join(lines) + "\n")
        self.record = os.path.join(self.folder, "control-record.txt")
        self.tmux = ["tmux", "-L", "e2e-%d-%s" % (os.getpid(), name), "-f", "/dev/null"]
        self.demo_count = 0
        self.next_pane()
        # where the processes run: the global manager's address, and the command prefix of each
        # program's host (none: this host)
        self.manager_address = "127.0.0.1"
        self.placement = {}
        self.hosts = None
        self.background = []
        self.environment = dict(os.environ)
        self.environment.update({
            "ORVEX_ROOT": self.folder,
            "MTHome": os.path.join(options.top, "demo", "tracker"),
            "MTC_SCRIPT": os.path.join(options.top, "demo", "tracker", "probe.script"),
        })
        self.environment.pop("DISPLAY", None)
        self.environment.pop("MTC_FAIL", None)
        self.demo_started = False
        # the write end of a pipe that is the command's input in place of the pane's terminal
        self.input_pipe = None

    def next_pane(self):
        """The demo's next pane: a session, console copy and status file of its own, so that a case
        may start the demo again once the last one has ended."""
        self.demo_count += 1
        suffix = "" if self.demo_count == 1 else "-%d" % self.demo_count
        self.session = "demo" + suffix
        self.demo_folder = "TavorinDemo2" + suffix
        self.pane_log = os.path.join(self.folder, "console%s.txt" % suffix)
        self.status_file = os.path.join(self.folder, "demo-status" + suffix)

    def place_on_hosts(self, hosts):
        """The global manager on the first host, the controller on the second, the demo on the
        third; the global manager told to listen on its host's address."""
        self.hosts = hosts
        self.manager_address = hosts.addresses[0]
        for index, name in enumerate(PROGRAMS):
            self.placement[name] = hosts.prefix(index)

    def program(self, name):
        return os.path.join(self.options.build, "bin", name)

    def folder_of(self, name):
        path = os.path.join(self.folder, name)
        os.makedirs(path, exist_ok=True)
        return path

    def start_background(self, name, arguments, ready):
        log = os.path.join(self.folder, name + ".log")
        with open(log, "wb") as output:
            process = subprocess.Popen(self.placement.get(name, []) + [self.program(name)] + arguments,
                                       cwd=self.folder_of(name),
                                       env=self.environment, stdin=subprocess.DEVNULL, stdout=output,
                                       stderr=subprocess.STDOUT)
        self.background.append(process)
        wait_for(lambda: ready in read(log) or process.poll() is not None, READY_BOUND,
                 "%s prints %r" % (name, ready))
        check(process.poll() is None, "%s ended: %s" % (name, read(log)))

    def start_host(self):
        where = ["--host", self.manager_address] if self.hosts else []
        self.start_background("orvexGCM", where + ["--port", str(self.port)], "orvexGCM: listening on")

    def start_controller(self):
        self.start_background("ProcessCONTROL", [self.manager_address, "--record", self.record],
                              "ProcessCONTROL: ready")

    def start_demo(self, command=None, environment=None):
        """The demo (or another command) in a tmux pane, started once the pane's output is copied."""
        variables = dict(self.environment)
        variables.update(environment or {})
        for key in [key for key, value in variables.items() if value is None]:
            del variables[key]
        if command is None:
            command = self.placement.get("TavorinDemo2", []) + [
                os.path.join(self.options.top, "scripts", "virtual-display.sh"), "--screen", "1024x768x24",
                self.program("TavorinDemo2"), self.manager_address]
        go = os.path.join(self.folder, "go-" + self.session)
        script = os.path.join(self.folder, "pane-%s.sh" % self.session)
        with open(script, "w") as stream:
            stream.write("#!/bin/sh\n")
            stream.write("while [ ! -e '%s' ]; do sleep 0.05; done\n" % go)
            stream.write("cd '%s'\n" % self.folder_of(self.demo_folder))
            for key, value in sorted(variables.items()):
                if re.match(r"^[A-Za-z_][A-Za-z0-9_]*$", key):
                    stream.write("export %s='%s'\n" % (key, value.replace("'", "'\\''")))
            for key in ("DISPLAY", "MTHome", "MTC_FAIL"):
                if key not in variables:
                    stream.write("unset %s\n" % key)
            stream.write(" ".join("'%s'" % part.replace("'", "'\\''") for part in command) + "\n")
            stream.write("echo $? > '%s'\n" % self.status_file)
            stream.write("sleep 600\n")
        os.chmod(script, 0o755)
        subprocess.run(self.tmux + ["new-session", "-d", "-x", "200", "-y", "50", "-s", self.session, script],
                       check=True, env=self.environment)
        subprocess.run(self.tmux + ["pipe-pane", "-t", self.session, "-o", "cat >> '%s'" % self.pane_log],
                       check=True)
        open(go, "w").close()
        self.demo_started = True

    # the console as the operator sees it: line ends as written, bells kept
    def console(self):
        return read(self.pane_log).replace("\r\n", "\n").replace("\r", "")

    def expect(self, text, bound=STEP_BOUND, after=0):
        wait_for(lambda: self.console().find(text, after) >= 0, bound, "the console shows %r" % text)
        return self.console().find(text, after) + len(text)

    def menus(self):
        return self.console().count(MENU)

    def wait_menu(self, count, bound=STEP_BOUND):
        wait_for(lambda: self.menus() >= count, bound, "menu number %d" % count)

    def type(self, text, enter=True):
        if self.input_pipe is not None:
            os.write(self.input_pipe, (text + ("\n" if enter else "")).encode())
            return
        subprocess.run(self.tmux + ["send-keys", "-t", self.session, "-l", "--", text], check=True)
        if enter:
            subprocess.run(self.tmux + ["send-keys", "-t", self.session, "Enter"], check=True)

    def choose(self, option):
        """Answers the menu shown last and waits for the next one."""
        shown = self.menus()
        check(shown > 0, "no menu shown")
        start = len(self.console())
        self.type(str(option))
        self.wait_menu(shown + 1)
        return self.console()[start:]

    def status(self, bound):
        wait_for(lambda: read(self.status_file).strip() != "", bound, "the demo ends")
        return int(read(self.status_file).strip())

    def demo_pid(self):
        found = [pid for pid, name in processes_of(self.folder).items() if name == "TavorinDemo2"]
        return found[0] if found else None

    def display(self):
        pid = wait_for(self.demo_pid, STEP_BOUND, "the demo process runs")
        environment = environment_of(pid)
        check("DISPLAY" in environment, "the demo has no display")
        return {"DISPLAY": environment["DISPLAY"], "XAUTHORITY": environment.get("XAUTHORITY", "")}

    def find_window(self, display):
        """The demo's window now, or None."""
        result = subprocess.run(["xdotool", "search", "--name", "TavorinDemo2"], env=self.x_environment(display),
                                capture_output=True, text=True)
        ids = result.stdout.split()
        return ids[-1] if ids else None

    def window(self, display):
        return wait_for(lambda: self.find_window(display), STEP_BOUND, "the demo's window")

    def x_environment(self, display):
        environment = dict(self.environment)
        environment.update(display)
        return environment

    def screenshot(self, display, path):
        subprocess.run("xwd -root -silent | convert xwd:- '%s'" % path, shell=True, check=True,
                       env=self.x_environment(display))
        return path

    def record_lines(self):
        return read(self.record).splitlines()

    def records(self, name):
        return [line for line in self.record_lines() if line.split(" ", 1)[0] == name]

    def finish(self):
        """Stops what is still running: the demo, the controller, the host; then the pane."""
        if self.input_pipe is not None:
            os.close(self.input_pipe)
            self.input_pipe = None
        pid = self.demo_pid()
        if pid:
            os.kill(pid, signal.SIGTERM)
            try:
                wait_for(lambda: self.demo_pid() is None, 10.0, "the demo ends on SIGTERM")
            except CaseFailure:
                os.kill(pid, signal.SIGKILL)
        for process in reversed(self.background):
            if process.poll() is None:
                process.send_signal(signal.SIGTERM)
                try:
                    process.wait(timeout=15.0)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        if self.demo_started:
            subprocess.run(self.tmux + ["kill-server"], stderr=subprocess.DEVNULL)
        for pid in processes_of(self.folder, inside=True):
            try:
                os.kill(pid, signal.SIGKILL)
            except OSError:
                pass
        if self.hosts:
            # once no process is left in them (a namespace outlives its removal while one is)
            try:
                wait_for(lambda: not processes_of(self.folder, inside=True), STEP_BOUND, "the case's processes end")
            finally:
                self.hosts.remove()


# --- the cases ----------------------------------------------------------------------------------------

def started(run, with_controller=True, environment=None):
    run.start_host()
    if with_controller:
        run.start_controller()
    run.start_demo(environment=environment)


def case_no_host(run):
    run.start_demo()
    check(run.status(STEP_BOUND) == 1, "exit status of the demo without a host")
    console = run.console()
    check("Global component manager IP: 127.0.0.1\n" in console, console)
    check("Failed to initialize local component manager" in console, console)


def case_no_controller(run):
    started(run, with_controller=False)
    status = run.status(CONNECT_BOUND)
    console = run.console()
    check(status == 1, "exit status %d without a controller" % status)
    retries = re.findall(r"Connect: Waiting for connection to be established\.\.\.\. Retrying (\d+)/10", console)
    check(retries == [str(k) for k in range(1, 11)], "retry lines: %s" % retries)
    check("Failed to connect: ProcessCONTROL:CONTROL:RobotSim - TavorinDemo2:RobotSimulator:Input" in console, console)
    for text in CRASH_TEXTS:
        check(text not in console, "crash text %r" % text)
    # nothing of the demo's is left: neither the program nor the virtual X server it ran under,
    # which xvfb-run signals on its way out without waiting for it to end
    def left():
        return [name for name in processes_of(run.folder).values() if name in ("TavorinDemo2", "Xvfb", "xvfb-run")]
    try:
        wait_for(lambda: not left(), STEP_BOUND, "the demo and its X server end")
    except CaseFailure:
        raise CaseFailure("processes left: %s" % left())
    log = read(os.path.join(run.folder, "TavorinDemo2", "orvexLog.txt"))
    check("Proxy client clean-up success" in "\n".join(log.splitlines()[-5:]), "the log ends without the clean-up")


def case_menu(run):
    started(run)
    run.wait_menu(1, CONNECT_BOUND)
    console = run.console()
    start = console.find("Select option:")
    check(console[start - 2:start] == "\n\n", "the menu follows two line ends")
    check(console[start:].startswith(MENU), "menu text: %r" % console[start:])


def joint_text(values):
    return re.compile(r"Moving robot to Workspace View = \s*" + r"\s+".join(
        r"%s(?:\.0*)?" % re.escape(("%g" % value)) for value in values))


def sent_joints(run):
    return [[float(value) for value in line.split()[1:]] for line in run.records("RobotSim")]


def in_model_units(console_values):
    return [value * (0.001 if joint == 2 else math.pi / 180.0) for joint, value in enumerate(console_values)]


def close(left, right, tolerance=1e-9):
    return len(left) == len(right) and all(abs(a - b) <= tolerance for a, b in zip(left, right))


def case_options(run):
    started(run)
    run.wait_menu(1, CONNECT_BOUND)
    display = run.display()
    window = run.window(display)
    check(window, "no window")

    reply = run.choose(4)
    check("Start up\n" in reply and "Power status = ON\n" in reply, reply)
    check("Startup" in run.record_lines(), "the record has no Startup")

    before = run.screenshot(display, os.path.join(run.folder, "before.png"))
    reply = run.choose(8)
    check(joint_text([90, 0, -250, 0, -50]).search(reply), reply)
    check("SetPositionJoint 90 0 -250 0 -50" in run.record_lines(), "record: %s" % run.record_lines())
    goal = in_model_units([90, 0, -250, 0, -50])
    wait_for(lambda: any(close(sent, goal) for sent in sent_joints(run)), 5.0,
             "the converted goal is sent to RobotSim")
    time.sleep(0.3)  # a few frames of the window
    after = run.screenshot(display, os.path.join(run.folder, "after.png"))
    changed = region_difference(before, after)
    check(changed > 500, "the window's arm region changed in %d pixels only" % changed)

    reply = run.choose(2)
    check(joint_text([90, 0, -250, 0, -50]).search(reply), reply)
    check(run.records("SetPositionJoint")[-2:] == ["SetPositionJoint 90 0 -250 0 -50"] * 2, run.records("SetPositionJoint"))
    for option, pose in ((10, [120, 0, -250, 0, -50]), (11, [120, 135, -250, 0, 0])):
        reply = run.choose(option)
        check(joint_text(pose).search(reply), reply)
        check(run.records("SetPositionJoint")[-1] == "SetPositionJoint " + " ".join("%g" % v for v in pose),
              run.records("SetPositionJoint"))
    wait_for(lambda: close(sent_joints(run)[-1], in_model_units([120, 135, -250, 0, 0])), 10.0,
             "the last pose reaches the simulator")

    for answer in ("12", "-1"):
        reply = run.choose(answer)
        check("Invalid option\n" in reply, reply)
    reply = run.choose("abcdef")
    check("Invalid option" not in reply and MENU in reply, reply)

    reply = run.choose(7)
    check("\n curPo \n" in reply, reply)
    check(len(re.findall(NUMBER, reply.split("\n curPo \n", 1)[1])) >= 12, "the pose after curPo: %r" % reply)
    for option, text, command in ((5, "Shutdown\n", "Shutdown"), (6, "Stopped robot motion\n", "StopMove"),
                                  (1, "Homing\n", "Home")):
        reply = run.choose(option)
        check(text in reply, reply)
        wait_for(lambda: command in run.record_lines(), STEP_BOUND, "the record shows %s" % command)


def region_difference(before, after):
    """Pixels that differ in the middle of the screen, where the window shows the arm."""
    result = subprocess.run(["compare", "-metric", "AE", "-fuzz", "2%", before, after, "null:"],
                            capture_output=True, text=True)
    check(result.returncode in (0, 1), "compare failed: %s" % result.stderr)
    return int(float(result.stderr.split()[0]))


def powered_with_script(run, lines):
    """The three processes with a marker script of these lines, the robot started up from the menu."""
    path = os.path.join(run.folder, "probe.script")
    with open(path, "w") as stream:
        stream.write("\n".join(lines) + "\n")
    started(run, environment={"MTC_SCRIPT": path})
    run.wait_menu(1, CONNECT_BOUND)
    run.choose(4)


def start_following(run):
    """Option 3; answers where the console stood before it."""
    start = len(run.console())
    run.type("3")
    return start


def cartesian_goals(run):
    goals = []
    for line in run.records("SetPositionCartesian"):
        values = [float(value) for value in re.findall(NUMBER, line)]
        goals.append((values[0:3], values[3:12]))
    return goals


def case_following(run):
    shift = [12.5, -40.0, 820.0]
    powered_with_script(run, ["1 %g %g %g 2 -3 15" % tuple(shift)])
    start = start_following(run)
    run.expect("######### set goal pos:", after=start)
    wait_for(lambda: cartesian_goals(run), STEP_BOUND, "SetPositionCartesian in the record")
    console = run.console()[start:]
    tbe = printed_frame(console, "\n Tbe \n")
    tcp = (normalised(FOLLOWING_ROTATION), shift)
    goal = product(product(product(product(product(tbe, TET), tcp), T3), T4), inverse(product(product(TET, T5), T6)))
    sent = cartesian_goals(run)[0][0]
    check(close(sent, goal[1], 0.5), "following goal %s, frame product %s" % (sent, goal[1]))

    stops = len(run.records("StopMove"))
    run.type("q")
    run.expect("\n\a\a EXITING AS YOU PRESSED A KEY TO QUIT CASE 3 EXECUTION \a\a\n", after=start)
    wait_for(lambda: len(run.records("StopMove")) > stops, STEP_BOUND, "StopMove after the key")
    run.wait_menu(run.menus() + 1)


def case_following_without_marker(run):
    powered_with_script(run, ["0 0 0 0 0 0 0"])
    start = start_following(run)
    run.expect("\nPlease Place Free Hand Probe in the View of Micron Tracker\n", after=start)
    wait_for(lambda: run.records("StopMove"), STEP_BOUND, "StopMove in the record")
    check(not run.records("SetPositionCartesian"), "a goal sent without a marker")
    run.type("q")
    run.expect("EXITING AS YOU PRESSED A KEY", after=start)


def case_hand_eye(run):
    powered_with_script(run, ["1 10 20 800 5 -4 30", "0 0 0 0 0 0 0"])
    reply = run.choose(9)
    tgoal = printed_frame(reply, "\n Tgoal \n")
    wait_for(lambda: cartesian_goals(run), STEP_BOUND, "the hand-eye goal in the record")
    translation, rotation = cartesian_goals(run)[0]
    check(close(translation, tgoal[1], 1e-3 * max(1.0, max(abs(v) for v in tgoal[1]))),
          "sent %s, printed Tgoal %s" % (translation, tgoal[1]))
    check(close(rotation, [v for row in tgoal[0] for v in row], 1e-4), "sent rotation %s" % rotation)
    # the script's next frames identify no marker: nothing more is sent
    reply = run.choose(9)
    check("Please Place Free Hand Probe in the View of Micron Tracker" in reply, reply)
    time.sleep(0.5)
    check(len(cartesian_goals(run)) == 1, "a goal sent without a marker: %s" % run.records("SetPositionCartesian"))


def case_setup_texts(run):
    markers = os.path.join(run.folder, "home", "Markers")
    os.makedirs(os.path.join(run.folder, "home", "CalibrationFiles"))
    os.makedirs(markers)
    for name in ("a", "b", "c"):
        open(os.path.join(markers, name), "w").close()
    started(run, environment={"MTHome": os.path.join(run.folder, "home")})
    run.wait_menu(1, CONNECT_BOUND)
    console = run.console()
    check("\n Simple MicronTracker app\n==========================\n" in console, console)
    check("Attached 1 camera(s). Curr camera is %d\n" % SERIAL_NUMBER in console, console)
    check("Loaded 3 marker templates\n" in console, console)
    check("MTHome environment variable is not set!" not in console, console)


def case_setup_without_home(run):
    started(run, environment={"MTHome": None, "MTC_FAIL": "Markers_LoadTemplates"})
    run.wait_menu(1, CONNECT_BOUND)
    console = run.console()
    check("MTHome environment variable is not set!\n" in console, console)
    check("MTC error: stand-in failure: Markers_LoadTemplates\n" in console, console)


# Log lines by their level prefix: errors and warnings, of init and run levels.
ALARM_LINE = re.compile(r"^(E-|W-|-E|-W) ")


def check_quiet_end(run):
    """A normal end shows no error line and no warning line but the tasks' end-of-task lines."""
    console = run.console()
    alarms = [line for line in console.splitlines()
              if ALARM_LINE.match(line) and not re.search(r": End of task \S+$", line)]
    check(not alarms, "error or warning lines at the end: %s" % alarms)
    for text in CRASH_TEXTS:
        check(text not in console, "crash text %r" % text)


def case_quit(run):
    started(run)
    run.wait_menu(1, CONNECT_BOUND)
    run.type("0")
    check(run.status(10.0) == 0, "exit status of option 0")
    check_quiet_end(run)
    lines = read(os.path.join(run.folder, "TavorinDemo2", "orvexLog.txt")).splitlines()
    check("Proxy client clean-up success" in "\n".join(lines[-5:]), "the log's end: %s" % lines[-5:])


def case_escape(run):
    started(run)
    run.wait_menu(1, CONNECT_BOUND)
    display = run.display()

    # A window found just before it was replaced or gone fails the send: found and sent again. The
    # key's press may also end the demo before its release is sent, which then fails on the window
    # gone: a demo that has ended had its Escape.
    def escape_sent():
        if run.demo_pid() is None:
            return True
        window = run.find_window(display)
        return window is not None and subprocess.run(
            ["xdotool", "windowfocus", "--sync", window, "key", "--window", window, "Escape"],
            env=run.x_environment(display)).returncode == 0
    wait_for(escape_sent, STEP_BOUND, "Escape sent to the demo's window")
    check(run.status(10.0) == 0, "exit status after Escape")
    check_quiet_end(run)


END_OF_INPUT = "End of input: menu closed\nEnd of input: the demo ends as with option 0 (Quit)\n"


def end_input(run):
    subprocess.run(run.tmux + ["send-keys", "-t", run.session, "C-d"], check=True)


def case_end_of_input(run):
    """Ctrl-D at the menu ends the demo as option 0 does, once it has said so."""
    started(run)
    run.wait_menu(1, CONNECT_BOUND)
    end_input(run)
    run.expect(END_OF_INPUT)
    check(run.status(10.0) == 0, "exit status after the end of input")
    console = run.console()
    check(run.menus() == 1, "menus shown after the end of input: %d" % run.menus())
    check(console.count("End of input: menu closed") == 1, console)
    check_quiet_end(run)
    lines = read(os.path.join(run.folder, "TavorinDemo2", "orvexLog.txt")).splitlines()
    check("Proxy client clean-up success" in "\n".join(lines[-5:]), "the log's end: %s" % lines[-5:])


def run_command_until_the_demo_ends(run, end_demo, through_pipe=False):
    """The run command in the pane (its input the pane's terminal, or through_pipe a pipe the case
    writes to): the demo answers option 4, then end_demo ends it; the command then stops the
    controller and the global manager, none of them forced, and ends with the demo's status 0
    within its stop bounds."""
    environment = {"ORVEX_DEMO_NO_BUILD": "1", "ORVEX_BUILD_DIR": run.options.build,
                   "ORVEX_DEMO_RUN_DIR": os.path.join(run.folder, "run"), "DISPLAY": None}
    command = [os.path.join(run.options.top, "scripts", "run-demo.sh")]
    if through_pipe:
        pipe = os.path.join(run.folder, "input")
        os.mkfifo(pipe)
        command = ["sh", "-c", 'exec "$0" < "$1"', command[0], pipe]
    run.start_demo(command=command, environment=environment)
    if through_pipe:
        # opens once the pane's shell waits to read it (ENXIO before)
        def opened():
            try:
                return os.open(pipe, os.O_WRONLY | os.O_NONBLOCK)
            except OSError:
                return None
        run.input_pipe = wait_for(opened, STEP_BOUND, "the run command's input pipe is opened")
        os.set_blocking(run.input_pipe, True)
    run.wait_menu(1, CONNECT_BOUND + 2 * READY_BOUND)
    reply = run.choose(4)
    check("Power status = ON\n" in reply, reply)
    end_demo(run)
    check(run.status(30.0) == 0, "exit status of the run command")
    console = run.console()
    check("did not end within" not in console, console)
    inner = os.path.join(run.folder, "run")
    left = {pid: name for pid, name in processes_of(inner).items() if name in PROGRAMS}
    check(not left, "processes left: %s" % left)


def case_run_command(run):
    run_command_until_the_demo_ends(run, lambda run: run.type("0"))


def case_run_command_end_of_input(run):
    run_command_until_the_demo_ends(run, end_input)
    check(END_OF_INPUT in run.console(), run.console())


def close_input(run):
    os.close(run.input_pipe)
    run.input_pipe = None


def case_run_command_closed_input(run):
    """Input from a pipe rather than a terminal: its writer closing is the end of the input."""
    run_command_until_the_demo_ends(run, close_input, through_pipe=True)
    check(END_OF_INPUT in run.console(), run.console())


# --- across hosts ----------------------------------------------------------------------------------

def on_hosts(run):
    """Three hosts made for the case, the three processes placed on them."""
    hosts = TestHosts(len(PROGRAMS))
    run.hosts = hosts
    hosts.create()
    run.place_on_hosts(hosts)
    return hosts


def pids_of_programs(run):
    """pid of each of the three programs of the run (each must be running)."""
    found = {name: pid for pid, name in processes_of(run.folder).items() if name in PROGRAMS}
    check(sorted(found) == sorted(PROGRAMS), "running programs: %s" % found)
    return found


def check_listening(run, allowed, what):
    """Every listening socket of the three programs passes allowed(program, address), and each
    program listens on one at least (the global manager's port, the links of its servers)."""
    for name, pid in sorted(pids_of_programs(run).items()):
        sockets = listening_sockets(pid)
        check(sockets, "%s (pid %d) listens on nothing" % (name, pid))
        wrong = [socket_ for socket_ in sockets if not allowed(name, socket_[0])]
        check(not wrong, "%s listens beyond %s: %s" % (name, what, wrong))


def drive_menu(run):
    """StartUp, Homing, Get Current Position and Probe Following (left with a key), each answered."""
    reply = run.choose(4)
    check("Power status = ON\n" in reply, reply)
    check("Startup" in run.record_lines(), "the record has no Startup")
    reply = run.choose(1)
    check("Homing\n" in reply, reply)
    wait_for(lambda: "Home" in run.record_lines(), STEP_BOUND, "the record shows Home")
    reply = run.choose(7)
    check("\n curPo \n" in reply, reply)
    start = start_following(run)
    run.expect("######### set goal pos:", after=start)
    wait_for(lambda: cartesian_goals(run), STEP_BOUND, "SetPositionCartesian in the record")
    run.type("q")
    run.expect("EXITING AS YOU PRESSED A KEY TO QUIT CASE 3 EXECUTION", after=start)
    run.wait_menu(run.menus() + 1)


def case_hosts(run):
    """The three processes on three hosts, with the properties files as built: each listens on its
    own host's address only, and the demo works end to end and ends quietly."""
    hosts = on_hosts(run)
    started(run)
    run.wait_menu(1, CONNECT_BOUND)
    own = dict(zip(PROGRAMS, hosts.addresses))
    check_listening(run, lambda name, address: address == own[name], "its host's address")
    drive_menu(run)
    run.type("0")
    check(run.status(STEP_BOUND) == 0, "exit status of option 0")
    check_quiet_end(run)


def case_loopback_only(run):
    """With the global manager on loopback, as the run command has it, nothing of the three
    processes listens beyond loopback."""
    started(run)
    run.wait_menu(1, CONNECT_BOUND)
    check_listening(run, lambda name, address: is_loopback(address), "loopback")
    run.type("0")
    check(run.status(STEP_BOUND) == 0, "exit status of option 0")


def on_delayed_hosts(run):
    """Three hosts of the shared test hosts (cmake/orvexTestHosts.py), whose links can be delayed,
    the three processes placed on them."""
    hosts = orvexTestHosts.TestHosts(len(PROGRAMS))
    run.hosts = hosts
    try:
        hosts.create()
    except orvexTestHosts.HostsUnavailable as reason:
        raise CaseSkipped(str(reason))
    except orvexTestHosts.HostsFailure as error:
        raise CaseFailure(str(error))
    run.place_on_hosts(hosts)
    return hosts


def delayed_end(run, delay, jitter):
    """The three processes on three hosts; once the first menu is up, every host's link delayed by
    delay +- jitter ms each way (a round trip between two hosts of four times the delay): the demo
    answers StartUp and Get Current Position, and option 0 ends it with no error or warning line."""
    hosts = on_delayed_hosts(run)
    started(run)
    run.wait_menu(1, CONNECT_BOUND)
    try:
        for index in range(len(PROGRAMS)):
            hosts.set_delay(index, delay, jitter)
        round_trip = hosts.round_trip(2, 1, count=5)
    except orvexTestHosts.HostsFailure as error:
        raise CaseFailure(str(error))
    check(round_trip >= 3.0 * delay, "a round trip of %.1f ms with %d ms each way on every link" % (round_trip, delay))
    reply = run.choose(4)
    check("Power status = ON\n" in reply, reply)
    reply = run.choose(7)
    check("\n curPo \n" in reply, reply)
    run.type("0")
    check(run.status(STEP_BOUND + 10.0 * round_trip / 1000.0) == 0, "exit status of option 0")
    check_quiet_end(run)
    print("round trip between the demo's and the controller's hosts: %.1f ms" % round_trip)


def case_hosts_delay40(run):
    delayed_end(run, 40, 20)


def case_hosts_delay150(run):
    delayed_end(run, 150, 50)


def stop_background_quietly(run, bound=15.0):
    """SIGTERM to the controller, then the global manager: each ends within the bound, with 0."""
    for process in reversed(run.background):
        process.send_signal(signal.SIGTERM)
        try:
            status = process.wait(timeout=bound)
        except subprocess.TimeoutExpired:
            raise CaseFailure("%s did not end within %.0f s of SIGTERM" % (process.args, bound))
        check(status == 0, "%s ended with %d" % (process.args, status))


# Line of an error, at init or run level.
ERROR_LINE = re.compile(r"^(E-|-E) ")
# how many times a controller_ends case starts the controller and the demo and ends the controller
CONTROLLER_ENDS_RUNS = 5
# seconds the demo is given to take down what stood for the controller once it has ended
TEARDOWN_SECONDS = 1.5


def case_controller_ends(run):
    """The controller ended in order on SIGTERM while the demo is connected, CONTROLLER_ENDS_RUNS
    times (the global manager stays): it ends with 0, and the demo's console shows no error line
    for its end; the demo then ends on option 0 with 0. ctest runs several such cases side by side."""
    run.start_host()
    for index in range(CONTROLLER_ENDS_RUNS):
        if index > 0:
            run.next_pane()
        run.start_controller()
        controller = run.background[-1]
        run.start_demo()
        run.wait_menu(1, CONNECT_BOUND)
        before = len(run.console())
        controller.send_signal(signal.SIGTERM)
        try:
            status = controller.wait(timeout=15.0)
        except subprocess.TimeoutExpired:
            raise CaseFailure("run %d: the controller did not end within 15 s of SIGTERM" % (index + 1))
        check(status == 0, "run %d: the controller ended with %d" % (index + 1, status))
        time.sleep(TEARDOWN_SECONDS)
        errors = [line for line in run.console()[before:].splitlines() if ERROR_LINE.match(line)]
        check(not errors, "run %d: error lines at the demo after the controller's end: %s" % (index + 1, errors))
        run.type("0")
        check(run.status(STEP_BOUND) == 0, "run %d: exit status of option 0" % (index + 1))
        wait_for(lambda: run.demo_pid() is None, STEP_BOUND, "the demo's process ends")


def case_hosts_cut_off(run):
    """The demo's host cut off for 10 s: the global manager and the controller drop the demo
    within the keep-alive's loss bound and go on; once the link is back, the cut-off demo ends on
    option 0, and the demo started again under its name joins and works with the controller."""
    hosts = on_hosts(run)
    started(run)
    run.wait_menu(1, CONNECT_BOUND)
    reply = run.choose(4)
    check("Power status = ON\n" in reply, reply)

    demo = PROGRAMS.index("TavorinDemo2")
    # What each of the others writes once it has let the demo go: the global manager's drop of the
    # process; the controller's own finding that a link to the demo is lost, or the end of a link
    # that the global manager's drop removed first.
    drops = {
        "the global manager drops the demo":
            ("orvexGCM", ['Global Component Manager detected LCM DISCONNECTION: "TavorinDemo2"']),
        "the controller lets the demo go":
            ("ProcessCONTROL", ['Component interface proxy "TavorinDemo2.TavorinProxyOnProcessCONTROL" '
                                'detected SERVER COMPONENT DISCONNECTION',
                                "COMP.INT.SERVER detected COMP.INT.CLIENT DISCONNECTION",
                                "mtsComponentInterfaceProxyServer :: Proxy server terminates",
                                "mtsProxyBaseClient :: Proxy client clean-up success"]),
    }
    logs = {name: os.path.join(run.folder, name, "orvexLog.txt") for name, _ in drops.values()}
    before = {name: len(read(log)) for name, log in logs.items()}
    cut = time.monotonic()
    hosts.set_link(demo, False)
    for what, (name, texts) in sorted(drops.items()):
        wait_for(lambda: any(text in read(logs[name])[before[name]:] for text in texts),
                 cut + LOSS_BOUND + LOG_SLACK - time.monotonic(), what)
    for process in run.background:
        check(process.poll() is None, "%s ended during the cut" % process.args)
    time.sleep(max(0.0, cut + CUT_SECONDS - time.monotonic()))
    hosts.set_link(demo, True)

    # the cut-off demo has lost the global manager; it still ends on the operator's word
    run.type("0")
    status = run.status(STEP_BOUND)
    for text in CRASH_TEXTS:
        check(text not in run.console(), "crash text %r in the cut-off demo" % text)
    check(status == 0, "exit status %d of the cut-off demo" % status)
    wait_for(lambda: run.demo_pid() is None, STEP_BOUND, "the cut-off demo's process ends")

    run.next_pane()
    run.start_demo()
    run.wait_menu(1, CONNECT_BOUND)
    starts = len(run.records("Startup"))
    reply = run.choose(4)
    check("Power status = ON\n" in reply, reply)
    wait_for(lambda: len(run.records("Startup")) > starts, STEP_BOUND, "the controller records the new StartUp")
    reply = run.choose(7)
    check("\n curPo \n" in reply, reply)
    run.type("0")
    check(run.status(STEP_BOUND) == 0, "exit status of the demo started again")
    check_quiet_end(run)
    stop_background_quietly(run)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--case", required=True)
    parser.add_argument("--build", required=True)
    parser.add_argument("--top", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--keep", action="store_true", help="keep the run folder")
    options = parser.parse_args()
    case = globals().get("case_" + options.case)
    if case is None:
        # a case that ctest runs as several entries side by side, each named <case>_<n>
        case = globals().get("case_" + re.sub(r"_[0-9]+$", "", options.case))
    if case is None:
        print("no case %s" % options.case)
        return 2
    os.makedirs(options.work, exist_ok=True)
    run = DemoRun(options, options.case)
    # a stop from outside (ctest's time-out) still cleans up: processes, panes, namespaces
    signal.signal(signal.SIGTERM, lambda number, frame: sys.exit(128 + number))
    failure = None
    skipped = None
    try:
        case(run)
    except CaseFailure as error:
        failure = str(error)
    except CaseSkipped as reason:
        if os.environ.get("ORVEX_REQUIRE_HOSTS") == "1":
            failure = "cannot run, and ORVEX_REQUIRE_HOSTS=1: %s" % reason
        else:
            skipped = str(reason)
    finally:
        run.finish()
    if skipped:
        shutil.rmtree(run.folder, ignore_errors=True)
        print("SKIPPED %s: %s" % (options.case, skipped))
        return SKIPPED
    if failure:
        print("FAILED %s: %s" % (options.case, failure))
        print("run folder: %s" % run.folder)
        print("--- console ---\n%s" % run.console()[-4000:])
        for name in ("orvexGCM.log", "ProcessCONTROL.log"):
            print("--- %s ---\n%s" % (name, read(os.path.join(run.folder, name))[-2000:]))
        return 1
    if not options.keep:
        shutil.rmtree(run.folder, ignore_errors=True)
    print("PASSED %s" % options.case)
    return 0


if __name__ == "__main__":
    sys.exit(main())
