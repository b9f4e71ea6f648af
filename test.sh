#!/usr/bin/env bash
# Sets up, builds and runs every test: a normal build, then an address and
# undefined-behaviour sanitizer build, then a g++ build with no build type
# and the benchmarks. ZOBRA_FUZZ_SECONDS=n also runs each fuzz target for n
# seconds.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
jobs=$(nproc)
export PATH="$PWD/bin:$PATH"

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build -j "$jobs" --output-on-failure --timeout 300
# Each test program once more, whole and shuffled: no test may lean on
# another one's leftovers or on a fresh process.
for t in build/tests/*/*_tests; do
  [ -x "$t" ] || continue
  log="$PWD/$t.shuffled.log"
  if ! (cd "$(dirname "$t")" && "./$(basename "$t")" --gtest_shuffle --gtest_brief=1 >"$log" 2>&1); then
    grep -E "random seed|FAILED|Failure" -A6 "$log" | head -n 60
    echo "$t failed when run whole and shuffled (log: $log)"
    exit 1
  fi
done

cmake -S . -B build-san -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZOBRA_SANITIZE=ON \
      -DZOBRA_BENCH=OFF -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build-san -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-san -j "$jobs" --output-on-failure --timeout 600

# ---- g++ with no build type and the benchmarks on ----
# The normal build is optimised and the sanitizer build is clang without the
# benchmarks; g++ warns differently without optimisation.
cmake -S . -B build-plain -G Ninja >/dev/null
cmake --build build-plain -j "$jobs"
ctest --test-dir build-plain -j "$jobs" --output-on-failure --timeout 300
# ---- end of the plain build ----

if [ -n "${ZOBRA_FUZZ_SECONDS:-}" ]; then
  cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZOBRA_FUZZ=ON \
        -DZOBRA_BENCH=OFF -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
  cmake --build build-fuzz -j "$jobs"
  for f in build-fuzz/fuzz/fuzz_*; do
    [ -x "$f" ] || continue
    name=$(basename "$f")
    mkdir -p "build-fuzz/corpus/$name"
    echo "== $name for ${ZOBRA_FUZZ_SECONDS}s"
    log="build-fuzz/$name.log"
    if ! "$f" -max_total_time="$ZOBRA_FUZZ_SECONDS" -timeout=10 "build-fuzz/corpus/$name" \
         $( [ -d "fuzz/seeds/${name#fuzz_}" ] && echo "fuzz/seeds/${name#fuzz_}" ) >"$log" 2>&1; then
      tail -n 40 "$log"
      echo "$name reported a fault (log: $log)"
      exit 1
    fi
    grep -E "^Done [0-9]+ runs" "$log" || tail -n 2 "$log"
  done
fi
echo "All tests passed."
