#!/usr/bin/env bash
# Checks the library layers, then builds and runs every test: the normal build, then
# AddressSanitizer + UndefinedBehaviorSanitizer, then ThreadSanitizer for the code with worker
# threads, then each fuzz target for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
echo "== library layers"
python3 scripts/check_layers.py
jobs=$(nproc)

for preset in default asan; do
  echo "== build and test: $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done

echo "== ThreadSanitizer: tests that use worker threads"
cmake --preset tsan >/dev/null
cmake --build --preset tsan -j "$jobs"
ctest --preset tsan -j "$jobs" -L threads

echo "== fuzz targets"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs" --target fuzz_all
total=${FUZZ_SECONDS:-60}
targets=$(find build/fuzz/tests/fuzz -maxdepth 1 -type f -executable -name 'fuzz_*' 2>/dev/null | sort)
count=$(echo "$targets" | grep -c . || true)
if [ "$count" -gt 0 ]; then
  each=$(( total / count )); [ "$each" -lt 10 ] && each=10
  for t in $targets; do
    name=$(basename "$t")
    corpus="tests/fuzz/corpus/${name#fuzz_}"
    mkdir -p "build/fuzz/corpus/$name"
    echo "-- $name for ${each}s"
    # A fixed seed and run count make the run repeatable: a CI failure is a finding, not luck.
    "$t" -seed=1 -runs="${FUZZ_RUNS:-300000}" -max_total_time="$each" -print_final_stats=0 \
      "build/fuzz/corpus/$name" $( [ -d "$corpus" ] && echo "$corpus" ) 2>&1 | tail -n 3
  done
fi
echo "all tests passed"
