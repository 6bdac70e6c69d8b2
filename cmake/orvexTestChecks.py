"""The checks and bounded waits shared by the test scripts: a failed check raises CaseFailure,
which each script reports as its case's failure."""
import time


class CaseFailure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise CaseFailure(message)


def wait_for(condition, bound, what):
    """condition()'s first true value, looked at every 50 ms; CaseFailure past bound seconds."""
    deadline = time.monotonic() + bound
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise CaseFailure("not within %.0f s: %s" % (bound, what))
        time.sleep(0.05)


def read(path):
    """The file's text (bytes that are no UTF-8 replaced), or "" while it does not exist."""
    try:
        with open(path, "rb") as stream:
            return stream.read().decode("utf-8", "replace")
    except FileNotFoundError:
        return ""
