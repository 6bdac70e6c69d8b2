#!/usr/bin/env bash
# The project's main job: the demo, with its global component manager and controller
# (./scripts/run-demo.sh, which installs the Debian packages and builds first).
set -euo pipefail
exec "$(dirname "$0")/run-demo.sh" "$@"
