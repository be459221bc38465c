#!/usr/bin/env python3
"""Checks that the program's and the mail library's includes and library links run one way.

    check_layering.py --root SOURCE_TREE [--cc C_COMPILER]
    check_layering.py --self-test [--cc C_COMPILER]

Rules, each reported with the file and line that breaks it:
  windows     Windows headers only in *_win32 files of the portable modules (app/model,
              app/reports, app/exchange, mail/core).
  app-order   app/ includes run ui -> exchange -> reports -> drawing -> model; the window's
              base layer (app/window_base: its narrow header, the dialog helpers and the
              seams) stands beside the drawing layer, and the two take nothing of each other.
              Nothing but app/ui includes app/ui.
  mail-app    nothing under mail/ includes anything of app/.
  app-mail    app/ includes of the mail library only mail/api/quelto.h.
  mail-order  mail/ includes run api -> transport -> core; core and transport take of
              mail/api only the public C headers beside quelto.h.
  quelto      quelto.h and its public C headers include nothing of the repository but each
              other, by bare name, and compile alone in an empty folder (with --cc).
  links       the libraries of app/ and mail/ (their CMakeLists) link without a cycle,
              never to a library above their own nor to one beside it.
The self-test writes a small tree that breaks every rule once and expects each report.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')

WINDOWS_HEADERS = {
    "windows.h", "winsock2.h", "ws2tcpip.h", "commctrl.h", "commdlg.h", "cderr.h", "dlgs.h",
    "shellapi.h", "shlobj.h", "shlwapi.h", "objbase.h", "wincrypt.h", "winspool.h",
    "winreg.h", "winuser.h", "wingdi.h", "winbase.h", "mmsystem.h", "wininet.h",
}
PORTABLE_MODULES = ["app/model", "app/reports", "app/exchange", "mail/core"]

# The program's modules from the bottom up; a module includes its own and lower ones, never
# another module of its own rank.
APP_RANK = {"app/model": 0, "app/drawing": 1, "app/window_base": 1, "app/reports": 2,
            "app/exchange": 3, "app/ui": 4}
MAIL_RANK = {"mail/core": 0, "mail/transport": 1, "mail/api": 2}
QUELTO = "mail/api/quelto.h"

# Libraries from the bottom up, the program's (tb_) and the mail library's (quelto) each on a
# ladder of their own; a library links lower ones only.
LIBRARY_RANK = {
    "tb_model": 0, "tb_drawing": 1, "tb_window_base": 1, "tb_reports": 2, "tb_exchange": 3,
    "tb_ui": 4,
    "quelto_core": 0, "quelto_transport": 1, "quelto_api": 2, "quelto": 3,
}


def source_files(root, top):
    for folder, _, names in os.walk(os.path.join(root, top)):
        for name in sorted(names):
            if name.endswith((".h", ".hpp", ".cpp", ".c")):
                path = os.path.join(folder, name)
                yield os.path.relpath(path, root).replace(os.sep, "/")


def includes(root, path):
    """(line number, '<' or '"', included name) of each include of the file."""
    found = []
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
        in_comment = False
        for number, line in enumerate(f, 1):
            if in_comment:
                if "*/" in line:
                    in_comment = False
                continue
            if line.lstrip().startswith("/*") and "*/" not in line:
                in_comment = True
                continue
            match = INCLUDE.match(line)
            if match:
                found.append((number, match.group(1), match.group(2)))
    return found


def module_of(path, ranks):
    for module in ranks:
        if path == module or path.startswith(module + "/"):
            return module
    return None


def is_win32_file(path):
    stem = os.path.splitext(os.path.basename(path))[0]
    return stem.endswith("_win32")


def public_headers(root):
    """The public C headers quelto.h includes by bare name, beside it in mail/api."""
    names = []
    for _, kind, name in includes(root, QUELTO):
        if kind == '"' and "/" not in name:
            names.append("mail/api/" + name)
    return names


def check_includes(root):
    problems = []
    public = set(public_headers(root))
    for top in ("app", "mail"):
        for path in source_files(root, top):
            app_module = module_of(path, APP_RANK)
            mail_module = module_of(path, MAIL_RANK)
            portable = module_of(path, {m: 0 for m in PORTABLE_MODULES})
            for number, kind, name in includes(root, path):
                where = "%s:%d: %s" % (path, number, name)
                base = os.path.basename(name).lower()
                if kind == "<" and portable and base in WINDOWS_HEADERS and \
                        not is_win32_file(path):
                    problems.append("windows: %s in a portable file without _win32" % where)
                if kind != '"':
                    continue
                if top == "mail" and name.startswith("app/"):
                    problems.append("mail-app: %s" % where)
                if top == "app" and name.startswith("mail/") and name != QUELTO:
                    problems.append("app-mail: %s" % where)
                if app_module and name.startswith("app/"):
                    target = module_of(name, APP_RANK)
                    if target is not None and APP_RANK[target] > APP_RANK[app_module]:
                        problems.append("app-order: %s includes %s above %s" %
                                        (where, target, app_module))
                    elif target is not None and target != app_module and \
                            APP_RANK[target] == APP_RANK[app_module]:
                        problems.append("app-order: %s includes %s beside %s" %
                                        (where, target, app_module))
                    if name.startswith("app/resources/") and \
                            APP_RANK[app_module] < APP_RANK["app/reports"]:
                        problems.append("app-order: %s: resources above %s" %
                                        (where, app_module))
                if mail_module and name.startswith("mail/"):
                    target = module_of(name, MAIL_RANK)
                    if target is not None and MAIL_RANK[target] > MAIL_RANK[mail_module] and \
                            name not in public:
                        problems.append("mail-order: %s includes %s above %s" %
                                        (where, target, mail_module))
    return problems


def check_quelto(root, cc):
    problems = []
    headers = [QUELTO] + public_headers(root)
    names = {os.path.basename(h) for h in headers}
    for header in headers:
        if not os.path.isfile(os.path.join(root, header)):
            problems.append("quelto: %s is missing" % header)
            continue
        for number, kind, name in includes(root, header):
            if kind == '"' and name not in names:
                problems.append("quelto: %s:%d: %s is no public header beside it" %
                                (header, number, name))
    if cc and not problems:
        with tempfile.TemporaryDirectory() as folder:
            for header in headers:
                shutil.copy(os.path.join(root, header), folder)
            probe = os.path.join(folder, "probe.c")
            with open(probe, "w") as f:
                f.write('#include "quelto.h"\nint main(void) { return QUEL_OK; }\n')
            run = subprocess.run([cc, "-fsyntax-only", "-std=c99", probe],
                                 capture_output=True, text=True, cwd=folder)
            if run.returncode != 0:
                problems.append("quelto: quelto.h does not compile alone:\n" + run.stderr)
    return problems


def cmake_libraries(root):
    """{library: set of libraries it links} from the add_library and target_link_libraries
    calls of the CMakeLists under app/ and mail/."""
    links = {}
    call = re.compile(r'\b(add_library|target_link_libraries)\s*\(([^)]*)\)', re.S)
    for top in ("app", "mail"):
        for folder, _, names in os.walk(os.path.join(root, top)):
            if "CMakeLists.txt" not in names:
                continue
            with open(os.path.join(folder, "CMakeLists.txt")) as f:
                text = re.sub(r'#[^\n]*', '', f.read())
            for kind, body in call.findall(text):
                words = body.split()
                if not words:
                    continue
                links.setdefault(words[0], set())
                if kind == "target_link_libraries":
                    for word in words[1:]:
                        match = re.search(r'([A-Za-z_][A-Za-z0-9_]*)>?$', word.strip('"'))
                        if match:
                            links[words[0]].add(match.group(1))
    for library in links:
        links[library] &= set(links)
    return links


def ladder(library):
    return library.split("_")[0]


def check_links(root):
    problems = []
    links = cmake_libraries(root)
    for library in LIBRARY_RANK:
        if library not in links:
            problems.append("links: %s is not defined under app/ or mail/" % library)
    for library, linked in sorted(links.items()):
        for other in sorted(linked):
            if library in LIBRARY_RANK and other in LIBRARY_RANK and other != library:
                if LIBRARY_RANK[other] > LIBRARY_RANK[library]:
                    problems.append("links: %s links %s, which stands above it" %
                                    (library, other))
                elif LIBRARY_RANK[other] == LIBRARY_RANK[library] and \
                        ladder(other) == ladder(library):
                    problems.append("links: %s links %s, which stands beside it" %
                                    (library, other))
    # A cycle: depth-first search for an edge back into the path.
    state = {}

    def visit(library, path):
        state[library] = "open"
        for other in sorted(links[library]):
            if state.get(other) == "open":
                cycle = path[path.index(other):] + [other]
                problems.append("links: cycle " + " -> ".join(cycle))
            elif other not in state:
                visit(other, path + [other])
        state[library] = "done"

    for library in sorted(links):
        if library not in state:
            visit(library, [library])
    return problems


def check(root, cc):
    return check_includes(root) + check_quelto(root, cc) + check_links(root)


# The self-test's tree: each file breaks the rule named by its first comment.
BROKEN_TREE = {
    "app/model/clock.cpp": "#include <windows.h>\n",
    "app/model/grades.cpp": '#include "app/reports/report_stats.h"\n',
    "app/reports/report_stats.h": "",
    "app/reports/painter_win32.cpp": '#include "app/ui/main_window.h"\n',
    "app/exchange/import_dialog_win32.cpp": '#include "app/ui/dialog_helpers.h"\n',
    "app/ui/main_window.h": "",
    "app/ui/dialog_helpers.h": "",
    "app/window_base/window_services.h": '#include "app/ui/main_window.h"\n',
    "app/drawing/lines.cpp": '#include "app/window_base/window_services.h"\n',
    "app/exchange/mailer.cpp": '#include "mail/core/message.h"\n',
    "mail/core/message.h": "",
    "mail/core/parser.cpp": '#include "mail/transport/connection.h"\n',
    "mail/transport/connection.h": '#include "app/model/clock.h"\n',
    "mail/api/quelto.h": '#include "quelto_results.h"\n#include "mail/core/message.h"\n',
    "mail/api/quelto_results.h": "enum QuelResultCode { QUEL_OK = 0 };\n",
    "app/CMakeLists.txt": "add_library(tb_model a.cpp)\nadd_library(tb_drawing b.cpp)\n"
                          "add_library(tb_window_base c.cpp)\nadd_library(tb_reports d.cpp)\n"
                          "add_library(tb_exchange e.cpp)\nadd_library(tb_ui f.cpp)\n"
                          "target_link_libraries(tb_drawing PUBLIC tb_window_base)\n"
                          "target_link_libraries(tb_reports PUBLIC tb_ui)\n"
                          "target_link_libraries(tb_ui PUBLIC tb_reports)\n",
    "mail/CMakeLists.txt": "add_library(quelto_core a.cpp)\nadd_library(quelto_transport b.cpp)\n"
                           "add_library(quelto_api c.cpp)\nadd_library(quelto SHARED d.def)\n",
}
EXPECTED_REPORTS = [
    "windows: app/model/clock.cpp:1",
    "app-order: app/model/grades.cpp:1",
    "app-order: app/reports/painter_win32.cpp:1",
    "app-order: app/exchange/import_dialog_win32.cpp:1",
    "app-order: app/window_base/window_services.h:1",
    "app-order: app/drawing/lines.cpp:1",
    "app-mail: app/exchange/mailer.cpp:1",
    "mail-order: mail/core/parser.cpp:1",
    "mail-app: mail/transport/connection.h:1",
    "quelto: mail/api/quelto.h:2",
    "links: tb_drawing links tb_window_base",
    "links: tb_reports links tb_ui",
    "links: cycle",
]


def self_test(cc):
    with tempfile.TemporaryDirectory() as root:
        for path, text in BROKEN_TREE.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w") as f:
                f.write(text)
        problems = check(root, cc)
    missing = [e for e in EXPECTED_REPORTS if not any(p.startswith(e) for p in problems)]
    for expected in missing:
        print("self-test: no report starting %r among:" % expected)
    if missing:
        print("\n".join(problems))
        return 1
    print("self-test: each of the %d broken rules was reported" % len(EXPECTED_REPORTS))
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--root")
    parser.add_argument("--cc")
    parser.add_argument("--self-test", action="store_true")
    args = parser.parse_args()
    if args.self_test:
        return self_test(args.cc)
    if not args.root:
        parser.error("--root is required")
    problems = check(args.root, args.cc)
    for problem in problems:
        print(problem)
    if problems:
        print("%d layering problems" % len(problems))
        return 1
    print("layering holds")
    return 0


if __name__ == "__main__":
    sys.exit(main())
