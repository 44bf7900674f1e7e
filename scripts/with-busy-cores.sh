#!/usr/bin/env bash
# Runs a command while every core is kept busy by a loop of the shell's own, at a lower
# priority than the command's, so that it runs on a machine as loaded as a user's may be:
# scripts/with-busy-cores.sh COMMAND [ARGUMENTS...]
set -euo pipefail

busy=()
stop_busy() { kill "${busy[@]}" 2>/dev/null || true; }
trap stop_busy EXIT
for ((core = 0; core < $(nproc); core++)); do
  nice -n 19 sh -c 'while :; do :; done' &
  busy+=($!)
done
"$@"
