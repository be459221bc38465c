#!/usr/bin/env bash
# run_gtest.sh COMMAND...: runs a GoogleTest program (COMMAND may start it under Wine) and
# fails unless it ends with status 0 after GoogleTest's closing summary. Under Wine a program
# with a second thread whose stack overflows ends with status 0 in the middle of a test,
# without a word; only the missing summary tells.
set -u
log=$(mktemp "${TMPDIR:-/tmp}/run_gtest.XXXXXX")
trap 'rm -f "$log"' EXIT
"$@" 2>&1 | tee "$log"
status=${PIPESTATUS[0]}
if [ "$status" = 0 ] && ! grep -qaE '^\[  PASSED  \] [0-9]+ tests?\.' "$log"; then
  echo "run_gtest: the test program ended with status 0 before GoogleTest's summary: a test stopped it mid-way ($*)" >&2
  status=1
fi
exit "$status"
