"""Test hosts shared by the test scripts: network namespaces on the private test subnet 10.78.0.0/24,
joined by a bridge in a switch namespace, with delay, jitter, loss and partitions on a host's link.

    hosts = TestHosts(3)
    try:
        hosts.create()                    # HostsUnavailable: cannot make namespaces here (a skip)
        hosts.set_delay(1, 10, 2)         # 10 +- 2 ms each way on host 1's link
        hosts.set_loss(2, 3)              # 3 % of the packets dropped each way on host 2's link
        hosts.round_trip(0, 1)            # measured by ping, in ms
        subprocess.run(hosts.prefix(1) + [program, ...])
    finally:
        hosts.remove()

Topology: host i's link is a veth pair, its end in the host's namespace (address 10.78.0.(i+1),
static neighbour entries for every other host), the other end on the main bridge of the switch
namespace. A delay moves that end to a bridge of its own with tap A, puts tap B on the main bridge,
and joins A and B through a vde hub and a wirefilter (both in the switch namespace), which delays
each frame in both directions. Loss and partitions are nftables rules in the host's namespace.

Names carry the running process's id (namespaces "orvexth<pid>n<k>sw", "...h<i>"; links "oh<pid>...";
the vde folders "/tmp/orvexth<pid>n<k>-..."), so that runs side by side do not meet and a later run
removes what a killed run left. Every command and wait is bounded.
"""

import os
import re
import shutil
import signal
import subprocess
import tempfile
import time

PREFIX = "orvexth"
LINK_PREFIX = "oh"
SUBNET = "10.78.0."
COMMAND_BOUND = 10.0   # seconds for one ip/nft/sysctl command
LINK_BOUND = 10.0      # seconds for a delayed link to carry its first ping
STOP_BOUND = 5.0       # seconds for a vde process to end on SIGTERM (then SIGKILL)
SKIPPED = 77           # the exit status of a case that cannot run here (ctest's SKIP_RETURN_CODE)


class HostsUnavailable(Exception):
    """Namespaces cannot be made here (not root, no iproute2, no permission): the case is skipped,
    unless ORVEX_REQUIRE_HOSTS=1 (CI), where that is a failure."""


class HostsFailure(Exception):
    """A step that should work failed (a command's error, a link that carries nothing)."""


def unavailable_status(case, reason):
    """Prints why the case cannot run and returns its exit status: SKIPPED, or 1 when
    ORVEX_REQUIRE_HOSTS=1 makes that a failure."""
    if os.environ.get("ORVEX_REQUIRE_HOSTS") == "1":
        print("FAILED %s: cannot run, and ORVEX_REQUIRE_HOSTS=1: %s" % (case, reason), flush=True)
        return 1
    print("SKIPPED %s: %s" % (case, reason), flush=True)
    return SKIPPED


def run_command(arguments, bound=COMMAND_BOUND, stdin_text=None):
    """One command, bounded; its error text, or None when it succeeded."""
    try:
        result = subprocess.run(list(arguments), input=stdin_text, capture_output=True, text=True,
                                timeout=bound)
    except (OSError, subprocess.TimeoutExpired) as error:
        return str(error)
    return None if result.returncode == 0 else (result.stderr.strip() or "status %d" % result.returncode)


_LINK_PRIORITY = None


def link_priority():
    """The command prefix that runs a delay's vde processes ahead of the programs under test: a
    real network's delay does not grow with its hosts' load, and a userspace forwarder starved of
    the cores (2 of them, every case side by side) delays and drops frames beyond what was set.
    Real-time (round-robin) where the system allows it, else a higher nice level, else none."""
    global _LINK_PRIORITY
    if _LINK_PRIORITY is None:
        _LINK_PRIORITY = []
        for prefix in (["chrt", "-r", "20"], ["nice", "-n", "-10"]):
            if run_command(prefix + ["true"]) is None:
                _LINK_PRIORITY = prefix
                break
    return _LINK_PRIORITY


def _command_lines():
    """pid -> its command line (arguments joined by spaces) of every process."""
    found = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open("/proc/%s/cmdline" % entry, "rb") as stream:
                    found[int(entry)] = stream.read().replace(b"\0", b" ").decode("utf-8", "replace")
            except OSError:
                pass
    return found


def _session_of(pid):
    try:
        with open("/proc/%d/stat" % pid) as stream:
            fields = stream.read().rsplit(")", 1)[1].split()
        return int(fields[3])  # after state, ppid, pgrp: session
    except (OSError, IndexError, ValueError):
        return None


def _end_processes(pids):
    """SIGTERM to each process (and the session each leads), SIGKILL to those left after the bound."""
    targets = set()
    for pid in pids:
        targets.add(pid)
        targets.update(other for other in _command_lines() if _session_of(other) == pid)
    for pid in targets:
        try:
            os.kill(pid, signal.SIGTERM)
        except OSError:
            pass
    deadline = time.monotonic() + STOP_BOUND
    while time.monotonic() < deadline and any(os.path.exists("/proc/%d" % pid) for pid in targets):
        time.sleep(0.05)
    for pid in targets:
        try:
            os.kill(pid, signal.SIGKILL)
        except OSError:
            pass


class TestHosts:
    """Hosts 10.78.0.1, .2, ... (count at most 200). Only the hosts of this set and loopback are
    reachable from a host: no route leads anywhere else. remove() takes away everything create()
    and the link settings made, and is harmless when repeated."""
    _instances = 0

    def __init__(self, count):
        if not 1 <= count <= 200:
            raise ValueError("from 1 to 200 hosts, not %d" % count)
        TestHosts._instances += 1
        instance = "%x" % (TestHosts._instances % 16)
        self.tag = "%s%xn%s" % (PREFIX, os.getpid(), instance)
        short = "%s%x%s" % (LINK_PREFIX, os.getpid(), instance)  # 2 + 6 + 1 + 4 <= 15 characters
        self.switch = self.tag + "sw"
        self.bridge = short + "br"
        self.names = ["%sh%d" % (self.tag, index + 1) for index in range(count)]
        self.addresses = ["%s%d" % (SUBNET, index + 1) for index in range(count)]
        self.macs = ["02:4f:4e:00:%02x:%02x" % ((index + 1) >> 8, (index + 1) & 0xff) for index in range(count)]
        self.links = [("%sh%xa" % (short, index + 1), "%sh%xb" % (short, index + 1)) for index in range(count)]
        self.taps = [("%st%xa" % (short, index + 1), "%st%xb" % (short, index + 1)) for index in range(count)]
        self.host_bridges = ["%sb%x" % (short, index + 1) for index in range(count)]
        self.made = []
        self.delays = {}   # index -> (folder, vde_switch pid, wirefilter's session pid)
        self.rules = {}    # index -> (loss percent, partitioned)
        self.log_folder = None

    # --- making and removing ------------------------------------------------------------------

    @classmethod
    def remove_stale(cls):
        """Removes the namespaces, vde processes and folders of earlier runs whose process is gone."""
        def gone(pid_hex):
            return not os.path.exists("/proc/%d" % int(pid_hex, 16))
        stale = re.compile(r"/%s([0-9a-f]+)n[0-9a-f]" % PREFIX)
        ended = []
        for pid, line in _command_lines().items():
            found = stale.search(line)
            if found and gone(found.group(1)) and ("vde_switch" in line or "wirefilter" in line):
                ended.append(pid)
        if ended:
            _end_processes(ended)
        try:
            listed = subprocess.run(["ip", "netns", "list"], capture_output=True, text=True,
                                    timeout=COMMAND_BOUND).stdout
        except (OSError, subprocess.TimeoutExpired):
            listed = ""
        for name, pid_hex in re.findall(r"^(%s([0-9a-f]+)n[0-9a-f](?:sw|h\d+))\b" % PREFIX, listed, re.M):
            if gone(pid_hex):
                run_command(["ip", "netns", "del", name])
        top = tempfile.gettempdir()
        for entry in os.listdir(top):
            found = re.match(r"%s([0-9a-f]+)n[0-9a-f]-" % PREFIX, entry)
            if found and gone(found.group(1)):
                shutil.rmtree(os.path.join(top, entry), ignore_errors=True)

    def _ip(self, *arguments):
        error = run_command(("ip",) + arguments)
        if error is not None:
            raise HostsFailure("ip %s: %s" % (" ".join(arguments), error))

    def _in(self, namespace, *arguments, bound=COMMAND_BOUND, stdin_text=None):
        arguments = ("ip", "netns", "exec", namespace) + arguments
        error = run_command(arguments, bound, stdin_text)
        if error is not None:
            raise HostsFailure("%s: %s" % (" ".join(arguments), error))

    def create(self):
        """Makes the switch and the hosts, each host's link up with its address and static
        neighbour entries. HostsUnavailable when namespaces cannot be made here."""
        if os.geteuid() != 0:
            raise HostsUnavailable("network namespaces need root (running as uid %d)" % os.geteuid())
        for tool in ("ip", "nft", "vde_switch", "wirefilter", "ping"):
            if shutil.which(tool) is None:
                raise HostsUnavailable("%s is not installed (scripts/install-dependencies.sh installs it)" % tool)
        self.remove_stale()
        error = run_command(["ip", "netns", "add", self.switch])
        if error is not None:
            raise HostsUnavailable("network namespaces cannot be made here: ip netns add: %s" % error)
        self.made.append(self.switch)
        self.log_folder = tempfile.mkdtemp(prefix=self.tag + "-")
        self._quiet(self.switch)
        self._ip("-n", self.switch, "link", "add", self.bridge, "type", "bridge")
        self._ip("-n", self.switch, "link", "set", self.bridge, "up")
        for index, (name, address) in enumerate(zip(self.names, self.addresses)):
            host_link, port = self.links[index]
            self._ip("netns", "add", name)
            self.made.append(name)
            self._quiet(name)
            self._ip("link", "add", host_link, "address", self.macs[index], "netns", name, "type", "veth",
                     "peer", "name", port, "netns", self.switch)
            self._ip("-n", self.switch, "link", "set", port, "master", self.bridge)
            self._ip("-n", self.switch, "link", "set", port, "up")
            self._ip("-n", name, "addr", "add", address + "/24", "dev", host_link)
            self._ip("-n", name, "link", "set", host_link, "up")
            self._ip("-n", name, "link", "set", "lo", "up")
        for index, name in enumerate(self.names):
            for other, address in enumerate(self.addresses):
                if other != index:
                    self._ip("-n", name, "neigh", "replace", address, "lladdr", self.macs[other],
                             "dev", self.links[index][0], "nud", "permanent")

    def _quiet(self, namespace):
        """No IPv6 on the links: no router solicitations or address probes among the test's frames."""
        self._in(namespace, "sysctl", "-qw", "net.ipv6.conf.all.disable_ipv6=1",
                 "net.ipv6.conf.default.disable_ipv6=1")

    def remove(self):
        """Ends the vde processes and removes every namespace (their links go with them) and folder."""
        for index in list(self.delays):
            self._end_delay(index)
        for name in reversed(self.made):
            run_command(["ip", "netns", "del", name])
        self.made = []
        self.rules = {}
        if self.log_folder:
            shutil.rmtree(self.log_folder, ignore_errors=True)
            self.log_folder = None

    def __enter__(self):
        self.create()
        return self

    def __exit__(self, *ignored):
        self.remove()

    # --- using the hosts --------------------------------------------------------------------------

    def prefix(self, index):
        """The command prefix that runs a program on host index."""
        return ["ip", "netns", "exec", self.names[index]]

    def round_trip(self, source, target, count=5, bound=None):
        """The mean round trip from host source to host target in ms, measured by ping (lost pings
        do not count); HostsFailure when none comes back within the bound."""
        bound = bound if bound is not None else 5.0 + count * 0.5
        try:
            result = subprocess.run(self.prefix(source) + ["ping", "-n", "-q", "-c", str(count), "-i", "0.05",
                                                           "-w", str(int(bound)), self.addresses[target]],
                                    capture_output=True, text=True, timeout=bound + COMMAND_BOUND)
        except (OSError, subprocess.TimeoutExpired) as error:
            raise HostsFailure("ping from host %d to host %d: %s" % (source, target, error))
        found = re.search(r"= [\d.]+/([\d.]+)/", result.stdout)
        if not found:
            raise HostsFailure("ping from host %d to host %d: no answer: %s%s"
                               % (source, target, result.stdout.strip(), result.stderr.strip()))
        return float(found.group(1))

    def set_delay(self, index, milliseconds, jitter=0):
        """Delays each frame on host index's link by milliseconds +- jitter in each direction (a
        round trip to an undelayed host of twice that); 0 takes the delay away. Returns once the
        link carries a ping again."""
        self._end_delay(index)
        if milliseconds <= 0 and jitter <= 0:
            return
        port = self.links[index][1]
        tap_a, tap_b = self.taps[index]
        bridge = self.host_bridges[index]
        folder = os.path.join(self.log_folder, "vde%d" % (index + 1))
        os.makedirs(folder, exist_ok=True)
        sock = os.path.join(folder, "switch")
        # the host's link to a bridge of its own with tap A; tap B on the main bridge
        self._ip("-n", self.switch, "link", "add", bridge, "type", "bridge")
        for tap in (tap_a, tap_b):
            self._ip("-n", self.switch, "tuntap", "add", "dev", tap, "mode", "tap")
        self._ip("-n", self.switch, "link", "set", port, "nomaster")
        self._ip("-n", self.switch, "link", "set", port, "master", bridge)
        self._ip("-n", self.switch, "link", "set", tap_a, "master", bridge)
        self._ip("-n", self.switch, "link", "set", tap_b, "master", self.bridge)
        for device in (bridge, tap_a, tap_b):
            self._ip("-n", self.switch, "link", "set", device, "up")
        self.delays[index] = (folder, None, None)
        pidfile = os.path.join(folder, "vde_switch.pid")
        with open(os.path.join(folder, "vde_switch.log"), "wb") as log:
            try:
                subprocess.run(["ip", "netns", "exec", self.switch] + link_priority()
                               + ["vde_switch", "--daemon", "--hub", "--tap", tap_a, "--sock", sock,
                                  "--pidfile", pidfile],
                               stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT,
                               timeout=COMMAND_BOUND, check=True)
            except (OSError, subprocess.SubprocessError) as error:
                raise HostsFailure("vde_switch for host %d: %s" % (index, error))
        switch_pid = self._wait_pid(lambda: self._read_pid(pidfile), "vde_switch of host %d" % index)
        self.delays[index] = (folder, switch_pid, None)
        filter_log = os.path.join(folder, "wirefilter.log")
        script = "sleep infinity | %s wirefilter -v %s:tap://%s -d %d+%d" % (" ".join(link_priority()), sock, tap_b,
                                                                       milliseconds, jitter)
        shell = "ip netns exec %s setsid -f sh -c '%s' </dev/null >%s 2>&1" % (self.switch, script, filter_log)
        error = run_command(["sh", "-c", shell])
        if error is not None:
            raise HostsFailure("wirefilter for host %d: %s" % (index, error))
        filter_session = self._wait_pid(lambda: self._filter_session(sock), "wirefilter of host %d" % index)
        self.delays[index] = (folder, switch_pid, filter_session)
        self._wait_carries(index)

    def set_loss(self, index, percent):
        """Drops that percent of the packets at random on host index's link, in each direction."""
        loss, cut = self.rules.get(index, (0, False))
        self._apply_rules(index, percent, cut)

    def partition(self, index, cut):
        """Cuts all traffic of host index with the others (True) or heals it (False)."""
        loss, ignored = self.rules.get(index, (0, False))
        self._apply_rules(index, loss, cut)

    # --- inner workings ----------------------------------------------------------------------------

    def _apply_rules(self, index, loss, cut):
        link = self.links[index][0]
        lines = []
        for chain, hook, side in (("incoming", "input", "iifname"), ("outgoing", "output", "oifname")):
            lines.append("  chain %s {" % chain)
            lines.append("    type filter hook %s priority 0; policy accept;" % hook)
            if cut:
                lines.append('    %s "%s" drop' % (side, link))
            if loss > 0:
                lines.append('    %s "%s" numgen random mod 100 < %d drop' % (side, link, loss))
            lines.append("  }")
        script = ("table inet %s\ndelete table inet %s\ntable inet %s {\n%s\n}\n"
                  % (PREFIX, PREFIX, PREFIX, "\n".join(lines)))
        self._in(self.names[index], "nft", "-f", "-", stdin_text=script)
        self.rules[index] = (loss, cut)

    @staticmethod
    def _read_pid(path):
        try:
            with open(path) as stream:
                pid = int(stream.read().strip() or 0)
        except (OSError, ValueError):
            return None
        return pid if pid > 0 and os.path.exists("/proc/%d" % pid) else None

    @staticmethod
    def _filter_session(sock):
        """The session leader (the setsid shell) of the wirefilter on that vde folder, once it runs."""
        for pid, line in _command_lines().items():
            if line.startswith("wirefilter ") and (" %s:" % sock) in line:
                return _session_of(pid)
        return None

    @staticmethod
    def _wait_pid(probe, what):
        deadline = time.monotonic() + COMMAND_BOUND
        while time.monotonic() < deadline:
            pid = probe()
            if pid:
                return pid
            time.sleep(0.05)
        raise HostsFailure("%s did not start within %.0f s" % (what, COMMAND_BOUND))

    def _wait_carries(self, index):
        """Bounded: the delayed link carries a ping to another host (or to itself when alone)."""
        if len(self.names) < 2:
            return
        other = 1 if index == 0 else 0
        deadline = time.monotonic() + LINK_BOUND
        last = None
        while time.monotonic() < deadline:
            try:
                self.round_trip(index, other, count=1, bound=3)
                return
            except HostsFailure as error:
                last = error
        folder = self.delays[index][0]
        logs = "".join(open(os.path.join(folder, name), errors="replace").read()
                       for name in ("vde_switch.log", "wirefilter.log") if os.path.exists(os.path.join(folder, name)))
        raise HostsFailure("delayed link of host %d carries nothing within %.0f s: %s %s"
                           % (index, LINK_BOUND, last, logs.strip()))

    def _end_delay(self, index):
        folder, switch_pid, filter_session = self.delays.pop(index, (None, None, None))
        if folder is None:
            return
        _end_processes([pid for pid in (filter_session, switch_pid) if pid])
        port = self.links[index][1]
        run_command(["ip", "-n", self.switch, "link", "set", port, "nomaster"])
        run_command(["ip", "-n", self.switch, "link", "set", port, "master", self.bridge])
        for device in self.taps[index] + (self.host_bridges[index],):
            run_command(["ip", "-n", self.switch, "link", "del", device])
        shutil.rmtree(folder, ignore_errors=True)


def self_check():
    """Makes three hosts, delays, loses and cuts links, measures them, and removes them again:
    every failure is printed and counted in the exit status."""
    failures = []

    def expect(condition, text):
        print(("ok   " if condition else "FAIL ") + text, flush=True)
        if not condition:
            failures.append(text)

    hosts = TestHosts(3)
    try:
        hosts.create()
    except HostsUnavailable as reason:
        hosts.remove()
        return unavailable_status("orvexTestHosts", reason)
    try:
        plain = hosts.round_trip(0, 1)
        expect(plain < 5.0, "an undelayed round trip is short: %.2f ms" % plain)
        # (host, ms each way, jitter, the lowest and highest round trip to host 0 accepted)
        for index, delay, jitter, low, high in ((1, 10, 0, 19.0, 30.0), (2, 50, 5, 88.0, 125.0)):
            hosts.set_delay(index, delay, jitter)
            measured = hosts.round_trip(0, index, count=10)
            expect(low <= measured <= high, "host %d at %d+%d ms each way: %.1f ms round trip"
                   % (index, delay, jitter, measured))
        if link_priority()[:1] == ["chrt"]:
            forwarders = [pid for pid, line in _command_lines().items()
                          if line.startswith(("vde_switch ", "wirefilter ")) and hosts.tag in line]
            expect(len(forwarders) == 4 and all(os.sched_getscheduler(pid) == os.SCHED_RR for pid in forwarders),
                   "the delays' forwarders run ahead of the programs (real-time): %s" % forwarders)
        both = hosts.round_trip(1, 2, count=5)
        expect(110.0 <= both <= 150.0, "between two delayed hosts the delays add up: %.1f ms" % both)
        hosts.set_delay(2, 0)
        expect(hosts.round_trip(0, 2) < 5.0, "a delay taken away leaves a short round trip")
        hosts.partition(1, True)
        try:
            hosts.round_trip(0, 1, count=3, bound=2)
            expect(False, "a cut host answers no ping")
        except HostsFailure:
            expect(True, "a cut host answers no ping")
        hosts.partition(1, False)
        expect(hosts.round_trip(0, 1) > 19.0, "a healed host answers again, its delay kept")
        hosts.set_loss(2, 30)
        result = subprocess.run(hosts.prefix(0) + ["ping", "-n", "-q", "-c", "200", "-i", "0.002", "-W", "1",
                                                   hosts.addresses[2]],
                                capture_output=True, text=True, timeout=30)
        lost = re.search(r"([\d.]+)% packet loss", result.stdout)
        # 30 % each way loses 1 - 0.7 * 0.7 = 51 % of the round trips
        expect(lost is not None and 35.0 <= float(lost.group(1)) <= 67.0,
               "30 %% loss each way: %s%% of pings lost" % (lost.group(1) if lost else "?"))
    except HostsFailure as error:
        expect(False, str(error))
    finally:
        names = list(hosts.made)
        folder = hosts.log_folder
        hosts.remove()
    listed = subprocess.run(["ip", "netns", "list"], capture_output=True, text=True, timeout=10).stdout
    expect(not any(name in listed for name in names), "remove() leaves no namespace")
    expect(not os.path.exists(folder), "remove() leaves no folder")
    left = [pid for pid, line in _command_lines().items()
            if ("vde_switch" in line or "wirefilter" in line) and hosts.tag in line]
    expect(not left, "remove() leaves no vde process: %s" % left)
    return 1 if failures else 0


if __name__ == "__main__":
    import sys
    sys.exit(self_check())
