#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demo need; does nothing when all are there.
set -euo pipefail
packages=(
  g++ cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  liblapack-dev libblas-dev
  freeglut3-dev libglu1-mesa-dev libgl1-mesa-dri
  xvfb xauth libx11-dev
  tmux x11-apps imagemagick xdotool  # the demo's end-to-end tests: terminal, screenshots, keys
  python3  # the drivers of the demo's end-to-end tests and of the installed walkthrough
  iproute2  # the demo's cases across hosts: network namespaces
  vde2 nftables iputils-ping  # test hosts (cmake/orvexTestHosts.py): link delay, loss and cuts, round trips
  clang libclang-rt-dev
  libzeroc-ice-dev zeroc-ice-compilers zeroc-ice-slice
  libeigen3-dev liborocos-kdl-dev  # anchors of the benchmarks only
)
missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
  fi
  "${sudo_cmd[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
