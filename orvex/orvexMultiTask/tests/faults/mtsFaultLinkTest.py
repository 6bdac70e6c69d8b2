#!/usr/bin/env python3
"""A 1 kHz event stream across real links: the global manager's host, the provider "ProvProc" and
its users on hosts of their own (network namespaces on the private test subnet, cmake/orvexTestHosts.py),
with delay or loss on the users' links. The provider's 1 ms task raises "Tick" (10 doubles, element
0 a sequence number) every cycle; each user (mtsFaultPeer user --mode stream) iterates every 10 ms
(queued write, blocking queued write-return, qualified read) and counts the ticks.

The processes connect over clean links, then the links get their delay or loss, and the stream is
judged over STREAM_SECONDS: nobody is dropped (no line of a lost link on either side), every tick
arrives once and in order (every one raised in the window within the keep-alive's bound after it:
a user short of CPU may lag), every call succeeds, within the keep-alive's bound, and the
write-return's answer comes within twice the measured round trip, the provider's period and a
margin (the median over the stream; on a lossy link one retransmission time-out more).

    mtsFaultLinkTest.py --case NAME --build BUILD --peer MTSFAULTPEER --work FOLDER

Without root or namespaces a case is skipped (status 77), unless ORVEX_REQUIRE_HOSTS=1 (CI), where
that is a failure. Every wait is bounded; every process and host a case makes is gone at its end.
"""

import argparse
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "cmake"))
from orvexTestChecks import CaseFailure, check, read, wait_for
from orvexTestPorts import free_port
from orvexTestHosts import HostsFailure, HostsUnavailable, TestHosts, unavailable_status

READY_BOUND = 30.0      # seconds for a program's ready line
CONNECT_BOUND = 40.0    # seconds for a user's connection and its first tick
STOP_BOUND = 15.0       # seconds for a program to end on SIGTERM
STREAM_SECONDS = 10.0   # the stream judged, once the links have their delay or loss
PERIOD_MS = 1.0         # the provider's period
ANSWER_MARGIN_MS = 25.0  # beyond twice the round trip and the period, for a busy machine
# what a lost segment may add on a lossy link: one retransmission time-out (the system's least)
RETRANSMISSION_MS = 200.0
# the keep-alive's bound on a call: a call answered later counts as lost (5 s call bound)
KEEP_ALIVE_BOUND_MS = 5000.0
# seconds after the judged window within which a user has taken every tick raised in it (the
# keep-alive's bound; the builds' wait scale more under a sanitizer)
CATCH_UP_BOUND = KEEP_ALIVE_BOUND_MS / 1000.0
# lines that tell a link was lost or a message dropped, in either process
LOSS_TEXTS = ("not sent to the peer", "DISCONNECTION", "event send: network exception", "RESULT_NETWORK_ERROR")


STREAM_LINE = re.compile(r"^stream events=(\d+) first=(\d+) last=(\d+) missing=(\d+) disorder=(\d+) calls=(\d+) "
                         r"failed=(\d+) answer=(\d+) slowest=(\d+) slowest-answer=(\d+)$", re.M)
FIELDS = ("events", "first", "last", "missing", "disorder", "calls", "failed", "answer", "slowest", "slowest_answer")


def stream_of(text):
    """The last stream line of a user's output, as a dict, or None."""
    found = STREAM_LINE.findall(text)
    return dict(zip(FIELDS, (int(value) for value in found[-1]))) if found else None


class LinkRun:
    """The processes of one case on its hosts: host 0 the global manager, host 1 the provider,
    hosts 2.. the users."""

    def __init__(self, options, users):
        self.options = options
        self.folder = tempfile.mkdtemp(prefix="link-%s-" % options.case, dir=options.work)
        self.port = free_port()
        share = os.path.join(self.folder, "share", "orvex-1.0", "orvexMultiTask", "Ice")
        os.makedirs(share)
        built = os.path.join(options.build, "share", "orvex-1.0", "orvexMultiTask", "Ice")
        for name in ("config.GCM", "config.LCM", "config.client", "config.server"):
            lines = [line for line in read(os.path.join(built, name)).splitlines() if not line.startswith("GCM.Port=")]
            if name == "config.GCM":
                lines.append("GCM.Port=%d" % self.port)
            with open(os.path.join(share, name), "w") as stream:
                stream.write("\n".join(lines) + "\n")
        self.environment = dict(os.environ, ORVEX_ROOT=self.folder)
        self.hosts = TestHosts(2 + users)
        self.users = users
        self.processes = {}

    def log(self, name):
        return os.path.join(self.folder, name + ".out")

    def start(self, name, host, arguments, ready):
        folder = os.path.join(self.folder, name)
        os.makedirs(folder, exist_ok=True)
        with open(self.log(name), "wb") as output:
            process = subprocess.Popen(self.hosts.prefix(host) + arguments, cwd=folder, env=self.environment,
                                       stdin=subprocess.DEVNULL, stdout=output, stderr=subprocess.STDOUT,
                                       start_new_session=True)
        self.processes[name] = process
        if ready is None:
            return
        wait_for(lambda: ready in read(self.log(name)) or process.poll() is not None, READY_BOUND,
                 "%s prints %r" % (name, ready))
        check(process.poll() is None, "%s ended: %s" % (name, read(self.log(name))[-2000:]))

    def start_all(self):
        self.hosts.create()
        gcm = self.hosts.addresses[0]
        self.start("gcm", 0, [os.path.join(self.options.build, "bin", "orvexGCM"), "--host", gcm,
                              "--port", str(self.port)], "orvexGCM: listening on")
        self.start("provider", 1, [self.options.peer, "provider", "--process", "ProvProc", "--gcm", gcm,
                                   "--address", self.hosts.addresses[1], "--period", "%g" % (PERIOD_MS / 1000.0),
                                   "--tick", "1"], "ready")
        for user in range(self.users):
            name = self.user_name(user)
            self.start(name, 2 + user, [self.options.peer, "user", "--mode", "stream", "--process", "UserNet%d" % user,
                                        "--gcm", gcm, "--address", self.hosts.addresses[2 + user]], None)
        # the users connect side by side
        for user in range(self.users):
            name = self.user_name(user)
            process = self.processes[name]
            wait_for(lambda: "ticks " in read(self.log(name)) or process.poll() is not None, CONNECT_BOUND,
                     "%s connects and ticks" % name)
            check("connected 1" in read(self.log(name)) and "ticks 1" in read(self.log(name)),
                  "%s: %s" % (name, read(self.log(name))[-1000:]))

    @staticmethod
    def user_name(user):
        return "user%d" % user

    def user_host(self, user):
        return 2 + user

    def stream(self, user):
        return stream_of(read(self.log(self.user_name(user))))

    def wait_taken(self, user, tick, bound):
        """The user's first stream line that has taken the tick, within bound seconds."""
        def taken():
            line = self.stream(user)
            return line if line and line["last"] >= tick else None
        try:
            return wait_for(taken, bound, "")
        except CaseFailure:
            line = self.stream(user)
            raise CaseFailure("%s had not taken tick %d within %.0f s: last taken %s"
                              % (self.user_name(user), tick, bound, line["last"] if line else "none"))

    def wait_stream(self, user, bound=5.0):
        """The user's next stream line after now."""
        before = len(read(self.log(self.user_name(user))))
        wait_for(lambda: stream_of(read(self.log(self.user_name(user)))[before:]), bound,
                 "a stream line of %s" % self.user_name(user))
        return self.stream(user)

    def stop(self, name):
        process = self.processes.get(name)
        if process is None or process.poll() is not None:
            return None
        process.send_signal(signal.SIGTERM)
        try:
            return process.wait(timeout=STOP_BOUND)
        except subprocess.TimeoutExpired:
            raise CaseFailure("%s did not end within %.0f s of SIGTERM" % (name, STOP_BOUND))

    def finish(self):
        for process in self.processes.values():
            if process.poll() is None:
                try:
                    os.killpg(process.pid, signal.SIGCONT)
                    os.killpg(process.pid, signal.SIGKILL)
                except OSError:
                    pass
                process.wait()
        self.hosts.remove()

    def tell(self):
        """The ends of every program's output and log, for a case that failed; the folder is kept."""
        for name in sorted(self.processes):
            print("--- %s ---\n%s" % (name, self.texts(name)[-3000:]), flush=True)
        print("run folder: %s" % self.folder, flush=True)

    def clear(self):
        if self.options.keep:
            print("run folder: %s" % self.folder)
        else:
            shutil.rmtree(self.folder, ignore_errors=True)

    def texts(self, name):
        """What a program wrote: its output and its log file."""
        return read(self.log(name)) + read(os.path.join(self.folder, name, "orvexLog.txt"))


def provider_ticks(run):
    """The ticks the provider has raised, by its last report."""
    found = re.findall(r"^ticks (\d+)$", read(run.log("provider")), re.M)
    return int(found[-1]) if found else 0


def judge_stream(run, user, start, round_trip, lossy, raised, seconds=STREAM_SECONDS):
    """One user's stream over its lines after offset start of its output: nothing missing or out of
    order, every tick the provider raised meanwhile taken, every call answered, on time."""
    name = run.user_name(user)
    # Every tick raised so far arrives, within the catch-up bound: a user short of CPU (a loaded
    # machine) falls behind and takes them later (on 2 cores under CI's load, 1942 ticks behind at
    # the window's end at 300 ms, taking 1.7 kHz meanwhile), while a link that carries less than
    # the stream fills its send queue, whose bound (4096 messages) drops the user, which is judged
    # below as a loss.
    since = time.monotonic()
    run.wait_taken(user, provider_ticks(run), CATCH_UP_BOUND * run.options.wait_scale)
    behind = time.monotonic() - since
    lines = [dict(zip(FIELDS, (int(value) for value in found)))
             for found in STREAM_LINE.findall(read(run.log(name))[start:])]
    check(len(lines) >= 2, "%s: %d stream lines" % (name, len(lines)))
    before, after = lines[0], lines[-1]
    check(after["missing"] == 0 and after["disorder"] == 0,
          "%s: ticks missing or out of order: %s -> %s" % (name, before, after))
    check(after["events"] == after["last"] - after["first"] + 1,
          "%s: %d ticks from %d to %d" % (name, after["events"], after["first"], after["last"]))
    ticks = after["events"] - before["events"]
    calls = after["calls"] - before["calls"]
    # an iteration's three calls take about four round trips (and, under a sanitizer, several times
    # the CPU: the builds' wait scale)
    expected = seconds * 1000.0 / (10.0 + 4.0 * round_trip)
    check(calls >= 0.4 * expected / run.options.wait_scale, "%s made %d iterations in %.0f s" % (name, calls, seconds))
    check(after["failed"] == 0, "%s: %d iterations failed" % (name, after["failed"]))
    slowest = max(line["slowest"] for line in lines[1:])
    check(slowest < KEEP_ALIVE_BOUND_MS, "%s: an iteration took %d ms" % (name, slowest))
    bound = 2.0 * round_trip + PERIOD_MS + ANSWER_MARGIN_MS + (RETRANSMISSION_MS if lossy else 0.0)
    # the median over the stream: of the medians of its half seconds (on a slow link a half second
    # holds one or two answers)
    medians = sorted(line["answer"] for line in lines[1:])
    median = medians[len(medians) // 2]
    largest = max(line["slowest_answer"] for line in lines[1:])
    # the median: a single call may meet a retransmission (a lost segment) or a busy machine; the
    # slowest is told, and bounded by the keep-alive's bound above
    check(median <= bound, "%s: the write-return's median answer took %d ms, over %.0f ms (round trip %.1f ms%s)"
          % (name, median, bound, round_trip, ", lossy" if lossy else ""))
    print("%s: round trip %.1f ms, %d of %d ticks in %.0f s (every one raised taken %.1f s after the window),"
          " %d iterations (slowest %d ms), write-return's answer: median %d ms, slowest %d ms (bound %.0f ms)"
          % (name, round_trip, ticks, raised, seconds, behind, calls, slowest, median, largest, bound), flush=True)


def check_no_loss(run, names):
    for name in names:
        text = run.texts(name)
        found = [line for line in text.splitlines() if any(alarm in line for alarm in LOSS_TEXTS)]
        check(not found, "%s: %s" % (name, found[:5]))


def stream_case(options, links, provider_delay=None):
    """links: per user, (ms each way, jitter, loss percent each way) on the user's host link;
    provider_delay: (ms each way, jitter) on the provider's host link, which every user's crosses."""
    run = LinkRun(options, len(links))
    try:
        run.start_all()
        if provider_delay:
            run.hosts.set_delay(1, *provider_delay)
        round_trips = []
        for user, (delay, jitter, loss) in enumerate(links):
            host = run.user_host(user)
            if delay or jitter:
                run.hosts.set_delay(host, delay, jitter)
            if loss:
                run.hosts.set_loss(host, loss)
        for user in range(len(links)):
            round_trips.append(run.hosts.round_trip(1, run.user_host(user), count=10))
        # from the next line of each user on (the links' change lies before it)
        for user in range(len(links)):
            run.wait_stream(user)
        starts = [len(read(run.log(run.user_name(user)))) for user in range(len(links))]
        first_raised = provider_ticks(run)
        time.sleep(STREAM_SECONDS)
        raised = provider_ticks(run) - first_raised
        for user in range(len(links)):
            run.wait_stream(user)
        for user, (delay, jitter, loss) in enumerate(links):
            judge_stream(run, user, starts[user], round_trips[user], loss > 0, raised)
        check_no_loss(run, ["provider"] + [run.user_name(user) for user in range(len(links))])
        for user in range(len(links)):
            check(run.stop(run.user_name(user)) == 0, "%s's exit status" % run.user_name(user))
        check(run.stop("provider") == 0, "the provider's exit status")
    except BaseException:
        run.finish()
        run.tell()
        raise
    run.finish()
    run.clear()


def case_delay2(options):
    stream_case(options, [(1, 0, 0)])


def case_delay20(options):
    stream_case(options, [(10, 0, 0)])


def case_delay300(options):
    stream_case(options, [(150, 0, 0)])


def case_loss3(options):
    stream_case(options, [(0, 0, 3)])


def case_eight_users(options):
    """Eight users on eight hosts at once, all across the provider's delayed link (a 20 ms round
    trip), two of them behind a 300 ms one and two with 3 % loss each way on their own links. A
    delay is a forwarding process of its own (the vde hub and filter): one on the provider's link,
    which carries all eight streams, leaves the cores to the programs, where one per user takes as
    many cores as the programs do, more than a 2-core machine has."""
    stream_case(options, [(0, 0, 0), (0, 0, 0), (0, 0, 0), (0, 0, 0), (140, 0, 0), (140, 0, 0), (0, 0, 3), (0, 0, 3)],
                provider_delay=(10, 2))


def case_stopped_user(options):
    """The provider keeps raising while one of two users is stopped (SIGSTOP): the stopped one is
    dropped by the provider's bound, the other keeps every tick, in order, and its calls."""
    run = LinkRun(options, 2)
    try:
        run.start_all()
        for user in range(2):
            run.hosts.set_delay(run.user_host(user), 5)
        round_trip = run.hosts.round_trip(1, run.user_host(1), count=5)
        run.wait_stream(1)
        start = len(read(run.log(run.user_name(1))))
        first_raised = provider_ticks(run)
        stopped = run.processes[run.user_name(0)]
        os.killpg(stopped.pid, signal.SIGSTOP)
        stopped_at = time.monotonic()
        # within the send queue's answer bound (the keep-alive's 5 s call bound and its 1 s margin)
        # or its 4096 messages, and the log line's way to the file
        wait_for(lambda: "not sent to the peer" in run.texts("provider"), 15.0, "the provider drops the stopped user")
        time.sleep(2.0)
        raised = provider_ticks(run) - first_raised
        seconds = time.monotonic() - stopped_at
        run.wait_stream(1)
        judge_stream(run, 1, start, round_trip, False, raised, seconds)
        dropped = [line for line in run.texts("provider").splitlines() if "not sent to the peer" in line]
        check(len(dropped) == 1 and "UserNet0" in dropped[0], "the provider's drops: %s" % dropped)
        print("stopped user dropped: %s" % dropped[0].strip(), flush=True)
        os.killpg(stopped.pid, signal.SIGCONT)
        check(run.stop(run.user_name(1)) == 0, "the running user's exit status")
        check(run.stop("provider") == 0, "the provider's exit status")
    except BaseException:
        run.finish()
        run.tell()
        raise
    run.finish()
    run.clear()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--case", required=True)
    parser.add_argument("--build", required=True)
    parser.add_argument("--peer", required=True, help="the mtsFaultPeer program")
    parser.add_argument("--work", required=True)
    parser.add_argument("--keep", action="store_true", help="keep the run folder")
    parser.add_argument("--wait-scale", type=float, default=1.0,
                        help="how many times slower the build's programs run (3 under the sanitizers)")
    options = parser.parse_args()
    case = globals().get("case_" + options.case)
    if case is None:
        print("no case %s" % options.case)
        return 2
    os.makedirs(options.work, exist_ok=True)
    # a stop from outside (ctest's time-out) still cleans up: processes and hosts
    signal.signal(signal.SIGTERM, lambda number, frame: sys.exit(128 + number))
    try:
        case(options)
    except HostsUnavailable as reason:
        return unavailable_status(options.case, reason)
    except (CaseFailure, HostsFailure) as error:
        print("FAILED %s: %s" % (options.case, error), flush=True)
        return 1
    print("PASSED %s" % options.case)
    return 0


if __name__ == "__main__":
    sys.exit(main())
