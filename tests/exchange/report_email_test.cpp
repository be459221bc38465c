// What the report e-mail composes before the mail library: the body document around each
// kind's report, its limit, who is skipped, the subject, the failure texts, the UTF-16 texts
// with nothing that could break a header, and the split of the stored address fields.
#include <cstring>
#include <string>

#include "app/exchange/export_writer.h"
#include "app/exchange/report_email_compose.h"
#include "app/exchange/report_html.h"
#include "app/model/class_tables.h"
#include "app/model/grade_engine.h"
#include "app/model/sorting.h"
#include "app/model/text_utils.h"
#include "app/model/view_mode.h"
#include "app/reports/report_stats.h"
#include "tests/exchange/exchange_test.h"
#include "tests/exchange/report_email_fixture.h"
#include "tests/exchange/report_fixture.h"

namespace {

class ReportEmailTest : public ExchangeTest {};

TEST_F(ReportEmailTest, EachKindMailsItsViewsReportInsideTheDocument)
{
    // Each case pairs a view with the writer of its HTML report and the subject expected for that
    // view.
    struct Case {
        int view;
        int (*writer)(OwnerWindow, int);
        const char* subject;
    };
    const Case cases[] = {
        {VIEW_STUDENT_SCORES, WriteProgressReportHtml, "Progress report for Anna Berg"},
        {VIEW_STUDENT_SUMMARY, WriteProgressSummaryHtml, "Progress summary for Anna Berg"},
        {VIEW_STUDENT_ATTENDANCE, WriteAttendanceReportHtml, "Attendance report for Anna Berg"},
        {VIEW_MISSING_ASSIGNMENTS, WriteMissingAssignmentsHtml,
         "Missing assignments for Anna Berg"},
    };
    BuildReportFixture(FIXTURE_QUARTERS);
    // The name is stored as "Last, First", while the subject shows "Anna Berg".
    CopyStringSafe(gStudents[ANNA].name, "Berg, Anna");
    gIncludeStudentName = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.view);
        // The report as its writer emits it, which must appear unchanged inside the e-mail
        // document.
        std::string body = Capture([&] { return c.writer(TEST_WINDOW, ANNA); });
        ASSERT_FALSE(body.empty());
        // what an earlier message left is emptied first
        gEmailBufferMode = 1;
        strcpy(gEmailBuffer, "left over");
        gEmailBufferFill = 9;
        EXPECT_EQ(0, WriteReportEmailBody(TEST_WINDOW, ANNA, c.view));
        // Read by gEmailBufferFill rather than up to a terminator: the head, the report and the
        // tail, with nothing in between.
        EXPECT_EQ(REPORT_EMAIL_HEAD + body + REPORT_EMAIL_TAIL,
                  std::string(gEmailBuffer, gEmailBufferFill));
        gEmailBufferMode = 0;

        const ReportEmailKind* kind = FindReportEmailKind(c.view);
        ASSERT_NE(nullptr, kind);
        char subject[256];
        MakeReportSubject(*kind, ANNA, subject, sizeof subject);
        EXPECT_STREQ(c.subject, subject);
    }
    // Class-wide views have no e-mail kind.
    EXPECT_EQ(nullptr, FindReportEmailKind(VIEW_CLASS_GRADES));
    EXPECT_EQ(nullptr, FindReportEmailKind(VIEW_ASSIGNMENT_SCORES));
}

TEST_F(ReportEmailTest, BodyPastTheBufferIsRefusedWithoutAMessage)
{
    BuildReportFixture(FIXTURE_QUARTERS);
    GiveOversizedReport(ANNA);
    gEmailBufferMode = 1;
    EXPECT_EQ(1, WriteReportEmailBody(TEST_WINDOW, ANNA, VIEW_STUDENT_SCORES));
    // A refused body still leaves the fill within 65535 bytes, with the head already written at
    // the start of the buffer.
    EXPECT_LE(gEmailBufferFill, 65535u);
    EXPECT_EQ(0, strncmp(gEmailBuffer, REPORT_EMAIL_HEAD, strlen(REPORT_EMAIL_HEAD)));
    // The refusal shows no box of its own; the return value of 1 is the only signal.
    EXPECT_TRUE(TestPlatform().messageBoxes.empty());
}

TEST_F(ReportEmailTest, StudentsWithoutAddressOrMissingWorkAreSkipped)
{
    BuildReportFixture(FIXTURE_QUARTERS);
    // Preconditions for the Missing Assignments cases: Sam has no missing work and Anna has some.
    ASSERT_EQ(0, CountMissingAssignments(SAM));
    ASSERT_GT(CountMissingAssignments(ANNA), 0);
    for (int s : {ANNA, SAM})
        CopyStringSafe(gStudentEmails[s].blindCopies, "home@example.org");
    EXPECT_TRUE(IsReportEmailSkipped(KATE, VIEW_STUDENT_SCORES));
    EXPECT_FALSE(HasEmailAddress(KATE));
    EXPECT_TRUE(HasEmailAddress(SAM));
    EXPECT_FALSE(IsReportEmailSkipped(SAM, VIEW_STUDENT_SCORES));
    // With REPORT_ALL_MISSING_STUDENTS cleared, Missing Assignments skips students who have no
    // missing work; with it set, Sam is mailed too.
    gReportOptions &= ~REPORT_ALL_MISSING_STUDENTS;
    EXPECT_TRUE(IsReportEmailSkipped(SAM, VIEW_MISSING_ASSIGNMENTS));
    EXPECT_FALSE(IsReportEmailSkipped(ANNA, VIEW_MISSING_ASSIGNMENTS));
    gReportOptions |= REPORT_ALL_MISSING_STUDENTS;
    EXPECT_FALSE(IsReportEmailSkipped(SAM, VIEW_MISSING_ASSIGNMENTS));
}

// A field of blanks and controls alone (an imported "," or ";" is stored as one blank) holds
// no address: its student is skipped as one without, and named at the end of a run whose kind
// would have mailed the student.
TEST_F(ReportEmailTest, FieldsOfSeparatorsAloneHoldNoAddress)
{
    struct Case {
        const char* recipients;
        const char* blindCopies;
        bool hasAddress;
        bool dueWithoutAddress;
    };
    // A student is named as due without an address only when some field is not empty yet holds
    // only blanks and controls; both fields empty gives false.
    const Case cases[] = {
        {"", "", false, false},
        {" ", "", false, true},
        {"", " ", false, true},
        {" ", "\t\r\n ", false, true},
        {" ", "home@example.org", true, false},
        {"a", "", true, false},
        {" a@x.org ", " ", true, false},
    };
    BuildReportFixture(FIXTURE_QUARTERS);
    ASSERT_EQ(0, CountMissingAssignments(SAM));
    ASSERT_GT(CountMissingAssignments(ANNA), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("[") + c.recipients + "] [" + c.blindCopies + "]");
        for (int s : {ANNA, SAM}) {
            CopyStringSafe(gStudentEmails[s].recipients, c.recipients);
            CopyStringSafe(gStudentEmails[s].blindCopies, c.blindCopies);
        }
        // The raw-field test must agree with HasEmailAddress and with the skip decision for the
        // same text.
        EXPECT_EQ(c.hasAddress,
                  HoldsEmailAddress(c.recipients) || HoldsEmailAddress(c.blindCopies));
        EXPECT_EQ(c.hasAddress, HasEmailAddress(SAM));
        EXPECT_EQ(!c.hasAddress, IsReportEmailSkipped(SAM, VIEW_STUDENT_SCORES));
        EXPECT_EQ(c.dueWithoutAddress, IsReportDueWithoutAddress(SAM, VIEW_STUDENT_SCORES));
        // Missing Assignments for those with some: Sam has none, so he is not named
        gReportOptions &= ~REPORT_ALL_MISSING_STUDENTS;
        // With the option cleared, Sam's report is not due at all, so he is never named; Anna
        // follows the case's answer.
        EXPECT_FALSE(IsReportDueWithoutAddress(SAM, VIEW_MISSING_ASSIGNMENTS));
        EXPECT_EQ(c.dueWithoutAddress, IsReportDueWithoutAddress(ANNA, VIEW_MISSING_ASSIGNMENTS));
        gReportOptions |= REPORT_ALL_MISSING_STUDENTS;
        EXPECT_EQ(c.dueWithoutAddress, IsReportDueWithoutAddress(SAM, VIEW_MISSING_ASSIGNMENTS));
    }
}

TEST_F(ReportEmailTest, NameWithoutCommaGivesTheNamesAsTheyAreFound)
{
    CopyStringSafe(gStudents[0].name, "Madonna");
    char name[64];
    MakeStudentFirstLastName(0, name, sizeof name);
    char first[32], last[32];
    GetFirstName("Madonna", first, sizeof first);
    GetLastName("Madonna", last, sizeof last);
    // The full name is the first and last names, as GetFirstName and GetLastName return them,
    // joined by one space, whatever they make of a name with no comma.
    EXPECT_EQ(std::string(first) + " " + last, name);
}

TEST_F(ReportEmailTest, FailureTextNamesTheActionAndTheReason)
{
    struct Case {
        int code;
        const char* reason;
    };
    // Known codes map to a reason; any other code, such as -9 or -28, falls back to "error number"
    // and the code.
    const Case cases[] = {
        {-1, "the connection failed."},
        {-2, "the connection failed."},
        {-6, "the connection reset."},
        {-7, "the command was rejected by the server."},
        {-8, "the server needs a secure connection for a login. Check \"SMTP server requires "
             "TLS or SSL secure connection\" in Edit Email Server."},
        {-44, "the server offers no login on this connection. Leave the SMTP username blank "
              "in Edit Email Server, or check \"SMTP server requires TLS or SSL secure "
              "connection\"."},
        {-45, "the server offers no login method that this program supports."},
        {-36, "there is no recipient field."},
        {-37, "the connection timed out."},
        {-40, "the server address is invalid."},
        {-9, "error number -9"},
        {-28, "error number -28"},
    };
    for (const Case& c : cases) {
        char text[256];
        MakeEmailErrorText("connecting to the SMTP server", c.code, text, sizeof text);
        EXPECT_EQ(std::string("An error was reported while connecting to the SMTP server: ") +
                      c.reason,
                  text);
    }
    // the longest action with the longest reasons still fits the box's buffer
    for (int code : {-8, -44}) {
        char text[256];
        MakeEmailErrorText("authenticating the SMTP session", code, text, sizeof text);
        EXPECT_LT(strlen(text), 255u) << code;
        EXPECT_EQ('.', text[strlen(text) - 1]) << code;
    }
}

// A whole-class run that stopped: the student at whom it stopped, and the count of reports
// sent before, in words that fit it.
TEST_F(ReportEmailTest, StoppedRunNamesTheStudentAndTheReportsSent)
{
    // The count is "No report" for zero, singular for one and plural from two on.
    const struct {
        int sent;
        const char* count;
    } cases[] = {{0, "No report had been sent"},
                 {1, "1 report had been sent"},
                 {17, "17 reports had been sent"}};
    for (const auto& c : cases) {
        EXPECT_EQ(MakeStoppedRunText("Wei Chen", c.sent),
                  std::string("\n\nSending stopped at Wei Chen. ") + c.count +
                      "; Wei Chen and the students after Wei Chen in the class have not been "
                      "mailed.");
    }
}

// Widens into a local buffer of EMAIL_TEXT_UNITS; a smaller size tests the cut, and the result is
// read up to the terminator.
std::u16string Widened(void (*widen)(const char*, char16_t*, size_t), const char* text,
                       size_t size = EMAIL_TEXT_UNITS)
{
    char16_t wide[EMAIL_TEXT_UNITS];
    widen(text, wide, size);
    return wide;
}

TEST_F(ReportEmailTest, TextWidensThroughCodePage1252)
{
    // Bytes 0x80 to 0x9F follow code page 1252 (the euro sign, curly quotes, Y with diaeresis),
    // while 0x81, which code page 1252 leaves undefined, passes through as U+0081; tab, CR and LF
    // are kept.
    EXPECT_EQ(u"Caf\u00E9 \u20AC5 \u201Cok\u201D \u0178 \u0081",
              Widened(WidenCodePage1252, "Caf\xE9 \x80" "5 \x93ok\x94 \x9F \x81"));
    EXPECT_EQ(u"a\tb\r\n", Widened(WidenCodePage1252, "a\tb\r\n"));
    // cut to the buffer with its terminator
    EXPECT_EQ(u"abc", Widened(WidenCodePage1252, "abcdef", 4));
}

TEST_F(ReportEmailTest, HeaderTextLosesEveryControlCharacter)
{
    // Dropping CR and LF keeps "Bcc:" inside the same header value, so it cannot start a header
    // line of its own.
    EXPECT_EQ(u"Ms. OkaforBcc: x@evil.test",
              Widened(WidenHeaderText, "Ms. Okafor\r\nBcc: x@evil.test"));
    // Tab, ESC, DEL, 0x81 and 0x9D are all dropped, while e with diaeresis and the euro sign are
    // kept.
    EXPECT_EQ(u"Zo\u00EB \u20ACnd", Widened(WidenHeaderText, "Zo\xEB\t\x1B \x80\x81\x7Fnd\x9D"));
    EXPECT_EQ(u"", Widened(WidenHeaderText, "\r\n"));
}

// The message at the end of a run: one line per student, refused addresses before invalid
// ones, a student whose fields hold no address, and the students left without a report
// marked.
TEST_F(ReportEmailTest, UnusedAddressesAreListedByStudent)
{
    BuildReportFixture(FIXTURE_QUARTERS);
    CopyStringSafe(gStudents[ANNA].name, "Berg, Anna");
    CopyStringSafe(gStudents[SAM].name, "Ortiz, Sam");
    CopyStringSafe(gStudents[KATE].name, "Lund, Kate");
    // Each entry gives the student, whether the report was sent, the addresses that are not valid,
    // and the refused ones; two empty lists print "no email address".
    std::vector<UnusedAddresses> students = {
        {ANNA, true, {"anna"}, {"a@x.org", "b@y.org"}},
        {SAM, false, {}, {NarrowAddress(u"s\u00E9@x.org")}},
        {KATE, false, {}, {}},
    };
    EXPECT_EQ("Some email addresses were refused, are not valid email addresses, or are "
              "missing. Students marked \"not sent\" did not get their report.\n"
              "\nAnna Berg: a@x.org refused, b@y.org refused, anna not valid"
              "\nSam Ortiz (not sent): s?@x.org refused"
              "\nKate Lund (not sent): no email address",
              MakeUnusedAddressesText(students));
}

TEST_F(ReportEmailTest, AddressFieldSplitsAtBlanksAndControls)
{
    using List = std::vector<std::string>;
    // Runs of blanks, CR, LF and tabs each separate addresses, and leading and trailing ones add
    // no empty entries.
    EXPECT_EQ((List{"a@x.org", "b@y.org"}), SplitAddressField("a@x.org  b@y.org"));
    EXPECT_EQ((List{"a@x.org"}), SplitAddressField(" a@x.org "));
    EXPECT_EQ((List{"a@x.org", "b@y.org"}), SplitAddressField("a@x.org\r\nb@y.org\t"));
    EXPECT_EQ(List{}, SplitAddressField(""));
    // Empty or blank-only fields give no addresses.
    EXPECT_EQ(List{}, SplitAddressField("   "));
}

}  // namespace
