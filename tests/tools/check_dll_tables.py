#!/usr/bin/env python3
"""Checks a DLL's export and import tables, read with objdump -p.

The export table must hold exactly the names of the test's list (a C include file of
QUEL_EXPORT(name) lines, or of another macro); the .def file, when given, must declare the
same names and the public header, when given, the functions behind them (a .def line
"name = function@n" exports function under the name);
every imported DLL must be a Windows system DLL, so the library needs nothing shipped beside
it. Prints what differs and exits 1 on any difference.
"""
import argparse
import re
import subprocess
import sys

# DLLs every Windows installation has (the print spooler's is a .drv); the runtime and
# OpenSSL must be linked in.
SYSTEM_DLLS = {
    "advapi32.dll", "bcrypt.dll", "comctl32.dll", "comdlg32.dll", "crypt32.dll", "gdi32.dll",
    "kernel32.dll", "msvcrt.dll", "ole32.dll", "oleaut32.dll", "rpcrt4.dll", "secur32.dll",
    "shell32.dll", "shlwapi.dll", "user32.dll", "version.dll", "winhttp.dll", "wininet.dll",
    "winspool.drv", "ws2_32.dll", "wsock32.dll",
}


def table_names(objdump_text):
    """Exported names and imported DLLs of objdump -p output."""
    exports, imports = [], []
    in_names = False
    for line in objdump_text.splitlines():
        if line.startswith("[Ordinal/Name Pointer] Table"):
            in_names = True
            continue
        if in_names:
            match = re.match(r"\s+\[\s*\d+\]\s+(\S+)$", line)
            if match:
                exports.append(match.group(1))
                continue
            in_names = False
        match = re.match(r"\s+DLL Name:\s+(\S+)$", line)
        if match:
            imports.append(match.group(1))
    return exports, imports


def objdump_text(objdump, path):
    return subprocess.run([objdump, "-p", path], check=True, capture_output=True, text=True).stdout


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--objdump", required=True)
    parser.add_argument("--dll", required=True)
    parser.add_argument("--names", required=True, help="include file of QUEL_EXPORT(name) lines")
    parser.add_argument("--def", dest="def_file")
    parser.add_argument("--header")
    parser.add_argument("--count", type=int, required=True)
    parser.add_argument("--export-macro", default="QUEL_EXPORT")
    parser.add_argument("--call-macro", default="QUEL_CALL")
    parser.add_argument("--function-pattern", default=r"Quel\w+")
    args = parser.parse_args()

    with open(args.names, encoding="utf-8") as f:
        expected = re.findall(re.escape(args.export_macro) + r"\(([\w@]+)\)", f.read())
    exported, imported = table_names(objdump_text(args.objdump, args.dll))
    tables = [("the DLL's export table", exported)]
    functions = {}
    if args.def_file:
        with open(args.def_file, encoding="utf-8") as f:
            def_text = f.read()
        def_lines = re.findall(r"^\s+([\w@]+)(?:\s*=\s*([\w@]+))?\s*$", def_text.split("EXPORTS", 1)[1], re.M)
        tables.append((".def file", [name for name, _ in def_lines]))
        functions = {name: re.sub(r"@\d+$", "", function or name) for name, function in def_lines}
    if args.header:
        with open(args.header, encoding="utf-8") as f:
            header_text = f.read()
        declared = set(re.findall(r"\b" + re.escape(args.call_macro) + r"\s+(" + args.function_pattern + r")\s*\(",
                                  header_text))
        # a header function stands for the export name the .def file gives it
        declared_in_header = [name for name, function in functions.items() if function in declared]
        declared_in_header += sorted(declared - set(functions.values()))
        tables.append(("public header", declared_in_header))

    problems = []
    if len(expected) != args.count or len(set(expected)) != args.count:
        problems.append(f"the test list has {len(set(expected))} distinct names, not {args.count}")
    for what, names in tables:
        missing = sorted(set(expected) - set(names))
        extra = sorted(set(names) - set(expected))
        if missing:
            problems.append(f"{what} lacks: {' '.join(missing)}")
        if extra:
            problems.append(f"{what} has more: {' '.join(extra)}")
        if len(names) != len(set(names)):
            problems.append(f"{what} names a function twice")
    foreign = sorted(name for name in imported if name.lower() not in SYSTEM_DLLS)
    if foreign:
        problems.append(f"imports DLLs that are not system DLLs: {' '.join(foreign)}")
    if not imported:
        problems.append("no import table found")

    for problem in problems:
        print(problem)
    print(f"{len(exported)} exports, imports: {' '.join(imported)}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
