#!/usr/bin/env python3
"""Checks that the 32-bit tree's own code works doubles in SSE2 registers, never in the x87's.

    check_float_arithmetic.py --objdump OBJDUMP FILE...
    check_float_arithmetic.py --self-test --objdump OBJDUMP --cc COMPILER

Each FILE is an object file or a static library of the tree's own sources. The x87 keeps a
value it has just computed in an 80-bit register while the values stored beside it hold 64
bits, so a tie, an order or a rounding decided on doubles can come out otherwise than in the
64-bit tree. Any x87 instruction that computes or compares is reported; moving a double in
and out of the x87 (a function's result travels in st(0) in the 32-bit calling convention),
converting integers exactly and changing sign or control words is not. Prints each function
that holds such an instruction and exits 1 when there is any.

The self-test compiles one function both ways with COMPILER and expects only the x87 form to
be reported.
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile

# x87 mnemonics that round a result or decide on a value: arithmetic, transcendental and
# comparison instructions (with their popping, integer and reversed forms).
X87_WORK = re.compile(
    r"^f(i?(add|sub|subr|mul|div|divr)p?|sqrt|prem1?|rndint|scale|sin|cos|sincos|ptan|patan|"
    r"2xm1|yl2xp1|yl2x|xtract|i?u?comp?p?|u?comip?|tst|xam)[lsqt]?$")
FUNCTION = re.compile(r"^[0-9a-f]+ <(.+)>:$")
INSTRUCTION = re.compile(r"^\s*[0-9a-f]+:\s+(\S+)")


def x87_work(objdump, path):
    """{function: [mnemonic, ...]} of the x87 work in one object file or library."""
    text = subprocess.run([objdump, "-d", "--no-show-raw-insn", path], check=True,
                          capture_output=True, text=True).stdout
    found = {}
    function = "?"
    for line in text.splitlines():
        match = FUNCTION.match(line)
        if match:
            function = match.group(1)
            continue
        match = INSTRUCTION.match(line)
        if match and X87_WORK.match(match.group(1)):
            found.setdefault(function, []).append(match.group(1))
    return found


def report(objdump, paths):
    problems = []
    for path in paths:
        for function, mnemonics in sorted(x87_work(objdump, path).items()):
            problems.append(f"{os.path.basename(path)}: {function}: "
                            f"{' '.join(sorted(set(mnemonics)))}")
    return problems


SAMPLE = """
double Margin(const double* keys, int count, double q)
{
    double sum = 0;
    for (int i = 0; i < count; i++)
        if (keys[i] - q > sum)
            sum += keys[i] * q;
    return sum;
}
"""


def self_test(objdump, cc):
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        source = os.path.join(folder, "sample.c")
        with open(source, "w") as f:
            f.write(SAMPLE)
        for name, flags, expect in (("x87", ["-mfpmath=387"], True),
                                    ("sse2", ["-msse2", "-mfpmath=sse"], False)):
            obj = os.path.join(folder, name + ".o")
            subprocess.run([cc, "-O2", "-c", *flags, source, "-o", obj], check=True)
            reported = bool(report(objdump, [obj]))
            if reported != expect:
                failures.append(f"the {name} form was {'' if reported else 'not '}reported")
    return failures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--objdump", required=True)
    parser.add_argument("--self-test", action="store_true")
    parser.add_argument("--cc")
    parser.add_argument("files", nargs="*")
    args = parser.parse_args()
    if args.self_test:
        failures = self_test(args.objdump, args.cc)
        for failure in failures:
            print(f"self-test: {failure}")
        return 1 if failures else 0
    problems = report(args.objdump, args.files)
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} functions compute or compare in x87 registers")
        return 1
    print(f"no x87 arithmetic in {len(args.files)} files")
    return 0


if __name__ == "__main__":
    sys.exit(main())
