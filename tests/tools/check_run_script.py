#!/usr/bin/env python3
"""Runs scripts/run as on a machine without a display, on a built Windows tree, and checks
what it says and the screenshots it saves.

    check_run_script.py --root SOURCE_TREE --build BUILD_FOLDER --tree win32|win64 --prefix PREFIX
                        --work DIR

Cases:
  - no class file, the tree chosen by TB_WINDOWS_TREES naming it alone (not TB_RUN_TREE): the
    run says it runs that tree's program (and, for the 64-bit tree, that TB_WINDOWS_TREES
    leaves out the 32-bit one), the main window "Untitled - Tallowbrook" is up, and the
    screenshot saved;
  - a class whose saved term lies behind today's (the fixture algebra_period2.tbk with its
    school year moved by whole weeks so that today falls in its 2nd Quarter; saved in the
    1st): the program asks "Move into 2nd Quarter?" before its main window shows, the run
    names that question among the windows up and saves the screen with it, then answers No;
  - that class with TB_RUN_VIEWS=gradebook: the question is answered No before the view is
    chosen, and the gradebook's screenshot is saved.
The class file is never changed: a No keeps its saved term. Wine loaded its own faces in the
run's prefix (Marlett draws the caption buttons, Tahoma the captions and dialogs; without them
the buttons show digits). Exits 1 on any failure.
"""
import argparse
import datetime
import os
import shutil
import struct
import subprocess
import sys
import time
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import classfile  # noqa: E402

SCREEN = (1280, 1024)
FONTS_KEY = r"HKLM\Software\Microsoft\Windows NT\CurrentVersion\Fonts"
WINE_FACES = ["Marlett (TrueType)", "Tahoma (TrueType)"]
DAY = 86400
QUESTION = "Move into 2nd Quarter?"


def today_noon():
    """Today at 12:00 as the program's dates count it: local seconds since 1904."""
    return (datetime.date.today() - datetime.date(1904, 1, 1)).days * DAY + DAY // 2


def class_behind_today(fixture, path):
    """The fixture with its term and assignment dates moved by whole weeks (the school week
    stays) so that today lies in the middle of its second term; its saved term is the first."""
    version, _, cls = classfile.decode(open(fixture, "rb").read())
    assert cls["header"]["displayWord"] >> 8 == 0, "the fixture is saved in its first term"
    terms = cls["termDates"]
    middle = (terms[2] + terms[3]) // 2
    shift = round((today_noon() - middle) / (7 * DAY)) * 7 * DAY
    cls["termDates"] = [d + shift if d else 0 for d in terms]
    cls["assignmentDates"] = [[d + shift if d else 0 for d in term] for term in cls["assignmentDates"]]
    assert cls["termDates"][2] <= today_noon() <= cls["termDates"][3]
    with open(path, "wb") as f:
        f.write(classfile.encode(cls, version))


def png_pixels(path):
    """(width, height, rows of RGB bytes) of an 8-bit RGB PNG without row filters, as
    scripts/xwd_to_png.py writes it."""
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "no PNG signature"
    position, idat, header = 8, b"", None
    while position < len(data):
        length, kind = struct.unpack(">I4s", data[position:position + 8])
        body = data[position + 8:position + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        position += 12 + length
    width, height, depth, colour, _, _, _ = header
    assert (depth, colour) == (8, 2), "not 8-bit RGB"
    raw = zlib.decompress(idat)
    stride = 1 + width * 3
    return width, height, [raw[y * stride + 1:(y + 1) * stride] for y in range(height)]


def check_screenshot(path, started, problems, what):
    if not os.path.exists(path) or os.path.getmtime(path) < started:
        problems.append(f"{what}: no new screenshot {path}")
        return None
    width, height, rows = png_pixels(path)
    if (width, height) != SCREEN:
        problems.append(f"{what}: the screenshot is {width}x{height}, not the screen's {SCREEN[0]}x{SCREEN[1]}")
    colours = {row[x:x + 3] for row in rows[::16] for x in range(0, len(row), 48)}
    if len(colours) < 3:
        problems.append(f"{what}: the screenshot shows {len(colours)} colours: nothing drawn")
    return rows


def run_script(args, env_extra, class_path=None):
    """scripts/run on the tree TB_RUN_TREE names, unless env_extra names it in
    TB_WINDOWS_TREES."""
    env = dict(os.environ)
    for name in ("DISPLAY", "TB_RUN_VIEWS", "TB_WINDOWS_TREES"):
        env.pop(name, None)
    if "TB_WINDOWS_TREES" not in env_extra:
        env["TB_RUN_TREE"] = args.tree
    env.update(TB_BUILD_DIR=args.build, TB_RUN_NO_BUILD="1", **env_extra)
    command = ["bash", os.path.join(args.root, "scripts", "run")] + ([class_path] if class_path else [])
    done = subprocess.run(command, env=env, capture_output=True, text=True, timeout=600)
    output = done.stdout + done.stderr
    print(f"--- scripts/run {' '.join(command[2:])} {env_extra or ''}\n{output}")
    return done.returncode, output.splitlines()


def expect_lines(lines, wanted, problems, what):
    for line in wanted:
        if line not in lines:
            problems.append(f"{what}: no line {line!r}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--root", required=True)
    parser.add_argument("--build", required=True)
    parser.add_argument("--tree", required=True, choices=["win32", "win64"])
    parser.add_argument("--prefix", required=True, help="the Wine prefix scripts/run uses for the tree")
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(args.work)
    behind = os.path.join(args.work, "term_behind_today.tbk")
    class_behind_today(os.path.join(args.root, "tests", "fixtures", "algebra_period2.tbk"), behind)
    saved = open(behind, "rb").read()
    screenshot = os.path.join(args.build, "screenshot.png")
    problems = []

    started = time.time()
    code, lines = run_script(args, {"TB_WINDOWS_TREES": args.tree})
    if code != 0:
        problems.append(f"no class: scripts/run ended with {code}")
    program = os.path.join(os.path.dirname(args.prefix), "app", "Tallowbrook.exe")
    chosen = [f"run: the {args.tree} program ({program})"]
    if args.tree == "win64":
        chosen.insert(0, "run: TB_WINDOWS_TREES leaves out the 32-bit tree: running the 64-bit program")
    expect_lines(lines, chosen + ["run: window up: Untitled - Tallowbrook (the main window)"],
                 problems, "no class")
    main_window = check_screenshot(screenshot, started, problems, "no class")

    started = time.time()
    code, lines = run_script(args, {}, behind)
    if code != 0:
        problems.append(f"class behind today: scripts/run ended with {code}")
    expect_lines(lines, [f"run: window up: {QUESTION} (a dialog)", f'run: answered No to "{QUESTION}"'],
                 problems, "class behind today")
    if any(line.startswith("run: window up:") and "main window" in line for line in lines):
        problems.append("class behind today: the main window was up before the question was answered")
    question = check_screenshot(screenshot, started, problems, "class behind today")
    if question is not None and question == main_window:
        problems.append("class behind today: the screenshot is the same as the one without a class")

    started = time.time()
    code, lines = run_script(args, {"TB_RUN_VIEWS": "gradebook"}, behind)
    if code != 0:
        problems.append(f"views: scripts/run ended with {code}")
    answered = f'run: answered No to "{QUESTION}"'
    expect_lines(lines, [answered], problems, "views")
    check_screenshot(os.path.join(args.build, "screenshot-gradebook.png"), started, problems, "views")

    if open(behind, "rb").read() != saved:
        problems.append("the class file was changed")
    env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
    fonts = subprocess.run(["bash", os.path.join(args.root, "scripts", "wine-run"), args.tree, args.prefix,
                            "reg", "query", FONTS_KEY], env=env, capture_output=True, text=True).stdout
    for face in WINE_FACES:
        if face not in fonts:
            problems.append(f"Wine has no {face} in the run's prefix")
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
