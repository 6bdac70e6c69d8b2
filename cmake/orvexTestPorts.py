"""The port a test hands to a global manager it starts, shared by the test scripts."""
import random
import socket


def free_port():
    """A free port below the system's ephemeral range (32768 and up): between this probe's close and
    the global manager's bind, no outgoing connection or anonymous bind of the processes running
    beside can be given it."""
    for _ in range(200):
        with socket.socket() as probe:
            try:
                probe.bind(("127.0.0.1", random.randint(20000, 32000)))
            except OSError:
                continue
            return probe.getsockname()[1]
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]
