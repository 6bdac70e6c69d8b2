#!/bin/sh
# orvexTestCase.sh <command...>: runs one case of a GoogleTest program (the command carries
# --gtest_filter=<case>) in <working folder>/<case>, made when missing, so that the cases of one
# program, each with its own log file orvexLog.txt and scratch files, can run side by side.
# Without a filter (the listing of the cases) the command runs where it is.
folder=
for argument in "$@"; do
    case $argument in
        --gtest_filter=*) folder=${argument#--gtest_filter=} ;;
    esac
done
if [ -n "$folder" ]; then
    mkdir -p -- "$folder" && cd -- "$folder" || exit 1
fi
exec "$@"
