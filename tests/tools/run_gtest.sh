#!/usr/bin/env bash
# run_gtest.sh COMMAND...: runs a GoogleTest program (COMMAND may start it under Wine) and
# fails unless it ends with status 0 after GoogleTest's closing summary. Under Wine a program
# with a second thread whose stack overflows ends with status 0 in the middle of a test,
# without a word; only the missing summary tells. Any other end is said in one line with its
# status and the command: a program Wine cannot load (a DLL missing) ends with status 53 and,
# with Wine's messages off, no output of its own.
#
# The summary may be coloured (GTEST_COLOR=yes or --gtest_color=yes, whichever the developer
# chose): its colour codes are not part of what is matched.
set -u
log=$(mktemp "${TMPDIR:-/tmp}/run_gtest.XXXXXX")
trap 'rm -f "$log"' EXIT
"$@" 2>&1 | tee "$log"
status=${PIPESTATUS[0]}
summary=0
LC_ALL=C sed 's/\x1b\[[0-9;]*m//g' "$log" | grep -qaE '^\[  PASSED  \] [0-9]+ tests?\.' || summary=$?
[ "$status" = 0 ] && [ "$summary" = 0 ] && exit 0

ended="status $status"
# The shell's status of a program killed by a signal; a Windows program may return the same.
if [ "$status" -gt 128 ] && signal=$(kill -l "$status" 2>/dev/null); then
  ended="$ended, as a program killed by SIG$signal ends (or one that returned $status itself)"
fi
if [ "$summary" != 0 ]; then
  ended="$ended before GoogleTest's summary"
  if [ "$status" = 0 ]; then
    ended="$ended: a test stopped it mid-way"
    status=1
  fi
fi
echo "run_gtest: the test program ended with $ended ($*)" >&2
exit "$status"
