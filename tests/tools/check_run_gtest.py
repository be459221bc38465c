#!/usr/bin/env python3
"""run_gtest.sh, the runner of every test program, on programs that end in each way: it passes
only a run that ends with status 0 after GoogleTest's summary (coloured or not), and says any
other end in one line with the status, the signal a status above 128 stands for, and the
command.

    check_run_gtest.py RUNNER -- COMMAND... -- UNLOADABLE...

COMMAND starts tests/tools/gtest_exit_probe (under Wine in the Windows trees). UNLOADABLE is a
program that ends with status 53 without a word: in the Windows trees one whose folder lacks
the library it imports, which Wine's loader ends so; on the host a stand-in.
"""
import os
import signal
import subprocess
import sys

SAID = "run_gtest: the test program ended with "
# (what, GoogleTest's filter or None for UNLOADABLE, environment, the runner's exit status
#  (None: any but 0), what the runner must say; "{command}" stands for the command run)
CASES = [
    ("a pass", "Probe.Passes", {}, 0, []),
    ("a pass in colour", "Probe.Passes", {"GTEST_COLOR": "yes"}, 0, []),
    ("a failing test", "Probe.Fails", {}, 1,
     [SAID + "status 1 (", "({command})"]),
    ("a failing test in colour", "Probe.Fails", {"GTEST_COLOR": "yes"}, 1,
     [SAID + "status 1 (", "({command})"]),
    ("status 0 mid-way", "Probe.EndsTheProgramWithStatusZero", {}, 1,
     [SAID + "status 0 before GoogleTest's summary: a test stopped it mid-way", "({command})"]),
    ("a stack overflow", "Probe.OverflowsItsStack", {}, None, [SAID, "({command})"]),
    ("killed", "Probe.WaitsToBeKilled", {}, 128 + signal.SIGKILL,
     [SAID + "status 137, as a program killed by SIGKILL ends (or one that returned 137 itself) "
      "before GoogleTest's summary (", "({command})"]),
    ("a library missing", None, {}, 53,
     [SAID + "status 53 before GoogleTest's summary (", "({command})"]),
]


def children():
    """Each process's children, by process id."""
    found = {}
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % name) as f:
                parent = int(f.read().rsplit(")", 1)[1].split()[1])
        except (OSError, IndexError, ValueError):
            continue
        found.setdefault(parent, []).append(int(name))
    return found


def find_program(root, program):
    """The process under root that runs program itself (or Wine's loader running it), not a
    script that was given its path."""
    tree, pending = children(), [root]
    while pending:
        pid = pending.pop()
        pending.extend(tree.get(pid, []))
        try:
            command = open("/proc/%d/cmdline" % pid, "rb").read()
            executable = os.path.basename(os.readlink("/proc/%d/exe" % pid))
        except OSError:
            continue
        if os.path.basename(program).encode() in command and executable not in ("bash", "sh", "dash"):
            return pid
    return None


def run(runner, command, environment, kill=None):
    """The runner's exit status and output; the program kill names, when given, is killed by
    SIGKILL from outside once its test has begun."""
    started = subprocess.Popen(["bash", runner] + command, env=dict(os.environ, **environment),
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    output = b""
    for line in started.stdout:
        output += line
        if kill and line.startswith(b"[ RUN      ]"):
            pid = find_program(started.pid, kill)
            if pid is not None:
                os.kill(pid, signal.SIGKILL)
    started.wait(timeout=600)
    return started.returncode, output.decode("utf-8", "replace")


def main():
    first = sys.argv.index("--")
    second = sys.argv.index("--", first + 1)
    runner, probe, unloadable = sys.argv[1], sys.argv[first + 1:second], sys.argv[second + 1:]
    failures = 0
    for what, test, environment, status, phrases in CASES:
        command = unloadable if test is None else probe + ["--gtest_filter=" + test]
        returned, output = run(runner, command, environment,
                               kill=probe[-1] if test == "Probe.WaitsToBeKilled" else None)
        wrong = []
        if returned == 0 if status is None else returned != status:
            wrong.append("exit status %d" % returned)
        for phrase in phrases:
            phrase = phrase.replace("{command}", " ".join(command))
            if phrase not in output:
                wrong.append('no "%s"' % phrase)
        if status == 0 and SAID in output:
            wrong.append("the runner spoke of a pass")
        if environment.get("GTEST_COLOR") == "yes" and "\x1b[" not in output:
            wrong.append("no colour in the output: the case proves nothing")
        print("%-28s %s" % (what, "FAIL: " + ", ".join(wrong) if wrong else "ok"))
        if wrong:
            failures += 1
            print(output[-2000:])
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
