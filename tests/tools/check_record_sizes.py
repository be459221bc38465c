#!/usr/bin/env python3
"""Compiles again, with a tree's own compiler and flags, every source that asserts the size or
layout of a record, so that a run of the tests shows those asserts holding for that tree.

    check_record_sizes.py --root SOURCE_TREE --compile-commands FILE --pointer-size N

The asserts are the static_asserts of app/, mail/, upload/ and connector/ that name sizeof,
offsetof or a *_SIZE constant (those of the Windows records stand behind `sizeof(void*) != 4`
or `#ifndef _WIN64` and hold only in the 32-bit tree). A source file is compiled as the tree
compiles it, a header through a source of the tree that includes it, both with -fsyntax-only.
Two probes with the same flags show that the compiler makes N-byte pointers and that a false
static_assert fails there. Prints what failed and exits 1 on any failure.
"""
import argparse
import concurrent.futures
import json
import os
import re
import shlex
import subprocess
import sys

SOURCE_FOLDERS = ["app", "mail", "upload", "connector"]
ASSERT = re.compile(r"\bstatic_assert\s*\((.*?)\)\s*;", re.S)
SIZE_ASSERT = re.compile(r"\bsizeof\b|\boffsetof\b|\w_SIZE\b")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
# what a compile command adds to write files; a syntax-only run writes none
OUTPUT_OPTIONS = {"-o", "-MF", "-MT", "-MQ"}
OUTPUT_FLAGS = {"-c", "-MD", "-MMD"}


def size_asserts(root):
    """{relative path: number of size asserts} of the sources."""
    found = {}
    for folder in SOURCE_FOLDERS:
        for directory, _, names in os.walk(os.path.join(root, folder)):
            for name in sorted(names):
                if not name.endswith((".h", ".cpp", ".c")):
                    continue
                path = os.path.join(directory, name)
                with open(path, encoding="utf-8", errors="replace") as f:
                    count = sum(1 for m in ASSERT.finditer(f.read()) if SIZE_ASSERT.search(m.group(1)))
                if count:
                    found[os.path.relpath(path, root)] = count
    return found


def syntax_only(entry):
    """The entry's compiler arguments without its outputs and its source file."""
    words = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    args, skip = [], False
    for word in words:
        if skip:
            skip = False
        elif word in OUTPUT_OPTIONS:
            skip = True
        elif word not in OUTPUT_FLAGS and word != entry["file"]:
            args.append(word)
    return args + ["-fsyntax-only"]


def includes(path, header, root):
    """Whether the source at path includes header (a path under root) by name."""
    with open(path, encoding="utf-8", errors="replace") as f:
        named = INCLUDE.findall(f.read())
    here = os.path.relpath(os.path.dirname(path), root)
    return any(os.path.normpath(n) == header or os.path.normpath(os.path.join(here, n)) == header
               for n in named)


def compile_units(root, asserting, entries):
    """(asserting file, compile entry) for each asserting file the tree compiles, and the
    asserting files it compiles in no unit."""
    by_file = {os.path.relpath(e["source"], root): e for e in entries}
    units, unused = [], []
    for path in sorted(asserting):
        if path in by_file:
            units.append((path, by_file[path]))
            continue
        users = [by_file[s] for s in sorted(by_file)
                 if not path.endswith((".cpp", ".c")) and includes(by_file[s]["source"], path, root)]
        if users:
            units.append((path, users[0]))
        else:
            unused.append(path)
    return units, unused


def run(args, directory, stdin=None):
    done = subprocess.run(args, cwd=directory, input=stdin, capture_output=True, text=True)
    return done.returncode, done.stdout + done.stderr


def probes(entry, pointer_size):
    """Problems of the two probes compiled with the flags of entry."""
    args = syntax_only(entry) + ["-x", "c++", "-"]
    problems = []
    code, output = run(args, entry["directory"],
                       "static_assert(sizeof(void*) == %d, \"pointer size\");\n" % pointer_size)
    if code != 0:
        problems.append("the compiler does not make %d-byte pointers:\n%s" % (pointer_size, output))
    code, _ = run(args, entry["directory"], "static_assert(sizeof(char) == 2, \"false\");\n")
    if code == 0:
        problems.append("a false static_assert compiled without an error")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--root", required=True)
    parser.add_argument("--compile-commands", required=True)
    parser.add_argument("--pointer-size", type=int, required=True)
    args = parser.parse_args()
    root = os.path.realpath(args.root)
    with open(args.compile_commands, encoding="utf-8") as f:
        entries = json.load(f)
    for entry in entries:
        entry["source"] = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
    # the sources of the source tree: a tree built only as far as its static checks read it
    # has not written its generated ones
    binary = os.path.dirname(os.path.realpath(args.compile_commands))
    entries = [e for e in entries
               if e["source"].startswith(root + os.sep) and not e["source"].startswith(binary + os.sep)]
    asserting = size_asserts(root)
    units, unused = compile_units(root, asserting, entries)

    problems = [] if not units else probes(units[0][1], args.pointer_size)
    if not units:
        problems.append("no source asserting a record size is compiled in this tree")
    with concurrent.futures.ThreadPoolExecutor(max_workers=3) as pool:
        results = pool.map(lambda unit: run(syntax_only(unit[1]) + [unit[1]["file"]], unit[1]["directory"]), units)
        for (path, entry), (code, output) in zip(units, results):
            if code != 0:
                problems.append("%s (compiled as %s):\n%s" % (
                    path, os.path.relpath(entry["source"], root), output))
    for path in unused:
        print("%s: not compiled in this tree" % path)
    for problem in problems:
        print(problem)
    if problems:
        return 1
    checked = sum(asserting[path] for path, _ in units)
    print("%d size asserts in %d files hold for %d-byte pointers" % (checked, len(units), args.pointer_size))
    return 0


if __name__ == "__main__":
    sys.exit(main())
