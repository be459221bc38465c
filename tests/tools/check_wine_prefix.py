#!/usr/bin/env python3
"""Checks scripts/wine-prefix and the scratch copies of scripts/wine-run with the tree's Wine,
on prefixes of their own in WORK (removed afterwards).

Usage: check_wine_prefix.py --root SOURCE --tree TREE --work WORK --printer-tool EXE
                            failures|upgrade|direct

failures  the wait for another caller's set-up stops at its limit, and so do wineboot and a
          template's own step that hang, each named with the end of its log; a step that
          fails is named with its exit status. A failed set-up is said once: callers that
          waited for it, and later ones, fail at once with its message and start no Wine;
          removing PREFIX.failed (as the tree's build does) or a new stamp tries again.
upgrade   a template made as by an earlier Wine: a test run in a scratch copy of it leaves
          every file the copy links to as it was (Wine would bring such a copy up to date
          through its links); a run of this Wine makes the template anew (new files, this
          Wine's version in its stamp) while a run of the old template goes on in its copy to
          a good end; the old template's files, held by links as a copy holds them, are
          unchanged by all of it.
direct    a prefix used directly, as the run command's (its own step adds the test printer,
          EXE), given a registry setting and a file on C: by a program run in it; a run as by
          a newer Wine, and one after a stamp of the form before Wine's version was in it,
          bring it up to date in place: the setting, the file and the printer are kept, the
          stamp is the new one and the program run in it ends well. An update whose own step
          fails is said as a set-up's failure is, and keeps the prefix; once its step is good
          again, the update is tried again. Where copies of the prefix can exist (their
          folder beside it), a caller that names no kind has it made anew as a template.
"""
import argparse
import fcntl
import hashlib
import os
import shutil
import subprocess
import sys
import time

SHARED = ("drive_c/windows/system32", "drive_c/windows/syswow64",
          "drive_c/windows/globalization", "drive_c/windows/resources")
EARLIER_WINE = "wine-7.0 (an earlier Wine)"
NEWER_WINE = "wine-99.0 (a newer Wine)"
# Wine's own programs by their full paths, which Wine starts without its shell.
PING = "C:\\windows\\system32\\ping.exe"
CMD = "C:\\windows\\system32\\cmd.exe"
REG = "C:\\windows\\system32\\reg.exe"
# What a teacher leaves in the run command's prefix: a setting in the registry (as Wine saves
# it in user.reg) and a file on C:.
KEY = "HKCU\\Software\\TallowbrookPrefixCheck"
KEY_SAVED = "[Software\\\\TallowbrookPrefixCheck]"
KEPT_FILE = "kept.txt"
PRINTER = "Tallowbrook Test Printer"
# Room for one set-up on a busy machine; the limits under test are far shorter.
SET_UP_TIME = 400


class Checks:
    def __init__(self):
        self.problems = []

    def expect(self, condition, message):
        if not condition:
            self.problems.append(message)
        return condition


class Prefix:
    def __init__(self, args, name, template=True):
        """A template is set up as scripts/wine-run --scratch asks for it (--template), a
        direct prefix as the run command asks for its own (naming no kind)."""
        self.args = args
        self.template = template
        self.folder = os.path.join(args.work, name)
        self.path = os.path.join(self.folder, "prefix")
        os.makedirs(self.folder, exist_ok=True)

    def env(self, **settings):
        env = {k: v for k, v in os.environ.items()
               if k != "DISPLAY" and not k.startswith("TB_PREFIX_") and k != "TB_WINE_VERSION"}
        env.update(settings)
        return env

    def set_up_command(self):
        return ([os.path.join(self.args.root, "scripts", "wine-prefix")]
                + (["--template"] if self.template else []) + [self.args.tree, self.path])

    def set_up(self, **settings):
        """Runs wine-prefix: (exit status, its error output, seconds taken)."""
        status, _, errors, took = self.run(self.set_up_command(), settings)
        return status, errors, took

    def run_directly(self, program, **settings):
        """A plain wine-run of program in this prefix: (exit status, its output)."""
        status, output, _, _ = self.run([os.path.join(self.args.root, "scripts", "wine-run"),
                                         self.args.tree, self.path] + program, settings)
        return status, output

    def start_program(self, program, settings, folder=None):
        """wine-run in a scratch copy of this template, started in folder (its current
        folder under Wine too), not waited for."""
        command = ["bash", os.path.join(self.args.root, "scripts", "wine-run"), "--scratch",
                   self.args.tree, self.path] + program
        print("$ " + " ".join(command), flush=True)
        return subprocess.Popen(command, env=self.env(**settings), cwd=folder,
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)

    def run_program(self, program, **settings):
        started = time.monotonic()
        process = self.start_program(program, settings)
        output, _ = process.communicate(timeout=SET_UP_TIME)
        took = time.monotonic() - started
        print(output + "(exit status %d after %.1f s)" % (process.returncode, took), flush=True)
        return process.returncode, output, took

    def run(self, command, settings):
        print("$ %s %s" % (" ".join("%s=%s" % item for item in settings.items()),
                           " ".join(command)), flush=True)
        started = time.monotonic()
        try:
            done = subprocess.run(["bash"] + command, env=self.env(**settings),
                                  capture_output=True, text=True, timeout=SET_UP_TIME)
        except subprocess.TimeoutExpired:
            print("(still running after %d s: stopped)" % SET_UP_TIME, flush=True)
            return None, "", "", SET_UP_TIME
        took = time.monotonic() - started
        print(done.stdout + done.stderr + "(exit status %d after %.1f s)" % (done.returncode, took),
              flush=True)
        return done.returncode, done.stdout, done.stderr, took

    def write_setup(self, *lines):
        with open(self.path + ".setup", "w") as f:
            f.write("".join(line + "\n" for line in lines))

    def stamp(self):
        try:
            with open(os.path.join(self.path, ".tallowbrook-ready")) as f:
                return f.read().strip()
        except OSError:
            return None

    def user_registry(self):
        """The current user's registry as Wine saved it (its server has ended)."""
        try:
            with open(os.path.join(self.path, "user.reg"), encoding="utf-8", errors="replace") as f:
                return f.read()
        except OSError:
            return ""

    def marker(self):
        return self.path + ".failed"


def expect_failure(checks, result, what, phrases, longest):
    status, errors, took = result
    checks.expect(status is not None and status != 0, "%s: wine-prefix did not fail" % what)
    for phrase in phrases:
        checks.expect(phrase in errors, "%s: no %r in what wine-prefix said" % (what, phrase))
    checks.expect(took < longest, "%s: failed after %.0f s, not within %d s" % (what, took, longest))


def check_failures(args, checks):
    # The wait for a set-up that another caller holds.
    held = Prefix(args, "held")
    with open(held.path + ".lock", "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        result = held.set_up(TB_PREFIX_LOCK_LIMIT="2")
    expect_failure(checks, result, "a lock held past its limit",
                   ["held its lock (%s.lock) past 2 s" % held.path], 30)
    checks.expect(result[2] >= 2, "the lock's wait ended after %.1f s, before its limit" % result[2])
    checks.expect(not os.path.exists(held.path), "a set-up began without the lock")

    prefix = Prefix(args, "failures")
    log = prefix.path + ".log"
    # A step that hangs: ping with an hour of packets.
    prefix.write_setup(PING, "-n", "3600", "127.0.0.1")

    # wineboot outlasting its limit, then said again at once, without a new set-up.
    first = prefix.set_up(TB_PREFIX_WINEBOOT_LIMIT="1")
    expect_failure(checks, first, "wineboot past its limit",
                   ["wineboot did not finish within 1 s", "the end of %s:" % log], 90)
    if not checks.expect(os.path.exists(prefix.marker()), "no %s after a failed set-up" % prefix.marker()):
        return
    said = open(log, "rb").read()
    again = prefix.set_up(TB_PREFIX_WINEBOOT_LIMIT="1")
    expect_failure(checks, again, "wineboot's failure said again",
                   ["failed before", "wineboot did not finish within 1 s"], 15)
    checks.expect(open(log, "rb").read() == said, "the failed set-up was tried again")

    # Without the marker (the tree built again) the set-up is tried again; the prefix's own step
    # hangs past its limit, and is named with the end of its log.
    os.remove(prefix.marker())
    hung = prefix.set_up(TB_PREFIX_STEP_LIMIT="5")
    expect_failure(checks, hung, "a hanging step",
                   ["the prefix's own step (ping.exe) did not finish within 5 s",
                    "the end of %s:" % log, "setup: %s -n 3600 127.0.0.1" % PING], SET_UP_TIME)
    checks.expect("failed before" not in hung[1], "the removed marker was still read")
    checks.expect(prefix.stamp() is None, "a prefix whose step hung got its stamp")
    again = prefix.set_up(TB_PREFIX_STEP_LIMIT="5")
    expect_failure(checks, again, "the hanging step's failure said again",
                   ["failed before", "the prefix's own step (ping.exe) did not finish within 5 s"], 15)

    # A new stamp (another own step) sets the prefix up anew. Three callers at once: one sets it
    # up and its step fails; the two that waited for it fail with its message, untried.
    prefix.write_setup(CMD, "/c", "exit 3")
    callers = [subprocess.Popen(["bash"] + prefix.set_up_command(), env=prefix.env(),
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
               for _ in range(3)]
    said = [caller.communicate(timeout=SET_UP_TIME)[1] for caller in callers]
    for caller, errors in zip(callers, said):
        print(errors + "(exit status %d)" % caller.returncode)
    named = "the prefix's own step (cmd.exe) failed (exit status 3)"
    checks.expect(all(caller.returncode != 0 for caller in callers), "a caller passed a failed set-up")
    checks.expect(all(named in errors for errors in said), "a caller did not say %r" % named)
    tried = [errors for errors in said if "failed before" not in errors]
    checks.expect(len(tried) == 1, "%d of 3 callers set the prefix up" % len(tried))
    checks.expect(open(log).read().count("setup: %s /c exit 3" % CMD) == 1,
                  "the log does not hold one set-up")


def file_states(folder):
    """Each regular file under the shared folders: (inode, size, time written, SHA-1)."""
    states = {}
    for shared in SHARED:
        for root, _, files in os.walk(os.path.join(folder, shared)):
            for name in files:
                path = os.path.join(root, name)
                if os.path.islink(path):
                    continue
                info = os.stat(path)
                with open(path, "rb") as f:
                    digest = hashlib.sha1(f.read()).hexdigest()
                states[os.path.relpath(path, folder)] = (info.st_ino, info.st_size,
                                                         info.st_mtime_ns, digest)
    return states


def changed(before, after):
    return sorted(name for name in before if after.get(name) != before[name])


def check_upgrade(args, checks):
    prefix = Prefix(args, "upgrade")
    prefix.write_setup(CMD, "/c", "exit 0")
    made = prefix.set_up(TB_WINE_VERSION=EARLIER_WINE)
    if not checks.expect(made[0] == 0, "the template of the earlier Wine was not made"):
        return
    checks.expect((prefix.stamp() or "").endswith(" " + EARLIER_WINE),
                  "the stamp %r does not end with the Wine version" % prefix.stamp())
    # What an earlier Wine leaves: the time of its own wine.inf, which this Wine's differs from.
    timestamp = os.path.join(prefix.path, ".update-timestamp")
    with open(timestamp) as f:
        written = int(f.read().split()[0])
    with open(timestamp, "w") as f:
        f.write("%d\n" % (written - 86400))
    before = file_states(prefix.path)
    checks.expect(len(before) > 100, "the template holds %d shared files" % len(before))
    # Links to the old template's files, as a running copy holds them.
    held = os.path.join(prefix.folder, "held")
    for shared in SHARED:
        if os.path.isdir(os.path.join(prefix.path, shared)):
            os.makedirs(os.path.dirname(os.path.join(held, shared)), exist_ok=True)
            subprocess.run(["cp", "-al", os.path.join(prefix.path, shared),
                            os.path.join(held, shared)], check=True)

    # A test run whose Wine is not the template's: its copy stays as it is.
    status, output, _ = prefix.run_program([CMD, "/c", "exit 0"], TB_WINE_VERSION=EARLIER_WINE)
    checks.expect(status == 0, "a run in a copy of the earlier Wine's template failed")
    rewritten = changed(before, file_states(prefix.path))
    checks.expect(not rewritten, "a run of a copy wrote %d of the template's %d files in place, "
                  "such as %s" % (len(rewritten), len(before), rewritten[:3]))

    # A run of the old template, going on while this Wine's run makes the template anew.
    started = os.path.join(prefix.folder, "started")
    release = os.path.join(prefix.folder, "release")
    waiting = prefix.start_program(
        [CMD, "/c", "echo started>started & for /l %%i in (1,1,%d) do @if exist release "
         "(exit 0) else ping -n 2 127.0.0.1 >nul" % SET_UP_TIME],
        {"TB_WINE_VERSION": EARLIER_WINE}, folder=prefix.folder)
    deadline = time.monotonic() + SET_UP_TIME
    while not os.path.exists(started) and waiting.poll() is None and time.monotonic() < deadline:
        time.sleep(0.2)
    checks.expect(os.path.exists(started), "the run of the old template did not start")
    status, _, _ = prefix.run_program([CMD, "/c", "exit 0"])
    checks.expect(status == 0, "the run of this Wine failed")
    open(release, "w").close()
    output, _ = waiting.communicate(timeout=SET_UP_TIME)
    print(output)
    checks.expect(waiting.returncode == 0,
                  "the run of the old template failed as the template was made anew")

    stamp = prefix.stamp() or ""
    checks.expect(stamp.startswith("2 ") and EARLIER_WINE not in stamp and " wine-" in stamp,
                  "the template made anew has the stamp %r" % stamp)
    made_anew = file_states(prefix.path)
    old_inodes = {state[0] for state in before.values()}
    kept = [name for name, state in made_anew.items() if state[0] in old_inodes]
    checks.expect(not kept, "%d files of the old template are still in the new one, such as %s"
                  % (len(kept), kept[:3]))
    rewritten = changed(before, file_states(held))
    checks.expect(not rewritten, "%d of the old template's %d files changed, such as %s"
                  % (len(rewritten), len(before), rewritten[:3]))


def check_direct(args, checks):
    prefix = Prefix(args, "direct", template=False)
    printer_step = (args.printer_tool, os.path.join(args.root, "tests", "tools", "test-printer.ppd"))
    prefix.write_setup(*printer_step)
    kept_file = os.path.join(prefix.path, "drive_c", KEPT_FILE)
    status, _ = prefix.run_directly(
        [CMD, "/c", "%s add %s /v Kept /t REG_SZ /d yes /f && echo kept> C:\\%s" % (REG, KEY, KEPT_FILE)])
    made = prefix.stamp() or ""
    if not checks.expect(status == 0 and os.path.exists(kept_file),
                         "the direct prefix was not made, or not given its setting and file"):
        return
    checks.expect(made.startswith("2 ") and " wine-" in made, "the new prefix has the stamp %r" % made)

    def expect_kept(what):
        saved = prefix.user_registry()
        checks.expect(os.path.exists(kept_file), "%s: the file on C: is gone" % what)
        checks.expect(KEY_SAVED in saved and '"Kept"="yes"' in saved,
                      "%s: the registry setting is gone" % what)
        checks.expect(PRINTER in saved, "%s: the test printer is not the default printer" % what)

    def expect_run_in_place(what, **settings):
        """A program run in the prefix as by settings, which bring it up to date first."""
        timestamp = os.path.join(prefix.path, ".update-timestamp")
        with open(timestamp) as f:
            written = f.read()
        with open(timestamp, "w") as f:
            f.write("%d\n" % (int(written.split()[0]) - 86400))
        status, output = prefix.run_directly([REG, "query", KEY, "/v", "Kept"], **settings)
        checks.expect(status == 0 and "yes" in output,
                      "%s: the program run in the prefix did not end well with the setting" % what)
        with open(timestamp) as f:
            checks.expect(f.read() == written, "%s: Wine did not bring the prefix up to date" % what)
        expect_kept(what)

    # An update whose own step fails: said as a set-up's failure, said again at once, and the
    # prefix stays as it was.
    prefix.write_setup(CMD, "/c", "exit 3")
    named = "the prefix's own step (cmd.exe) failed (exit status 3)"
    expect_failure(checks, prefix.set_up(), "a failing update", [named], SET_UP_TIME)
    expect_failure(checks, prefix.set_up(), "the failing update said again", ["failed before", named], 15)
    expect_kept("after a failed update")
    checks.expect(prefix.stamp() == made, "a failed update changed the stamp to %r" % prefix.stamp())

    # Its step good again, a newer Wine: brought up to date in place.
    prefix.write_setup(*printer_step)
    expect_run_in_place("a newer Wine", TB_WINE_VERSION=NEWER_WINE)
    checks.expect((prefix.stamp() or "").endswith(" " + NEWER_WINE),
                  "after a newer Wine the stamp is %r" % prefix.stamp())

    # The stamp's form before Wine's version was in it: the settings' number and the step.
    with open(os.path.join(prefix.path, ".tallowbrook-ready"), "w") as f:
        f.write(" ".join(made.split()[:2]) + "\n")
    expect_run_in_place("a stamp of the earlier form")
    checks.expect(prefix.stamp() == made, "after a stamp of the earlier form the stamp is %r"
                  % prefix.stamp())

    # Where copies can exist, a caller that names no kind has a template made anew.
    os.makedirs(prefix.path + ".scratch")
    status, _, _ = prefix.set_up(TB_WINE_VERSION=EARLIER_WINE)
    checks.expect(status == 0 and (prefix.stamp() or "").endswith(" " + EARLIER_WINE),
                  "a prefix with copies was not set up for another Wine")
    checks.expect(not os.path.exists(kept_file) and KEY_SAVED not in prefix.user_registry(),
                  "a prefix with copies was brought up to date in place, not made anew")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--root", required=True)
    parser.add_argument("--tree", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--printer-tool", required=True, help="add_test_printer.exe of the tree")
    parser.add_argument("case", choices=["failures", "upgrade", "direct"])
    args = parser.parse_args()
    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(args.work)
    checks = Checks()
    try:
        {"failures": check_failures, "upgrade": check_upgrade, "direct": check_direct}[args.case](
            args, checks)
    finally:
        shutil.rmtree(args.work, ignore_errors=True)
    for problem in checks.problems:
        print("FAILED: " + problem)
    if not checks.problems:
        print("wine-prefix %s: every check passed" % args.case)
    return 1 if checks.problems else 0


if __name__ == "__main__":
    sys.exit(main())
