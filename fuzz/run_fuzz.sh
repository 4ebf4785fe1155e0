#!/bin/sh
# run_fuzz.sh PROGRAM SEEDS WORK RUNS [MAX_LEN]: runs a fuzz program for RUNS inputs, starting from
# the seed folder. New inputs and any crashing input go under WORK (emptied first), never into SEEDS.
set -eu
program=$1 seeds=$2 work=$3 runs=$4 max_len=${5:-0}
rm -rf "$work"
mkdir -p "$work/corpus" "$work/artifacts"
set -- -runs="$runs" -seed=1 -print_final_stats=1 -artifact_prefix="$work/artifacts/"
if [ "$max_len" != 0 ]; then set -- "$@" -max_len="$max_len"; fi
exec "$program" "$@" "$work/corpus" "$seeds"
