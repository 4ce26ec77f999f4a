#!/usr/bin/env bash
# Runs one libFuzzer target for SECONDS from the seed corpus, working in a corpus copy
# outside the repository. Ends with a GoogleTest-style line so the test summary counts
# it as one test. A crash leaves its input in WORK/crashes.
#   run_fuzzer.sh TARGET SEED_CORPUS WORK SECONDS
set -uo pipefail
target=$1 seeds=$2 work=$3 seconds=$4
mkdir -p "$work/corpus" "$work/crashes"
rc=0
"$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$work/crashes/" "$work/corpus" "$seeds" 2>&1 | tail -n 40 || rc=$?
if [ $rc -eq 0 ]; then
  echo "[  PASSED  ] 1 test."
else
  echo "crash inputs: $(ls "$work/crashes" | tr '\n' ' ')"
  echo "[  FAILED  ] 1 test, listed below:"
fi
exit $rc
