#!/usr/bin/env bash
# The whole test suite built with AddressSanitizer and UndefinedBehaviorSanitizer (g++, the
# compiler of the normal build, so the code under test is the code that ships) in
# ${ZQ_SANITIZE_BUILD_DIR:-build-asan}, run by scripts/test.sh. Any report fails the run.
# Arguments go to ctest (e.g. `-R labels`).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/bootstrap.sh"
build=${ZQ_SANITIZE_BUILD_DIR:-$here/build-asan}

# The flags stay in the cache: test.sh configures the same folder again without them.
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null

# Firebird's engine and Qt are not instrumented; what they leave at exit is listed, one
# reason per entry, in lsan.supp. Our own code is never suppressed.
supp=$here/scripts/sanitizers
# intercept_tls_get_addr=0: the runtime's guess of where a dynamic TLS block starts reads the
# 16 bytes before it as a glibc 2.19 header; under its own allocator those bytes are the chunk
# header, so now and then it records a block at 0x3000004c8 of 0x2800001102 bytes and the leak
# check at exit dies scanning it ("Tracer caught signal 11"). The blocks themselves come from
# the dynamic linker and stay roots without the interception.
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_stack_use_after_return=0:strict_string_checks=0:intercept_tls_get_addr=0:suppressions=$supp/asan.supp"
export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export ZQ_BUILD_DIR=$build
exec bash "$here/scripts/test.sh" "$@"
