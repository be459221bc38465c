#!/usr/bin/env python3
"""Checks the headers and import tables of a Windows tree's programs and libraries.

    check_pe_headers.py --objdump OBJDUMP --machine i386|x86-64 [--shipped DLL]... FILE...
    check_pe_headers.py --self-test --objdump OBJDUMP --machine i386|x86-64 PROGRAM

Each FILE must be a PE image for the machine (PE32 for i386, PE32+ for x86-64); a program
(.exe) an executable for the Windows GUI subsystem, so it opens no console; a library (.dll)
a DLL image for a Win32 subsystem (GUI or console: the loader does not look at a DLL's). The
headers are read here byte by byte; the import table through objdump -p. Every DLL a file imports must be a Windows system DLL or one of the
--shipped libraries that go beside the program. Prints what differs and exits 1 on any
difference.

The self-test writes copies of PROGRAM with the machine type, the subsystem and an imported
DLL's name changed in turn and expects each to be reported.
"""
import argparse
import os
import shutil
import struct
import subprocess
import sys
import tempfile

from check_dll_tables import SYSTEM_DLLS, table_names, objdump_text

MACHINES = {"i386": (0x014C, 0x10B, "PE32"), "x86-64": (0x8664, 0x20B, "PE32+")}
SUBSYSTEM_WINDOWS_GUI = 2
SUBSYSTEM_WINDOWS_CONSOLE = 3
FILE_EXECUTABLE_IMAGE = 0x0002
FILE_DLL = 0x2000


def header_fields(data):
    """(machine, characteristics, optional-header magic, subsystem), or a text saying why the
    bytes are no PE image. The subsystem lies at the same offset in PE32 and PE32+."""
    if len(data) < 0x40 or data[:2] != b"MZ":
        return "no MZ header"
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if pe + 24 + 70 > len(data) or data[pe:pe + 4] != b"PE\0\0":
        return "no PE signature"
    machine, = struct.unpack_from("<H", data, pe + 4)
    characteristics, = struct.unpack_from("<H", data, pe + 22)
    magic, = struct.unpack_from("<H", data, pe + 24)
    subsystem, = struct.unpack_from("<H", data, pe + 24 + 68)
    return machine, characteristics, magic, subsystem


def check_file(path, machine_name, shipped, objdump):
    name = os.path.basename(path)
    with open(path, "rb") as f:
        fields = header_fields(f.read())
    if isinstance(fields, str):
        return [f"{name}: {fields}"]
    machine, characteristics, magic, subsystem = fields
    want_machine, want_magic, format_name = MACHINES[machine_name]
    is_library = name.lower().endswith(".dll")
    problems = []
    if machine != want_machine:
        problems.append(f"{name}: machine 0x{machine:04x}, not {machine_name} (0x{want_machine:04x})")
    if magic != want_magic:
        problems.append(f"{name}: optional header 0x{magic:03x}, not {format_name} (0x{want_magic:03x})")
    if is_library and subsystem not in (SUBSYSTEM_WINDOWS_GUI, SUBSYSTEM_WINDOWS_CONSOLE):
        problems.append(f"{name}: subsystem {subsystem}, not a Win32 one (GUI {SUBSYSTEM_WINDOWS_GUI} "
                        f"or console {SUBSYSTEM_WINDOWS_CONSOLE})")
    if not is_library and subsystem != SUBSYSTEM_WINDOWS_GUI:
        problems.append(f"{name}: subsystem {subsystem}, not the Windows GUI ({SUBSYSTEM_WINDOWS_GUI})")
    if not characteristics & FILE_EXECUTABLE_IMAGE:
        problems.append(f"{name}: not marked as an executable image")
    if bool(characteristics & FILE_DLL) != is_library:
        problems.append(f"{name}: {'not ' if is_library else ''}marked as a DLL")
    try:
        _, imported = table_names(objdump_text(objdump, path))
    except subprocess.CalledProcessError as error:
        return problems + [f"{name}: objdump cannot read it: {error.stderr.strip()}"]
    allowed = SYSTEM_DLLS | {dll.lower() for dll in shipped}
    foreign = sorted(dll for dll in imported if dll.lower() not in allowed)
    if foreign:
        problems.append(f"{name}: imports DLLs that Windows does not have: {' '.join(foreign)}")
    if not imported:
        problems.append(f"{name}: no import table found")
    return problems


def check(files, machine_name, shipped, objdump):
    problems = []
    for path in files:
        problems += check_file(path, machine_name, shipped, objdump)
    return problems


def mutated_copies(data, machine_name, imported):
    """(what the check must report, bytes) for each broken copy of a good image."""
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    other_machine = next(m for n, (m, _, _) in MACHINES.items() if n != machine_name)
    machine = bytearray(data)
    struct.pack_into("<H", machine, pe + 4, other_machine)
    console = bytearray(data)
    struct.pack_into("<H", console, pe + 24 + 68, 3)
    # the import directory names its DLLs by zero-terminated strings; one renamed in place
    dll = imported[0].encode()
    renamed = dll[:-5] + (b"X" if dll[-5:-4] != b"X" else b"Y") + dll[-4:]
    foreign = data.replace(dll + b"\0", renamed + b"\0")
    return [("machine 0x", bytes(machine)), ("subsystem 3", bytes(console)),
            ("imports DLLs that Windows does not have: " + renamed.decode(), foreign)]


def self_test(program, machine_name, objdump):
    with open(program, "rb") as f:
        data = f.read()
    good = check_file(program, machine_name, [], objdump)
    _, imported = table_names(objdump_text(objdump, program))
    system_imports = [dll for dll in imported if dll.lower() in SYSTEM_DLLS]
    if not system_imports:
        print(f"self-test: {program} imports no system DLL to rename")
        return 1
    failures = 0
    with tempfile.TemporaryDirectory() as work:
        for expected, broken in mutated_copies(data, machine_name, system_imports):
            path = os.path.join(work, os.path.basename(program))
            with open(path, "wb") as f:
                f.write(broken)
            reports = [p for p in check_file(path, machine_name, [], objdump) if p not in good]
            if not any(expected in report for report in reports):
                print(f"self-test: no report with {expected!r} among: {reports}")
                failures += 1
    if failures:
        return 1
    print("self-test: a changed machine type, subsystem and imported DLL were each reported")
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--objdump", required=True)
    parser.add_argument("--machine", required=True, choices=sorted(MACHINES))
    parser.add_argument("--shipped", action="append", default=[], help="a library shipped beside the program")
    parser.add_argument("--self-test", action="store_true")
    parser.add_argument("files", nargs="+")
    args = parser.parse_args()
    if shutil.which(args.objdump) is None:
        parser.error(f"no objdump at {args.objdump}")
    if args.self_test:
        return self_test(args.files[0], args.machine, args.objdump)
    problems = check(args.files, args.machine, args.shipped, args.objdump)
    for problem in problems:
        print(problem)
    if problems:
        return 1
    print(f"{len(args.files)} {MACHINES[args.machine][2]} images for {args.machine}, importing system DLLs"
          f"{' and the shipped libraries' if args.shipped else ''} only")
    return 0


if __name__ == "__main__":
    sys.exit(main())
