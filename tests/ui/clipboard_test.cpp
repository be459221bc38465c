// Rows and columns on the desktop's real clipboard, as another program sees them: copied from
// tests/fixtures/algebra_period2.tbk, read back by tests/tools/clipboard_tool.exe into
// class_output, pasted into a new class that Save As writes to class_output; the
// ui_clipboard_check test (tests/tools/check_clipboard_records.py) then reads all three
// against the fixture. Blocks another program puts there that no class can have written are
// refused, or pasted with their values made safe.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/model/class_tables.h"
#include "app/model/text_utils.h"
#include "app/model/transfer_records.h"
#include "app/resources/resource.h"
#include "app/ui/selection.h"
#include "app/ui/undo.h"
#include "tests/common/scratch_folder_win32.h"
#include "tests/model/class_pattern.h"
#include "tests/model/fake_platform.h"
#include "tests/ui/class_fixture.h"
#include "tests/ui/fake_ui_seams.h"
#include "tests/ui/pointer_fixture.h"

namespace {

const char STUDENT_FORMAT[] = "Tallowbrook Student";
const char ASSIGNMENT_FORMAT[] = "Tallowbrook Assignment";

// What the test gives student 5 before copying; check_clipboard_records.py expects the same.
const int STUDENT = 5;
const int ASSIGNMENT = 3;
const char RECIPIENTS[] = "anna.fischer@example.org; guardian@example.org";
const char BLIND_COPIES[] = "counselor@example.org";
const char FIRST_COMMENT[] = "Anna asks good questions in class.";
const char FOURTH_COMMENT[] = "Keep up the steady work.";

// clipboard_tool.exe run to its end: its exit code.
DWORD RunClipboardTool(const char* verb, const char* format, const std::string& path)
{
    std::string command = std::string("\"") + CLIPBOARD_TOOL + "\" " + verb + " \"" + format +
                          "\" \"" + path + "\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process))
        return 100;
    DWORD code = 101;
    if (WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0)
        GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code;
}

// A block put on the clipboard by another program, handed to it in a file of this run's own.
void PutBlock(const char* format, const std::vector<uint8_t>& block)
{
    const std::string path = RunScratchPath("clipboard_block.bin");
    WriteFileBytes(path, block);
    DWORD code = RunClipboardTool("put", format, path);
    DeleteFileA(path.c_str());
    ASSERT_EQ(code, 0u);
}

std::vector<uint8_t> BytesOf(const void* record, size_t size)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(record);
    return std::vector<uint8_t>(bytes, bytes + size);
}

class ClipboardTest : public PointerTest {
protected:
    std::vector<FakePlatform::MessageBoxCall>& Messages() { return TestPlatform().messageBoxes; }
};

TEST_F(ClipboardTest, AStudentCopiedFromOneClassIsPastedIntoAnotherWithEverything)
{
    CopyStringSafe(gStudentEmails[STUDENT].recipients, RECIPIENTS);
    CopyStringSafe(gStudentEmails[STUDENT].blindCopies, BLIND_COPIES);
    CopyStringSafe(gStudentComments[STUDENT][0], FIRST_COMMENT);
    CopyStringSafe(gStudentComments[STUDENT][3], FOURTH_COMMENT);

    SelectRow(STUDENT);
    Command(IDM_COPY);
    ASSERT_EQ(RunClipboardTool("dump", STUDENT_FORMAT, OutputPath("student_record.bin")), 0u);
    SelectColumn(ASSIGNMENT);
    Command(IDM_COPY);
    ASSERT_EQ(RunClipboardTool("dump", ASSIGNMENT_FORMAT, OutputPath("assignment_record.bin")),
              0u);
    // The assignment took the student's place on the clipboard.
    SelectRow(STUDENT);
    Command(IDM_PASTE);
    EXPECT_STREQ(gStudents[STUDENT].name, "Fischer, Anna");
    EXPECT_STREQ(gStudents[STUDENT + 1].name, "Garcia, Sofia");

    SelectRow(STUDENT);
    Command(IDM_COPY);
    ASSERT_EQ(gClassModified, 0u);
    Command(IDM_NEW);
    ASSERT_EQ(gStudents[0].name[0], 0);
    SelectRow(0);
    Command(IDM_PASTE);
    EXPECT_STREQ(gStudents[0].name, "Fischer, Anna");
    EXPECT_STREQ(gStudentEmails[0].recipients, RECIPIENTS);
    EXPECT_EQ(gSeatingChart.seat[1][2], 0);
    // The new class has no assignments for the scores.
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].caption, "Paste");
    EXPECT_EQ(UndoMenuText(), "Undo paste\tCtrl+Z");

    const std::string saved = OutputPath("pasted_student.tbk");
    DeleteFileA(saved.c_str());
    TestUiSeams().fileDialogAnswers.push_back(saved);
    Command(IDM_SAVE_AS);
    EXPECT_EQ(gClassModified, 0u);
    EXPECT_EQ(gClassPath, saved);
}

// A student record without a name that another program put on the clipboard, one that keeps
// a student whose name was cleared: pasted onto row 2 it is a student there, under the
// stand-in name with the record's ID, with his scores, comment and attendance, and counts;
// Undo takes him out and Redo puts him back. (A record that holds nothing is nobody and goes
// past the class's list, as ClassStudentsTest's roads show.)
TEST_F(ClipboardTest, ARecordWithoutANameThatHoldsDataIsPastedAsAStudent)
{
    CopyStringSafe(gStudentComments[STUDENT][1], FIRST_COMMENT);
    PackStudentRecord(STUDENT);
    StudentTransferRecord record = gStudentTransfer;
    memset(record.name, 0, sizeof record.name);
    PutBlock(STUDENT_FORMAT, BytesOf(&record, sizeof record));
    const std::string id = gStudents[STUDENT].id;
    const int students = CountStudents();
    ClearUndo();

    SelectRow(2);
    Command(IDM_PASTE);
    EXPECT_EQ(std::string(gStudents[2].name), "(unnamed), ID " + id);
    EXPECT_EQ(gStudents[2].id, id);
    EXPECT_EQ(memcmp(gScores[2], gScores[STUDENT + 1], sizeof gScores[2]), 0);
    EXPECT_EQ(memcmp(gAttendance[2], gAttendance[STUDENT + 1], sizeof gAttendance[2]), 0);
    EXPECT_STREQ(gStudentComments[2][1], FIRST_COMMENT);
    EXPECT_STREQ(gStudents[3].name, "Chen, Wei");
    EXPECT_EQ(CountStudents(), students + 1);
    EXPECT_EQ(UndoMenuText(), "Undo paste\tCtrl+Z");
    Command(IDM_UNDO);
    EXPECT_STREQ(gStudents[2].name, "Chen, Wei");
    EXPECT_EQ(CountStudents(), students);
    Command(IDM_UNDO);
    EXPECT_EQ(std::string(gStudents[2].name), "(unnamed), ID " + id);
    EXPECT_EQ(CountStudents(), students + 1);
}

// Blocks of the two formats that another program put on the clipboard, each paste against
// the class as it was: refused with nothing changed, or pasted with its texts cut to their
// fields and its seat given anew.
TEST_F(ClipboardTest, MalformedBlocksFromAnotherProgramAreRefusedOrMadeSafe)
{
    PackStudentRecord(STUDENT);
    const std::vector<uint8_t> student = BytesOf(&gStudentTransfer, sizeof gStudentTransfer);
    PackAssignmentRecord(ASSIGNMENT);
    const std::vector<uint8_t> assignment =
        BytesOf(&gAssignmentTransfer, sizeof gAssignmentTransfer);
    struct Case {
        const char* what;
        bool studentBlock;
        std::function<void(std::vector<uint8_t>&)> change;
        bool refused;
    };
    auto put32 = [](std::vector<uint8_t>& b, size_t offset, int32_t value) {
        memcpy(b.data() + offset, &value, sizeof value);
    };
    const Case cases[] = {
        {"short student block", true, [](std::vector<uint8_t>& b) { b.pop_back(); }, true},
        {"footnote mark 9", true, [](std::vector<uint8_t>& b) { b[2096 + 3] = 9; }, true},
        {"attendance code 8", true, [](std::vector<uint8_t>& b) { b[6604 + 22] = 8; }, true},
        {"unterminated name", true, [](std::vector<uint8_t>& b) { memset(&b[16], 'N', 32); },
         false},
        {"seat (-5, 0)", true,
         [&](std::vector<uint8_t>& b) {
             put32(b, 6596, -5);
             put32(b, 6600, 0);
         },
         false},
        {"short assignment block", false,
         [](std::vector<uint8_t>& b) { b.resize(b.size() - 4); }, true},
        {"category 12", false, [&](std::vector<uint8_t>& b) { put32(b, 48, 12); }, true},
        // Points past what the points field takes are what a class file may hold.
        {"points 1001", false, [&](std::vector<uint8_t>& b) { put32(b, 52, 1001); }, false},
        {"points 65536", false, [&](std::vector<uint8_t>& b) { put32(b, 52, 65536); }, true},
        {"assignment footnote mark 9", false, [](std::vector<uint8_t>& b) { b[1056] = 9; },
         true},
        {"unterminated assignment name", false,
         [](std::vector<uint8_t>& b) { memset(&b[0], 'A', 48); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenFixtureClass(window_, ALGEBRA_CLASS);
        ClearUndo();
        Messages().clear();
        std::vector<uint8_t> block = c.studentBlock ? student : assignment;
        c.change(block);
        PutBlock(c.studentBlock ? STUDENT_FORMAT : ASSIGNMENT_FORMAT, block);
        if (c.studentBlock)
            SelectRow(2);
        else
            SelectColumn(2);
        ClassSnapshot before = TakeClassSnapshot();
        Command(IDM_PASTE);
        if (c.refused) {
            EXPECT_EQ(DescribeDifference(before, TakeClassSnapshot()), "");
            EXPECT_TRUE(Messages().empty());
            EXPECT_EQ(UndoMenuText(), "Can't Undo\tCtrl+Z");
            EXPECT_EQ(gClassModified, 0u);
            continue;
        }
        EXPECT_EQ(UndoMenuText(), "Undo paste\tCtrl+Z");
        if (!c.studentBlock) {
            if (block[0] == 'A')
                EXPECT_EQ(std::string(gAssignments[0][2].name), std::string(47, 'A'));
            else
                EXPECT_EQ(gAssignments[0][2].pointsPossible, 1001);
            continue;
        }
        EXPECT_STREQ(gStudents[3].name, "Chen, Wei");
        if (block[16] == 'N') {
            EXPECT_EQ(std::string(gStudents[2].name), std::string(31, 'N'));
        } else {
            EXPECT_STREQ(gStudents[2].name, "Fischer, Anna");
            // The first empty seat from the last row up.
            EXPECT_EQ(gSeatingChart.seat[3][1], 2);
        }
        int seats = 0;
        for (const auto& row : gSeatingChart.seat) {
            for (int16_t seat : row)
                seats += seat == 2;
        }
        EXPECT_EQ(seats, 1);
    }
}

}  // namespace
