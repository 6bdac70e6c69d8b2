#!/bin/sh
# virtual-display.sh [--screen WxHxD] <command...>: runs the command under a virtual X server of
# its own (xvfb-run on the first free display), with a screen of 1280x1024x24 unless given, as the
# window tests, the demo's tests and the demo without a display do.
# The server does not reset when its last client leaves (-noreset). At each reset Xvfb signals its
# parent again (SIGUSR1, whose default action ends a process): one signal per client that left,
# measured, and one sent late, after xvfb-run has ended, goes to whatever process has taken its
# process number by then. With resets, a CI run on 2 cores had two runs of xvfb-run end with
# "problem while cleaning up temporary directory" (their rm ended without a word, the folder
# gone) and leave their servers running.
screen=1280x1024x24
if [ "${1:-}" = --screen ]; then
    screen=$2
    shift 2
fi
exec xvfb-run -a -s "-screen 0 $screen -noreset" "$@"
