#!/usr/bin/env python3
"""Checks a student web site that the exchange tests wrote, as its students would meet it.

Usage: web_site_check.py SITE_FOLDER CLASS_FILE
       web_site_check.py --classes SITE_FOLDER CLASS_FILE...

SITE_FOLDER holds the site (robots.txt, style.css, the login page as index.htm, index.html
and default.html, the student pages); CLASS_FILE is the class it was written from.

1. The login page and every student page are valid HTML 4.01 Transitional (onsgmls).
2. The login page's script, run in node, names pages exactly as Python's hashlib does for
   the vectors of page_name_vectors.py and for every student of the class.
3. Each student with an ID code has a page under that name, and the site holds nothing else.
4. The site is served by Python's http.server on a loopback port chosen by the system and
   driven in headless Chromium (chromedriver through selenium): each student's name and ID
   typed into the login form reach that student's own page; a wrong ID, or the name with one
   letter changed, reach nothing. The browser is kept off every address but loopback.
With --classes the site is the multiple-class report's, of the class files in the order they
were exported (one may come twice): one folder per class, named by its subject in file-name
form ("class" for none) with "-2", "-3" for a name taken, each a whole site under the root's
salt; in the root, one index page per merged student (merge_fixtures.py's merge, which keeps
two students of one name with different IDs apart) with an ID. In Chromium each merged
student's name and ID reach their index page, a wrong ID nothing; the index lists exactly the
classes that list the student with that ID, in the report's order, each with the student's
own grade there (grade_reference.py) and a link that opens the student's own page in that
class, named by the class's own name and ID of the student. A class that lists the name
without that ID (another student, or one without an ID) is not on the page.
A missing node, Chromium, chromedriver or selenium fails the check.
"""
import contextlib
import functools
import html
import http.server
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import classfile  # noqa: E402
import merge_fixtures  # noqa: E402
import html_reports_check as reports  # noqa: E402
from grade_reference import Reference  # noqa: E402
import page_name_vectors as vectors  # noqa: E402

CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"
FIXED_FILES = {"robots.txt", "style.css", "index.htm", "index.html", "default.html"}


def page_name(salt, name, identifier):
    return vectors.page_name(salt, name, identifier)


def script_of(page):
    found = re.search(r'<script type="text/javascript">(.*?)</script>', page, re.S)
    return found.group(1) if found else None


def node_page_names(script, cases):
    """Page names computed by the login page's own script: cases of (salt, name, ID)."""
    node = shutil.which("node") or shutil.which("nodejs")
    if node is None:
        raise RuntimeError("node is not installed (Debian package nodejs)")
    program = script + "\nvar cases = %s;\nvar out = [];\n" % json.dumps(cases) + (
        "for (var i = 0; i < cases.length; i++) {\n"
        "  PageSalt = cases[i][0];\n"
        "  out.push(StudentPageName(cases[i][1], cases[i][2]));\n"
        "}\n"
        "console.log(JSON.stringify(out));\n")
    with tempfile.NamedTemporaryFile("w", suffix=".js", delete=False) as f:
        f.write(program)
    try:
        run = subprocess.run([node, f.name], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                             check=False)
    finally:
        os.unlink(f.name)
    if run.returncode != 0:
        raise RuntimeError("node failed: " + run.stderr.decode(errors="replace"))
    return json.loads(run.stdout)


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    requests = []

    def log_message(self, *args):
        pass

    def send_response(self, code, message=None):
        QuietHandler.requests.append((self.path, code))
        super().send_response(code, message)


def browser():
    try:
        from selenium import webdriver
        from selenium.webdriver.chrome.service import Service
    except ImportError:
        raise RuntimeError("selenium is not installed (Debian package python3-selenium)")
    for program in (CHROMIUM, CHROMEDRIVER):
        if not os.path.exists(program):
            raise RuntimeError("%s is missing (Debian packages chromium, chromium-driver)"
                               % program)
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    for flag in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                 "--no-first-run", "--no-default-browser-check", "--disable-extensions",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--disable-default-apps", "--disable-domain-reliability",
                 # Anything but loopback goes to a dead proxy and resolves to nothing.
                 "--proxy-server=http://127.0.0.1:9",
                 "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1"):
        options.add_argument(flag)
    return webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)


@contextlib.contextmanager
def served_in_browser(folder):
    """The site in folder served by http.server on a loopback port the system chooses, and a
    browser: (the driver, the site's address); both are closed afterwards."""
    handler = functools.partial(QuietHandler, directory=folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    try:
        driver = browser()
        try:
            yield driver, "http://127.0.0.1:%d" % server.server_address[1]
        finally:
            driver.quit()
    finally:
        server.shutdown()
        server.server_close()


def log_in(driver, base, name, identifier):
    """Types name and ID into the login page and submits; the path the browser asked for
    next and the status it got."""
    from selenium.webdriver.common.by import By
    from selenium.webdriver.support.ui import WebDriverWait
    driver.get(base + "/index.htm")
    start = len(QuietHandler.requests)
    driver.find_element(By.NAME, "username").send_keys(name)
    driver.find_element(By.NAME, "password").send_keys(identifier)
    driver.find_element(By.NAME, "grades").click()
    WebDriverWait(driver, 10).until(
        lambda d: any(path.endswith(".html") and path != "/index.html"
                      for path, _ in QuietHandler.requests[start:]))
    for path, code in QuietHandler.requests[start:]:
        if path.endswith(".html"):
            return path.lstrip("/"), code, driver.page_source
    return None, None, ""


def file_name_form(text):
    return "".join(c.lower() if c.isascii() and c.isalnum() else "-" for c in text)


def class_students(cls):
    students = []
    for record in cls["students"]:
        name = classfile.text_value(record["name"])
        if not name:
            break
        students.append((name, classfile.text_value(record["id"])))
    return students


def click_link(driver, href):
    """Clicks the link to href on the page shown; the status of that page and its source."""
    from selenium.webdriver.common.by import By
    from selenium.webdriver.support.ui import WebDriverWait
    start = len(QuietHandler.requests)
    driver.find_element(By.CSS_SELECTOR, 'a[href="%s"]' % href).click()
    WebDriverWait(driver, 10).until(
        lambda d: any(path.endswith(href) for path, _ in QuietHandler.requests[start:]))
    codes = [code for path, code in QuietHandler.requests[start:] if path.endswith(href)]
    return codes[0], driver.page_source


def has_page(identifier):
    return vectors.key(identifier, vectors.ID_CHARACTERS) != b""


def report_term(cls):
    """The report's term after merging cls last: its saved term, raised to the latest term in
    which one of its students has a grade above 0."""
    header = cls["header"]
    layout = header["lastTermIndex"]
    term = header["displayWord"] >> 8
    if term > layout:
        term = 0
    ref = Reference(reports.reference_class(cls))
    for s in range(len(class_students(cls))):
        for t in range(term + 1, layout + 1):
            if ref.term_grade(s, t) > 0:
                term = t
    return term


def percent_text(grade, flags):
    """The index's percent of a grade, as the class read last shows percents."""
    if grade < 0:
        return "--"
    if flags & reports.HIDE_PERCENTS:
        return ""
    if flags & reports.ROUND_PERCENTS:
        return "%d%%" % (grade // 10 + (1 if grade % 10 > 4 else 0))
    return "%d.%d%%" % (grade // 10, grade % 10)


INDEX_ROW = re.compile(r'<td width="180">\s*(?:<a href="([^"]+)">)?\s*(.*?)\s*(?:</a>\s*)?</td>'
                       r'\s*<td width="60" align="right">\s*(.*?)\s*</td>', re.S)


def index_rows(source):
    """(subject, link or None, percent) of each row of an index page as the browser has it."""
    return [(html.unescape(subject), html.unescape(link) if link else None,
             html.unescape(percent)) for link, subject, percent in INDEX_ROW.findall(source)]


def check_classes(folder, class_paths):
    problems = []
    program, missing = reports.validator()
    if program is None:
        return ["FAILED: " + missing]
    with open(os.path.join(folder, "index.htm"), "rb") as f:
        login = f.read()
    found = re.search(rb'var PageSalt = "([0-9a-f]{32})";', login)
    if found is None:
        return ["the root's login page holds no salt"]
    salt = found.group(1)
    merge = merge_fixtures.Merge()
    folders = []
    classes = []   # (class, [page or None of each student slot]) in the order read
    accepted = None
    read = []
    for path in class_paths:
        with open(path, "rb") as f:
            read.append(classfile.decode(f.read())[-1])
    merge.note(read)
    for cls in read:
        merged_before = merge.classes
        merge.add_class(cls)
        if merge.classes > merged_before:
            accepted = cls
        subject = merge_fixtures.value(cls["header"]["subject"])
        base = file_name_form(subject) or "class"
        name, number = base, 2
        while name in folders:
            name, number = "%s-%d" % (base, number), number + 1
        folders.append(name)
        sub = os.path.join(folder, name)
        expected = set(FIXED_FILES)
        pages = []
        for student, identifier in class_students(cls):
            page = page_name(salt, student, identifier) if has_page(identifier) else None
            if page:
                expected.add(page)
            pages.append(page)
        classes.append((cls, pages))
        present = set(os.listdir(sub)) if os.path.isdir(sub) else set()
        if present != expected:
            problems.append("%s holds %s, expected %s" % (name, sorted(present), sorted(expected)))
        with open(os.path.join(sub, "index.htm"), "rb") as f:
            if f.read() != login:
                problems.append("%s's login page is not the root's" % name)
        for page in sorted(expected & present):
            if page.endswith(".html") and page not in FIXED_FILES:
                messages = reports.validate(program, os.path.join(sub, page))
                if messages:
                    problems.append("%s/%s is not valid HTML 4.01 Transitional:\n%s"
                                    % (name, page, messages))
    merge.sort()
    term = report_term(accepted)
    flags = classes[-1][0]["header"]["displayWord"] & 0xFF
    grades = [Reference(reports.reference_class(cls)) for cls, _ in classes]
    indexes = {}
    for merged in merge.students:
        if has_page(merged["id"].encode("latin-1")):
            indexes[page_name(salt, merged["name"].encode("latin-1"),
                              merged["id"].encode("latin-1"))] = merged
    present = set(os.listdir(folder))
    if present != FIXED_FILES | set(folders) | set(indexes):
        problems.append("the root holds %s, expected %s" % (
            sorted(present), sorted(FIXED_FILES | set(folders) | set(indexes))))
    for page in sorted(set(indexes) & present):
        messages = reports.validate(program, os.path.join(folder, page))
        if messages:
            problems.append("%s is not valid HTML 4.01 Transitional:\n%s" % (page, messages))

    with served_in_browser(folder) as (driver, base):
        for index, merged in sorted(indexes.items()):
            name, identifier = merged["name"], merged["id"]
            path, code, source = log_in(driver, base, name, identifier)
            if path != index or code != 200:
                problems.append("%s with %s reached %s (%s), expected the index %s"
                                % (name, identifier, path, code, index))
                continue
            # Only the classes that list the student with this ID, each with his own grade
            # there and a link to his own page.
            rows = []
            for entry in merged["subjects"]:
                if entry["id"] != identifier:
                    continue
                page = classes[entry["class"]][1][entry["slot"]]
                rows.append((entry["subject"], page and folders[entry["class"]] + "/" + page,
                             percent_text(grades[entry["class"]].term_grade(entry["slot"], term),
                                          flags)))
            shown = index_rows(source)
            if shown != rows:
                problems.append("%s %s's index shows %s, expected %s" % (name, identifier, shown,
                                                                         rows))
                continue
            for entry in merged["subjects"]:
                page = classes[entry["class"]][1][entry["slot"]]
                if entry["id"] != identifier or not page:
                    continue
                link = folders[entry["class"]] + "/" + page
                class_name = class_students(classes[entry["class"]][0])[entry["slot"]][0]
                driver.get(base + "/" + index)
                code, shown_page = click_link(driver, link)
                if code != 200 or "Progress Report" not in shown_page or \
                        class_name.decode("latin-1").split(",")[0] not in shown_page:
                    problems.append("%s's %s link %s gave %s, not their page"
                                    % (name, entry["subject"], link, code))
            path, code, _ = log_in(driver, base, name, identifier + "9")
            if code != 404:
                problems.append("%s with a wrong ID reached %s (%s)" % (name, path, code))
    print("%d classes, %d index pages: %s" % (len(folders), len(indexes),
                                              "FAILED" if problems else "all reached"))
    return problems


def check_browser(folder, students):
    problems = []
    with served_in_browser(folder) as (driver, base):
        for name, identifier, page in students:
            path, code, source = log_in(driver, base, name, identifier)
            if path != page or code != 200:
                problems.append("%s with %s reached %s (%s), expected %s" % (
                    name, identifier, path, code, page))
            elif "Progress Report" not in source or name.split(",")[0] not in source:
                problems.append("%s's page is not their progress report" % name)
            for wrong_name, wrong_id in ((name, identifier + "9"),
                                         (name[:-1] + ("x" if name[-1] != "x" else "y"),
                                          identifier)):
                path, code, _ = log_in(driver, base, wrong_name, wrong_id)
                if code != 404:
                    problems.append("%s with %s reached %s (%s)" % (wrong_name, wrong_id,
                                                                    path, code))
    return problems


def main(argv):
    if len(argv) >= 4 and argv[1] == "--classes":
        try:
            problems = check_classes(argv[2], argv[3:])
        except RuntimeError as error:
            problems = [str(error)]
        for problem in problems:
            print(problem)
        return 1 if problems else 0
    if len(argv) != 3:
        print(__doc__)
        return 2
    folder, class_path = argv[1], argv[2]
    problems = []
    program, missing = reports.validator()
    if program is None:
        print("FAILED: " + missing)
        return 1
    with open(os.path.join(folder, "index.htm"), "rb") as f:
        login = f.read().decode("latin-1")
    salt_found = re.search(r'var PageSalt = "([0-9a-f]{32})";', login)
    script = script_of(login)
    if salt_found is None or script is None:
        print("FAILED: the login page holds no salt or no script")
        return 1
    salt = salt_found.group(1).encode()
    for other in ("index.html", "default.html"):
        with open(os.path.join(folder, other), "rb") as f:
            if f.read().decode("latin-1") != login:
                problems.append("%s differs from index.htm" % other)

    with open(class_path, "rb") as f:
        cls = classfile.decode(f.read())[-1]
    students = [(name, identifier, page_name(salt, name, identifier))
                for name, identifier in class_students(cls) if identifier]

    cases = [(s.decode(), n.decode("latin-1"), i.decode("latin-1"))
             for s in vectors.SALTS for n, i in vectors.STUDENTS]
    cases += [(salt.decode(), n.decode("latin-1"), i.decode("latin-1")) for n, i, _ in students]
    expected = [page_name(s.encode(), n.encode("latin-1"), i.encode("latin-1"))
                for s, n, i in cases]
    try:
        computed = node_page_names(script, cases)
    except RuntimeError as error:
        print("FAILED: %s" % error)
        return 1
    for case, got, want in zip(cases, computed, expected):
        if got != want:
            problems.append("the login script names %r %s, hashlib %s" % (case, got, want))

    pages = {page for _, _, page in students}
    present = set(os.listdir(folder))
    if present != FIXED_FILES | pages:
        problems.append("site files %s, expected %s" % (sorted(present),
                                                        sorted(FIXED_FILES | pages)))
    for page in sorted((FIXED_FILES | pages) & present):
        if page.endswith((".htm", ".html")):
            messages = reports.validate(program, os.path.join(folder, page))
            if messages:
                problems.append("%s is not valid HTML 4.01 Transitional:\n%s" % (page, messages))

    try:
        problems += check_browser(folder, [(n.decode("latin-1"), i.decode("latin-1"), p)
                                           for n, i, p in students])
    except RuntimeError as error:
        problems.append(str(error))
    for problem in problems:
        print(problem)
    print("%d students with pages: %s" % (len(students), "FAILED" if problems else "all reached"))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
