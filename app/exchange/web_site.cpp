/*
 * Writes the fixed files of one class's student web site into the folder of gExportPath and checks
 * that folder beforehand. WriteWebSiteFiles drives the write: PrepareWebSiteSalt fills
 * gStudentPageSalt, either from the login page already in the folder (read back by ReadFolderSalt
 * and FindLoginPageSalt) or by drawing a new one, and then refuses a class whose page names clash;
 * WriteWebSiteFixedFiles writes the robots file, the style sheet and the login page under three
 * names; then each student's page is written. The login page is a printf form into which
 * MakeLoginPage puts the salt, and FindLoginPageSalt finds the salt again by the text that
 * precedes it in that form. ConfirmWebSiteFolder and the warning about students without a page are
 * separate calls made before any writing.
 */
#include "app/exchange/web_site.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "app/exchange/export_platform.h"
#include "app/exchange/export_writer.h"
#include "app/exchange/multi_class_web.h"
#include "app/exchange/page_names.h"
#include "app/exchange/report_file.h"
#include "app/model/class_tables.h"

// Asks every crawler that honours robots.txt to stay out of the whole site, alongside the noindex
// meta tag of the login page.
const char ROBOTS_TEXT[] = "User-agent: *\r\nDisallow: /\r\n";
const char STYLE_SHEET_TEXT[] =
    "body {font-family: \"Verdana\", \"Arial\", \"Helvetica\", sans-serif; font-size: small}\r\n"
    "th   {color: #000000; background-color:#EEEEEE}\r\n";

const char WEB_EXPORT_TITLE[] = "Export to Web";
const char PAGE_NAME_CLASH_MESSAGE[] =
    "The web site was not written: the students \"%s\" and \"%s\" would share one web page. "
    "Change the name or ID code of one of them, then export again.";
const char WEB_SITE_TITLE[] = "Export to Web Site";
const char NO_ID_FOR_WEB[] =
    "One or more students in this class do not have an ID. They will not be included in any web "
    "pages created for this class.";
const char NO_PAGE_FOR_ID[] =
    "The ID codes of these students hold none of the characters a web page is named by (the "
    "letters A to Z, digits, blanks, commas, hyphens and periods), so they will get no page of "
    "their own in a web site of this class:";
const char NO_ID_IN_CLASSES_FOR_WEB[] =
    "One or more students in these classes do not have an ID. They will not be included in any "
    "web pages created for these classes.";
const char NO_PAGE_FOR_ID_IN_CLASSES[] =
    "The ID codes of these students hold none of the characters a web page is named by (the "
    "letters A to Z, digits, blanks, commas, hyphens and periods), so they will get no page of "
    "their own in a web site of these classes:";

namespace {

// The system's code for a path that is too long.
const uint32_t ERROR_NAME_TOO_LONG = 206;

// Must match, character for character, the text just before %s in LOGIN_PAGE_FORM. If the two
// drift apart, FindLoginPageSalt never finds a salt, and each export draws a new one.
const char SALT_MARKER[] = "var PageSalt = \"";

// The login page: the form, and the script that turns a name and ID code into the student's
// page name (the rule of page_names.h) with SHA-256 in plain JavaScript. The script holds no
// "</", which would end it for an HTML 4.01 parser. %s is the salt.
const char LOGIN_PAGE_FORM[] =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" "
    "\"http://www.w3.org/TR/html4/loose.dtd\">\r\n"
    "<html>\r\n"
    "<head>\r\n"
    "<title>Gradebook</title>\r\n"
    "<meta name=\"robots\" content=\"noindex,nofollow\">\r\n"
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">\r\n"
    "<link rel=\"stylesheet\" type=\"text/css\" href=\"style.css\">\r\n"
    "<script type=\"text/javascript\">\r\n"
    "var PageSalt = \"%s\";\r\n"
    "var K = [\r\n"
    "  0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4,\r\n"
    "  0xab1c5ed5, 0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe,\r\n"
    "  0x9bdc06a7, 0xc19bf174, 0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f,\r\n"
    "  0x4a7484aa, 0x5cb0a9dc, 0x76f988da, 0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7,\r\n"
    "  0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967, 0x27b70a85, 0x2e1b2138, 0x4d2c6dfc,\r\n"
    "  0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85, 0xa2bfe8a1, 0xa81a664b,\r\n"
    "  0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070, 0x19a4c116,\r\n"
    "  0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,\r\n"
    "  0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7,\r\n"
    "  0xc67178f2];\r\n"
    "\r\n"
    "// The code of the character at position when it is a blank, one of \",-.\", a digit or\r\n"
    "// an ASCII letter; -1 for any other character.\r\n"
    "function CharCode(text, position) {\r\n"
    "  var c = text.charCodeAt(position);\r\n"
    "  if (c == 32 || c == 44 || c == 45 || c == 46 || (c >= 48 && c <= 57) ||\r\n"
    "      (c >= 65 && c <= 90) || (c >= 97 && c <= 122))\r\n"
    "    return c;\r\n"
    "  return -1;\r\n"
    "}\r\n"
    "\r\n"
    "function PageKey(text, digits) {\r\n"
    "  var key = \"\";\r\n"
    "  for (var i = 0; i < text.length; i++) {\r\n"
    "    var c = CharCode(text, i);\r\n"
    "    if (c >= 0 && (digits || c < 48 || c > 57))\r\n"
    "      key += String.fromCharCode(c);\r\n"
    "  }\r\n"
    "  return key;\r\n"
    "}\r\n"
    "\r\n"
    "function Rotr(x, n) {\r\n"
    "  return (x >>> n) | (x << (32 - n));\r\n"
    "}\r\n"
    "\r\n"
    "// SHA-256 of an ASCII text, as 64 lower-case hex digits.\r\n"
    "function Sha256Hex(text) {\r\n"
    "  var bytes = [];\r\n"
    "  var i, t;\r\n"
    "  for (i = 0; i < text.length; i++)\r\n"
    "    bytes.push(text.charCodeAt(i) & 255);\r\n"
    "  var bits = bytes.length * 8;\r\n"
    "  bytes.push(128);\r\n"
    "  while (bytes.length %% 64 != 56)\r\n"
    "    bytes.push(0);\r\n"
    "  for (i = 7; i >= 0; i--)\r\n"
    "    bytes.push(i >= 4 ? 0 : (bits >>> (8 * i)) & 255);\r\n"
    "  var h = [0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,\r\n"
    "           0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19];\r\n"
    "  var w = [];\r\n"
    "  for (var block = 0; block < bytes.length; block += 64) {\r\n"
    "    for (t = 0; t < 16; t++)\r\n"
    "      w[t] = (bytes[block + 4 * t] << 24) | (bytes[block + 4 * t + 1] << 16) |\r\n"
    "             (bytes[block + 4 * t + 2] << 8) | bytes[block + 4 * t + 3];\r\n"
    "    for (t = 16; t < 64; t++) {\r\n"
    "      var s0 = Rotr(w[t - 15], 7) ^ Rotr(w[t - 15], 18) ^ (w[t - 15] >>> 3);\r\n"
    "      var s1 = Rotr(w[t - 2], 17) ^ Rotr(w[t - 2], 19) ^ (w[t - 2] >>> 10);\r\n"
    "      w[t] = (w[t - 16] + s0 + w[t - 7] + s1) | 0;\r\n"
    "    }\r\n"
    "    var a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], k = h[7];\r\n"
    "    for (t = 0; t < 64; t++) {\r\n"
    "      var t1 = (k + (Rotr(e, 6) ^ Rotr(e, 11) ^ Rotr(e, 25)) + ((e & f) ^ (~e & g)) +\r\n"
    "                K[t] + w[t]) | 0;\r\n"
    "      var t2 = ((Rotr(a, 2) ^ Rotr(a, 13) ^ Rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c))) | 0;\r\n"
    "      k = g; g = f; f = e; e = (d + t1) | 0; d = c; c = b; b = a; a = (t1 + t2) | 0;\r\n"
    "    }\r\n"
    "    h[0] = (h[0] + a) | 0; h[1] = (h[1] + b) | 0; h[2] = (h[2] + c) | 0;\r\n"
    "    h[3] = (h[3] + d) | 0; h[4] = (h[4] + e) | 0; h[5] = (h[5] + f) | 0;\r\n"
    "    h[6] = (h[6] + g) | 0; h[7] = (h[7] + k) | 0;\r\n"
    "  }\r\n"
    "  var hex = \"\";\r\n"
    "  for (i = 0; i < 8; i++)\r\n"
    "    for (t = 28; t >= 0; t -= 4)\r\n"
    "      hex += \"0123456789abcdef\".charAt((h[i] >>> t) & 15);\r\n"
    "  return hex;\r\n"
    "}\r\n"
    "\r\n"
    "function StudentPageName(name, id) {\r\n"
    "  return Sha256Hex(PageSalt + \":\" + PageKey(name, false) + \":\" + PageKey(id, true)) +\r\n"
    "         \".html\";\r\n"
    "}\r\n"
    "\r\n"
    "function ShowGrades() {\r\n"
    "  var form = document.authorization;\r\n"
    "  window.location.href = StudentPageName(form.username.value, form.password.value);\r\n"
    "  return false;\r\n"
    "}\r\n"
    "</script>\r\n"
    "</head>\r\n"
    "<body bgcolor=white>\r\n"
    "<h2 align=center>Gradebook</h2>\r\n"
    "<form name=\"authorization\" action=\"\" onsubmit=\"return ShowGrades()\">\r\n"
    "<table width=420 align=center>\r\n"
    "<tr><td colspan=2>\r\n"
    "Please enter your name and ID code exactly as they appear in your\r\n"
    "teacher's gradebook, including upper and lower case, then click the \r\n"
    "<b>Show Grades</b> button.\r\n"
    "</td></tr>\r\n"
    "<tr><td height=10 colspan=2></td></tr>\r\n"
    "<tr><td>Student Name</td>\r\n"
    "<td><input type=\"text\" name=\"username\" size=40 maxlength=31></td></tr>\r\n"
    "<tr><td>Student ID Code</td>\r\n"
    "<td><input type=\"password\" name=\"password\" size=40 maxlength=15></td></tr>\r\n"
    "<tr><td height=10 colspan=2></td></tr>\r\n"
    "<tr><td></td><td><input type=\"submit\" name=\"grades\" value=\"Show Grades\"></td></tr>\r\n"
    "<tr><td height=10 colspan=2></td></tr>\r\n"
    "<tr><td colspan=2>\r\n"
    "If you get an error saying that the file cannot be found,\r\n"
    "you probably entered your name or ID code incorrectly.\r\n"
    "</td></tr>\r\n"
    "</table>\r\n"
    "</form>\r\n"
    "<p align=center>This web site was created with "
    "<a href=\"http://www.tallowbrook.com/\">Tallowbrook</a></p>\r\n"
    "</body>\r\n"
    "</html>\r\n";

// The salt replaces the two characters of %s, and %% prints as one %, so the printed page is
// always shorter than this bound. sizeof already counts the terminating zero.
const size_t LOGIN_PAGE_SIZE = sizeof LOGIN_PAGE_FORM + PAGE_SALT_SIZE;

// index.htm comes first because it is the only one read back, both for the salt and to tell
// whether a folder holds a login page of ours.
const char* const LOGIN_PAGE_FILES[][2] = {{"index", "htm"}, {"index", "html"}, {"default", "html"}};
const char* const ROBOTS_FILE[2] = {"robots", "txt"};
const char* const STYLE_SHEET_FILE[2] = {"style", "css"};

// Students named one a line in the warning before the choice of export; the rest counted.
const int NAMED_WITHOUT_PAGE = 10;

// Only lower-case hex counts, so a salt holding the letters A to F is not recognised.
bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

// The folder part of gExportPath, with its final separator.
void ExportFolder(char* folder, size_t size)
{
    // start ends just past the last backslash, slash or colon. "C:\Site\x.htm" gives start 8 and
    // folder "C:\Site\", while "C:x" gives "C:". A bare file name gives an empty folder.
    size_t start = 0;
    for (size_t i = 0; gExportPath[i] != 0; i++) {
        if (gExportPath[i] == '\\' || gExportPath[i] == '/' || gExportPath[i] == ':')
            start = i + 1;
    }
    // %.* copies only the first start characters, and snprintf cuts the result to size.
    snprintf(folder, size, "%.*s", static_cast<int>(start), gExportPath);
}

// The salt of the login page in gExportPath's folder into salt; false (salt empty) when its
// index.htm is missing or no login page of ours.
bool ReadFolderSalt(char* salt)
{
    char folder[EXPORT_PATH_SIZE];
    char path[EXPORT_PATH_SIZE];
    // Static keeps this large buffer off the stack, and every call shares it. The extra 1024 bytes
    // let a somewhat longer file still be read whole.
    static char page[LOGIN_PAGE_SIZE + 1024];
    ExportFolder(folder, sizeof folder);
    // Cleared first, so that every false return leaves salt empty.
    salt[0] = 0;
    // A path too long for the buffer counts as no login page.
    if (!MakeFolderFilePath(folder, LOGIN_PAGE_FILES[0][0], LOGIN_PAGE_FILES[0][1], path,
                            sizeof path))
        return false;
    // A length too short to hold the marker, the digits and the closing quote finds nothing.
    size_t length = CurrentExportPlatform().ReadExportFile(path, page, sizeof page);
    return FindLoginPageSalt(page, length, salt);
}

// ", " and name.extension appended to list when that file of folder holds anything: an empty
// one has nothing to lose.
void AddFileHeld(const char* folder, const char* const (&file)[2], std::string* list)
{
    char path[EXPORT_PATH_SIZE];
    // Two bytes are enough, because only whether the file holds anything matters.
    char start[2];
    // A path too long for the buffer is treated like a missing file and is not listed.
    if (!MakeFolderFilePath(folder, file[0], file[1], path, sizeof path) ||
        CurrentExportPlatform().ReadExportFile(path, start, sizeof start) == 0)
        return;
    *list += (list->empty() ? "" : ", ") + std::string(file[0]) + "." + file[1];
}

// Writes one fixed file of the site into gExportPath's folder: non-zero when written.
int WriteFixedFile(OwnerWindow window, const char* name, const char* extension, const char* text)
{
    char folder[EXPORT_PATH_SIZE];
    char path[EXPORT_PATH_SIZE];
    ExportFolder(folder, sizeof folder);
    // A folder plus file name that would not fit is reported as the system's "name too long"
    // error, so the teacher sees a familiar message.
    if (!MakeFolderFilePath(folder, name, extension, path, sizeof path)) {
        ShowExportError(window, ERROR_NAME_TOO_LONG);
        return 0;
    }
    // A non-zero result from OpenExportFile means the file could not be opened.
    if (OpenExportFile(window, path))
        return 0;
    // The pages are far longer than the write buffer: WriteExportText sends them out whole.
    return WriteExportText(window, text) || FinishExportFile(window) ? 0 : 1;
}

}  // namespace

bool MakeLoginPage(const char* salt, char* out, size_t size)
{
    // snprintf returns the length it needed, so a value at or past size means the page was cut
    // short.
    int length = snprintf(out, size, LOGIN_PAGE_FORM, salt);
    return length >= 0 && static_cast<size_t>(length) < size;
}

bool FindLoginPageSalt(const char* page, size_t length, char* salt)
{
    const size_t markerLength = strlen(SALT_MARKER);
    const size_t digits = PAGE_SALT_SIZE - 1;
    // The loop stops once fewer than markerLength + digits + 1 bytes are left, which is the room
    // needed for the closing quote at start[digits].
    for (size_t i = 0; i + markerLength + digits < length; i++) {
        if (memcmp(page + i, SALT_MARKER, markerLength) != 0)
            continue;
        const char* start = page + i + markerLength;
        // Only the first occurrence of the marker decides. If non-hex follows it, the result is
        // false without searching any further.
        for (size_t d = 0; d < digits; d++) {
            if (!IsHexDigit(start[d]))
                return false;
        }
        if (start[digits] != '"')
            return false;
        // salt must have PAGE_SALT_SIZE bytes: the digits plus the terminating zero.
        memcpy(salt, start, digits);
        salt[digits] = 0;
        return true;
    }
    return false;
}

bool MakeFolderFilePath(const char* folder, const char* name, const char* extension, char* path,
                        size_t size)
{
    // No separator is added, so folder must already end with one, as ExportFolder's result does.
    int length = snprintf(path, size, "%s%s.%s", folder, name, extension);
    return length >= 0 && static_cast<size_t>(length) < size;
}

int WriteWebSiteRobotsFile(OwnerWindow window, const char* name, const char* extension)
{
    return WriteFixedFile(window, name, extension, ROBOTS_TEXT);
}

int WriteWebSiteStyleSheet(OwnerWindow window, const char* name, const char* extension)
{
    return WriteFixedFile(window, name, extension, STYLE_SHEET_TEXT);
}

int WriteWebSiteLoginPage(OwnerWindow window, const char* name, const char* extension)
{
    // Static, and sized by LOGIN_PAGE_SIZE, so the whole page fits in one buffer that the three
    // login files share.
    static char page[LOGIN_PAGE_SIZE];
    if (!MakeLoginPage(gStudentPageSalt, page, sizeof page))
        return 0;
    return WriteFixedFile(window, name, extension, page);
}

int TakeWebSiteSalt(OwnerWindow window)
{
    // When the folder's own login page yields a salt, that salt is left in gStudentPageSalt and no
    // new one is drawn. Otherwise a non-zero result from NewStudentPageSalt stops the export with
    // 1.
    return !ReadFolderSalt(gStudentPageSalt) && NewStudentPageSalt(window) ? 1 : 0;
}

int ConfirmWebSiteFolder(OwnerWindow window)
{
    char salt[PAGE_SALT_SIZE];
    // A folder that already holds our own login page is overwritten without asking.
    if (ReadFolderSalt(salt))
        return 0;
    char folder[EXPORT_PATH_SIZE];
    ExportFolder(folder, sizeof folder);
    std::string held;
    // The files are listed in this order: robots.txt, style.css, index.htm, index.html,
    // default.html.
    AddFileHeld(folder, ROBOTS_FILE, &held);
    AddFileHeld(folder, STYLE_SHEET_FILE, &held);
    for (const auto& file : LOGIN_PAGE_FILES)
        AddFileHeld(folder, file, &held);
    if (held.empty())
        return 0;
    std::string shown = folder;
    // The trailing separator is dropped for display, except after a drive, so "C:\Site\" shows as
    // "C:\Site" while "C:\" stays as it is.
    if (shown.size() > 1 && shown[shown.size() - 2] != ':' &&
        (shown.back() == '\\' || shown.back() == '/'))
        shown.pop_back();
    std::string question = "The folder \"" + shown + "\" already holds files that this web site " +
                           "would replace: " + held + ".\r\nDo you want to replace them?";
    // Only Yes goes on. No, or any other answer, returns 1.
    return CurrentPlatform().ShowMessageBox(window, question.c_str(), WEB_SITE_TITLE,
                                            MSGBOX_YESNO | MSGBOX_ICONEXCLAMATION) == ANSWER_YES
               ? 0
               : 1;
}

void AddStudentsWithoutPage(StudentsWithoutPage* found, const char* classLabel)
{
    // This adds to what found already holds, so calls for several classes build up one list.
    int students = CountStudents();
    for (int s = 0; s < students; s++) {
        const char* id = gStudents[s].id;
        if (id[0] == 0) {
            found->withoutId = true;
        } else if (!HasPageKey(id) && found->count++ < NAMED_WITHOUT_PAGE) {
            found->named += std::string("\r\n") + gStudents[s].name;
            // Without a label, the name stands alone, as it does for a single class.
            if (classLabel[0] != 0)
                found->named += std::string(" (") + classLabel + ")";
        }
    }
}

// With withoutId set and a count of 12, the result is the no-ID text, a blank line, the no-page
// text, ten names one to a line, and then "... and 2 more".
std::string StudentsWithoutPageWarning(const StudentsWithoutPage& found, bool severalClasses)
{
    std::string warning;
    if (found.withoutId)
        warning = severalClasses ? NO_ID_IN_CLASSES_FOR_WEB : NO_ID_FOR_WEB;
    // With no student lacking a page name, the result is just the no-ID text, or empty.
    if (found.count == 0)
        return warning;
    std::string named = found.named;
    if (found.count > NAMED_WITHOUT_PAGE)
        named += "\r\n ... and " + std::to_string(found.count - NAMED_WITHOUT_PAGE) + " more";
    return warning + (found.withoutId ? "\r\n\r\n" : "") +
           (severalClasses ? NO_PAGE_FOR_ID_IN_CLASSES : NO_PAGE_FOR_ID) + named;
}

std::string StudentsWithoutPageWarning()
{
    StudentsWithoutPage found;
    AddStudentsWithoutPage(&found, "");
    return StudentsWithoutPageWarning(found, false);
}

void ShowPageNameClash(OwnerWindow window, const char* first, const char* second)
{
    // Names too long for the 256 bytes are cut off by snprintf.
    char message[256];
    snprintf(message, sizeof message, PAGE_NAME_CLASH_MESSAGE, first, second);
    CurrentPlatform().ShowMessageBox(window, message, WEB_EXPORT_TITLE, MSGBOX_ICONSTOP);
}

int RefuseStudentPageNameClash(OwnerWindow window)
{
    int first = -1;
    int second = -1;
    // first stays -1 when no clash is reported, and only then is second unused.
    FindStudentPageNameClash(&first, &second);
    if (first < 0)
        return 0;
    ShowPageNameClash(window, gStudents[first].name, gStudents[second].name);
    return 1;
}

int PrepareWebSiteSalt(OwnerWindow window)
{
    // The class folders of a multi-class site share the root's salt: one login page there
    // names every page of the site.
    if (!gMultiClassWebExport && TakeWebSiteSalt(window))
        return 1;
    // The clash check runs for every class, the folders of a multi-class site included.
    return RefuseStudentPageNameClash(window);
}

int WriteWebSiteFixedFiles(OwnerWindow window)
{
    // The write functions return 0 on failure, so the first file that fails stops everything else.
    // Its error has already been shown.
    if (!WriteWebSiteRobotsFile(window, ROBOTS_FILE[0], ROBOTS_FILE[1]) ||
        !WriteWebSiteStyleSheet(window, STYLE_SHEET_FILE[0], STYLE_SHEET_FILE[1]))
        return 1;
    for (const auto& file : LOGIN_PAGE_FILES) {
        if (!WriteWebSiteLoginPage(window, file[0], file[1]))
            return 1;
    }
    return 0;
}

int WriteWebSiteFiles(OwnerWindow window)
{
    // The salt must be settled before the fixed files, because the login page prints
    // gStudentPageSalt and students look their pages up by names made from it.
    if (PrepareWebSiteSalt(window) || WriteWebSiteFixedFiles(window))
        return 1;
    int students = CountStudents();
    for (int student = 0; student < students; student++) {
        // The first student page that fails stops the export, and the later students are not
        // written.
        if (WriteStudentWebPage(window, student))
            return 1;
    }
    // The arrow cursor is brought back once every page has been written.
    CurrentExportPlatform().ShowArrowCursor();
    return 0;
}
