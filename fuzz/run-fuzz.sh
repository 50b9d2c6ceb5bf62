#!/usr/bin/env bash
# Builds the fuzzers with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) in build/fuzz and runs one for a bounded time
# over its seed corpus: the reply fuzzer over fuzz/corpus/reply, or, with the
# argument "voice", the voice file fuzzer over fuzz/corpus/voice. New inputs go to a scratch
# folder, never into the repository; a crashing input is kept in
# build/fuzz/artifacts.
#
# Runs in CI (CI=true) or when TALVENOR_FUZZ=1; otherwise, or without clang
# and libFuzzer, it exits 77, which CTest reports as skipped.
#   TALVENOR_FUZZ_SECONDS  run time (default 60)
set -euo pipefail

if [ "${CI:-}" != "true" ] && [ "${TALVENOR_FUZZ:-}" != "1" ]; then
  echo "run-fuzz: skipped (set CI=true or TALVENOR_FUZZ=1)"
  exit 77
fi

CXX_BIN="$(command -v clang++-14 || command -v clang++ || true)"
if [ -z "$CXX_BIN" ]; then
  echo "run-fuzz: skipped (no clang++)"
  exit 77
fi

root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/fuzz"
seconds="${TALVENOR_FUZZ_SECONDS:-60}"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

probe='extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }'
if ! echo "$probe" | "$CXX_BIN" -x c++ -fsanitize=fuzzer - -o "$scratch/probe" 2>/dev/null; then
  echo "run-fuzz: skipped (no libFuzzer for $CXX_BIN)"
  exit 77
fi

# Quiet when the build works; its whole output when it does not.
if ! { cmake -S "$root/fuzz" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER="$CXX_BIN" \
         -DCMAKE_BUILD_TYPE=RelWithDebInfo && cmake --build "$build" -j4; } >"$scratch/build.log" 2>&1; then
  cat "$scratch/build.log"
  echo "run-fuzz: the fuzzer did not build"
  exit 1
fi

mkdir -p "$scratch/corpus" "$build/artifacts"
target="${1:-reply}"
case "$target" in
  reply | voice) ;;
  *) echo "run-fuzz: unknown fuzzer \"$target\" (reply or voice)"; exit 2 ;;
esac
"$build/${target}_fuzzer" -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$build/artifacts/" \
  "$scratch/corpus" "$root/fuzz/corpus/$target"
