#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer and UndefinedBehaviorSanitizer) into
# ${ZQ_FUZZ_BUILD_DIR:-build-fuzz} and runs each on its corpus in fuzz/corpus/<target>/.
#   bash scripts/fuzz.sh                 every target, ZQ_FUZZ_SECONDS (default 300) each
#   ZQ_FUZZ_SECONDS=10 ZQ_FUZZ_RUNS=2000000 bash scripts/fuzz.sh    the short CI run
#   bash scripts/fuzz.sh format labels   only those targets
# New inputs go to a scratch folder, not to the repository; a crash, a sanitizer report or
# a broken property saves its input in the scratch folder and fails the run. Interesting
# inputs may be copied into the corpus by hand (keep it small).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/bootstrap.sh"
build=${ZQ_FUZZ_BUILD_DIR:-$here/build-fuzz}
seconds=${ZQ_FUZZ_SECONDS:-300}
runs=${ZQ_FUZZ_RUNS:--1}

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++-14 -DZQ_FUZZ=ON >/dev/null
cmake --build "$build" --target zq_fuzz -j "${ZQ_BUILD_JOBS:-$(nproc)}"

targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(format sql_script mask documents labels)

scratch=$(mktemp -d "${TMPDIR:-/tmp}/zq-fuzz.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
failed=()
for t in "${targets[@]}"; do
  mkdir -p "$scratch/$t/corpus" "$scratch/$t/out"
  log=$scratch/$t/log
  # The mask target draws a Qt edit: Qt's font caches grow with each new script an input
  # brings and are kept until exit, so leaks are not checked there.
  leaks=1; [ "$t" != mask ] || leaks=0
  # intercept_tls_get_addr=0: see sanitize.sh (the leak checks would scan misread TLS blocks).
  if ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=$leaks:intercept_tls_get_addr=0" \
      "$build/bin/fuzz_$t" -detect_leaks=$leaks -max_total_time="$seconds" -runs="$runs" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$scratch/$t/out/" -print_final_stats=1 \
      "$scratch/$t/corpus" "$here/fuzz/corpus/$t" >"$log" 2>&1; then
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "fuzz_$t: ${execs:-?} execuções em ${seconds}s no máximo, sem falhas"
  else
    echo "fuzz_$t: FALHOU" >&2
    grep -E 'ERROR|runtime error|^fuzz:|SUMMARY|^  ' "$log" | head -20 >&2 || tail -30 "$log" >&2
    for a in "$scratch/$t/out"/*; do
      [ -e "$a" ] || continue
      dest=${ZQ_FUZZ_ARTIFACTS:-$build/artifacts}/$t
      mkdir -p "$dest" && cp "$a" "$dest/" && echo "  entrada guardada em $dest/$(basename "$a")" >&2
    done
    failed+=("$t")
  fi
done
[ ${#failed[@]} -eq 0 ] || { echo "fuzz: falharam ${failed[*]}" >&2; exit 1; }
