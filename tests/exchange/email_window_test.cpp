/*
 * Helpers for tests that drive the program's real main window. SetUp removes the program's stored
 * credentials and then creates the window, and TearDown removes them again after the base
 * teardown. Commands reach the window as WM_COMMAND messages, and the file dialogs they open take
 * their answers from the scripted UI seams. SetServer writes gEmailSettings and stores the
 * password under the class's unique id, the server and the user, which is the same key
 * StoredPassword reads back. WriteExpectedBody captures a report writer's output in the e-mail
 * buffer, and ExpectRunEnded checks that no dialog is left and that the e-mail globals are back at
 * zero.
 */
#include "tests/exchange/email_window_test.h"


#include <cstdio>
#include <cstring>
#include <fstream>

#include "app/exchange/credentials_win32.h"
#include "app/exchange/export_writer.h"
#include "app/exchange/report_html.h"
#include "app/model/class_tables.h"
#include "app/model/text_utils.h"
#include "app/model/view_mode.h"
#include "app/resources/resource.h"
#include "app/ui/document.h"
#include "tests/exchange/report_email_fixture.h"
#include "tests/ui/fake_ui_seams.h"

namespace {

// Callback for EnumThreadWindows: "#32770" is the system dialog class, and returning TRUE keeps
// the enumeration going over every window.
BOOL CALLBACK FindVisibleDialog(HWND window, LPARAM found)
{
    char className[16] = "";
    GetClassNameA(window, className, sizeof className);
    if (strcmp(className, "#32770") == 0 && IsWindowVisible(window))
        *reinterpret_cast<bool*>(found) = true;
    return TRUE;
}

std::string FixturePath(const char* fileName)
{
    return std::string(EMAIL_FIXTURE_DIR) + "\\" + fileName;
}

}  // namespace

// Tries loopback ports starting at 32767 and going down in steps of 97 (32767, 32670, 32573, …),
// stopping above 20000; the first port that binds is taken. The socket is closed without ever
// listening, and 0 comes back if no candidate binds.
int ClosedLowPort()
{
    WSADATA data;
    WSAStartup(MAKEWORD(2, 0), &data);
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int port = 0;
    for (int candidate = 32767; port == 0 && candidate > 20000; candidate -= 97) {
        address.sin_port = htons(static_cast<u_short>(candidate));
        if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
            port = candidate;
    }
    closesocket(s);
    WSACleanup();
    return port;
}

void EmailWindowTest::SetUp()
{
    WindowTest::SetUp();
    DeleteProgramCredentials();
    CreateWindowUnderTest();
}

void EmailWindowTest::TearDown()
{
    WindowTest::TearDown();
    DeleteProgramCredentials();
    gClassModified = 0;
}

void EmailWindowTest::Command(int id)
{
    SendMessageA(window_, WM_COMMAND, MAKEWPARAM(id, 0), 0);
}

void EmailWindowTest::OpenEmailClass(const char* fileName)
{
    gClassModified = 0;
    // The path is queued as the answer the scripted open dialog gives when IDM_OPEN asks for a
    // file.
    TestUiSeams().fileDialogAnswers.push_back(FixturePath(fileName));
    Command(IDM_OPEN);
    // An ASSERT inside a helper ends only the helper, not the test that called it.
    ASSERT_EQ(std::string(gClassFileTitle), fileName);
    // The boxes shown while opening are dropped, so ExpectBox indexes count from after the open.
    TestPlatform().messageBoxes.clear();
}

void EmailWindowTest::SaveClassAs(const char* fileName)
{
    std::string path = std::string(EMAIL_OUTPUT_DIR) + "\\" + fileName;
    DeleteFileA(path.c_str());
    TestUiSeams().fileDialogAnswers.push_back(path);
    Command(IDM_SAVE_AS);
    ASSERT_EQ(std::string(gClassPath), path);
}

void EmailWindowTest::SetServer(const char* teacherAddress, int port, bool tls, const char* user,
                                const char* password)
{
    CopyStringSafe(gEmailSettings.teacherAddress, teacherAddress);
    CopyStringSafe(gEmailSettings.server, "localhost");
    CopyStringSafe(gEmailSettings.user, user);
    // TLS is stored as a negative port, so 465 with TLS becomes -465; the value must fit in
    // int16_t.
    gEmailSettings.port = static_cast<int16_t>(tls ? -port : port);
    ASSERT_TRUE(StoreEmailPassword(gClassHeader.classUniqueId, gEmailSettings.server,
                                   gEmailSettings.user, password));
}

std::string EmailWindowTest::StoredPassword()
{
    char stored[256];
    if (!ReadEmailPassword(gClassHeader.classUniqueId, gEmailSettings.server, gEmailSettings.user,
                           stored, sizeof stored))
        return "<none>";
    return stored;
}

void EmailWindowTest::WriteExpectedBody(const char* scenario, int student, int view)
{
    // Only the four report views map to a writer; any other view leaves it null and fails the
    // assertion.
    int (*writer)(OwnerWindow, int) = nullptr;
    switch (view) {
    case VIEW_STUDENT_SCORES: writer = WriteProgressReportHtml; break;
    case VIEW_STUDENT_SUMMARY: writer = WriteProgressSummaryHtml; break;
    case VIEW_STUDENT_ATTENDANCE: writer = WriteAttendanceReportHtml; break;
    case VIEW_MISSING_ASSIGNMENTS: writer = WriteMissingAssignmentsHtml; break;
    }
    ASSERT_NE(writer, nullptr);
    gEmailBufferMode = 1;
    gEmailBufferFill = 0;
    gEmailBuffer[0] = 0;
    gIncludeStudentName = 1;
    int failed = writer(nullptr, student);
    // Both globals are reset before the result is asserted, so a failing writer still leaves the
    // e-mail state at rest.
    gIncludeStudentName = 0;
    gEmailBufferMode = 0;
    ASSERT_EQ(failed, 0);
    // The length comes from gEmailBufferFill, so exactly the bytes the writer produced are taken.
    std::string body = REPORT_EMAIL_HEAD + std::string(gEmailBuffer, gEmailBufferFill) +
                       REPORT_EMAIL_TAIL;

    std::string folder = std::string(EMAIL_OUTPUT_DIR) + "\\expected";
    // If the folder already exists the call fails, and its result is not checked.
    CreateDirectoryA(folder.c_str(), nullptr);
    char name[64];
    // For scenario "late" and student 3 this gives "\late-3.html".
    snprintf(name, sizeof name, "\\%s-%d.html", scenario, student);
    std::ofstream file(folder + name, std::ios::binary);
    file << body;
    ASSERT_TRUE(file.good());
}

void EmailWindowTest::ExpectBox(size_t index, const std::string& text, const char* caption,
                                unsigned flags)
{
    const auto& boxes = TestPlatform().messageBoxes;
    // This confirms the index exists before the box is read.
    ASSERT_GT(boxes.size(), index);
    EXPECT_EQ(boxes[index].text, text);
    EXPECT_EQ(boxes[index].caption, caption);
    EXPECT_EQ(boxes[index].flags, flags);
}

void EmailWindowTest::ExpectRunEnded()
{
    bool dialogLeft = false;
    EnumThreadWindows(GetCurrentThreadId(), FindVisibleDialog,
                      reinterpret_cast<LPARAM>(&dialogLeft));
    EXPECT_FALSE(dialogLeft);
    EXPECT_EQ(gEmailBufferMode, 0u);
    EXPECT_EQ(gIncludeStudentName, 0u);
    EXPECT_TRUE(IsWindow(window_));
}
