#!/usr/bin/env python3
"""run_gtest.sh, the runner of every test program, on a program whose tests end it in each
way: it passes only a run that ends with status 0 after GoogleTest's summary.

    check_run_gtest.py RUNNER -- COMMAND...

COMMAND starts tests/tools/gtest_exit_probe (under Wine in the Windows trees).
"""
import subprocess
import sys

CASES = [
    # (test, runner's status is 0, what the runner must say)
    ('Probe.Passes', True, None),
    ('Probe.Fails', False, None),
    ('Probe.EndsTheProgramWithStatusZero', False, 'before GoogleTest\'s summary'),
    ('Probe.OverflowsItsStack', False, None),
]


def main():
    split = sys.argv.index('--')
    runner, command = sys.argv[1], sys.argv[split + 1:]
    failures = 0
    for test, passes, said in CASES:
        result = subprocess.run(['bash', runner] + command + ['--gtest_filter=' + test],
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=600)
        output = result.stdout.decode('utf-8', 'replace')
        wrong = []
        if (result.returncode == 0) != passes:
            wrong.append('status %d' % result.returncode)
        if said is not None and said not in output:
            wrong.append('no "%s"' % said)
        print('%-40s %s' % (test, 'FAIL: ' + ', '.join(wrong) if wrong else 'ok'))
        if wrong:
            failures += 1
            print(output[-2000:])
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
