// Fixture of the e-mail tests that run the program's real window: the classes of
// tests/tools/email_fixtures.py opened through File > Open, the credential store of the
// tree's Wine prefix emptied of the program's credentials before and after each test, and
// helpers for the message boxes, the SMTP peers the test fixture started, and the expected
// report bodies that tests/tools/email_reports_check.py compares with what the server got.
#pragma once

// The facts of the peers that the test fixture started: PeerFact, PeerPort.
#include "tests/mail_transport/test_support.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "tests/exchange/program_credentials.h"
#include "tests/model/fake_platform.h"
#include "tests/ui/window_test.h"

class EmailWindowTest : public WindowTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens a class of the e-mail fixtures through File > Open, as a teacher does.
    void OpenEmailClass(const char* fileName);
    // Saves the class through File > Save As into the output folder.
    void SaveClassAs(const char* fileName);
    void Command(int id);

    // SMTP settings set as the SERVER dialog stores them; the password goes to the store.
    void SetServer(const char* teacherAddress, int port, bool tls, const char* user,
                   const char* password);
    // The password the store keeps for the open class's server and user name; "<none>".
    static std::string StoredPassword();

    // Writes the body the student's message of the view must carry to
    // EMAIL_OUTPUT_DIR\expected\<scenario>-<slot>.html, composed here from the report
    // writer's output for that student.
    void WriteExpectedBody(const char* scenario, int student, int view);

    // The message box of the index: its text, caption and style.
    void ExpectBox(size_t index, const std::string& text, const char* caption, unsigned flags);

    // Every dialog of the run is gone and the e-mail state is back at rest.
    void ExpectRunEnded();
};

const char MAIN_TEACHER[] = "okafor@harborview.example.org";
const char SMTP_USER[] = "tbmail";
const char SMTP_PASSWORD[] = "tb-mail-pw";

// A loopback port below 32768 (the class keeps its port in 16 signed bits) that nothing
// listens on.
int ClosedLowPort();
