// The class file on disk under Wine: the buffered writer, its temporary file and verified
// replace, the reader, and the file error box.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/model/class_file.h"
#include "app/model/class_file_win32.h"
#include "app/model/class_password.h"
#include "app/model/old_class_files.h"
#include "app/model/recent_lists.h"
#include "app/model/text_utils.h"
#include "tests/common/scratch_folder_win32.h"
#include "tests/model/class_pattern.h"
#include "tests/model/model_test.h"

namespace {

HWND const OWNER = reinterpret_cast<HWND>(0x4321);

const char FILE_ERROR_START[] = "Windows reported the following error: \n\n";
const char SAVE_ADVICE[] =
    "\n\nYour changes have NOT been saved. You can use the Save As command in the File menu "
    "to save this class in another location.";

bool StartsWith(const std::string& text, const std::string& start)
{
    return text.compare(0, start.size(), start) == 0;
}

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Files left in a folder that match a pattern.
int CountFiles(const std::string& folder, const char* pattern)
{
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\" + pattern).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return 0;
    int count = 0;
    do
        count++;
    while (FindNextFileA(search, &found));
    FindClose(search);
    return count;
}

bool FileExists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

class ClassFileWin32Test : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        gPasswordPrompt = RefuseProtectedClass;
        memset(&gRecentFiles, 0, sizeof gRecentFiles);
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        folder_ = std::string(temp) + "tallowbrook class files " +
                  std::to_string(GetCurrentProcessId());
        CreateDirectoryA(folder_.c_str(), NULL);
    }

    void TearDown() override
    {
        RemoveScratchFolder(folder_);
    }

    std::string PathOf(const char* name) { return folder_ + "\\" + name; }

    void UsePath(const std::string& path) { ASSERT_TRUE(CopyStringSafe(gClassPath, path.c_str())); }

    void FillClass(PatternShape shape)
    {
        ResetToNewClass();
        FillPatternClass(shape, 21, true);
        gCurrentTerm = static_cast<int16_t>(PatternLastTerm(shape));
    }

    std::string folder_;
};

// A whole class goes through the 16 KB buffer into the file, which then equals the Python
// generator's file; it is left for the Python reader's check as well.
TEST_F(ClassFileWin32Test, SavesTheClassAndReadsItBack)
{
    FillClass(PATTERN_FULL);
    UsePath(PathOf("Full Class.tbk"));
    ASSERT_EQ(WriteClassFile(OWNER), 0);
    EXPECT_TRUE(TestPlatform().messageBoxes.empty());
    std::vector<uint8_t> saved = ReadFileBytes(gClassPath);
    EXPECT_TRUE(saved == ReadFixture("full_v21.tbk"));
    WriteFileBytes(OutputPath("saved_full_v21.tbk"), saved);
    EXPECT_EQ(CountFiles(folder_, "*.tmp"), 0);

    ResetToNewClass();
    FillPatternClass(PATTERN_FULL);
    ClassSnapshot expected = TakeClassSnapshot();
    ResetToNewClass();
    gClassModified = 1;
    ASSERT_EQ(ReadClassFile(OWNER), 0);
    EXPECT_EQ(gClassModified, 0u);
    EXPECT_EQ(DescribeDifference(expected, TakeClassSnapshot()), "");
    EXPECT_EQ(gRecentFiles.count, 1u);
    EXPECT_STREQ(gRecentFiles.entries[0].path, gClassPath);
}

TEST_F(ClassFileWin32Test, SavingOverALongerFileLeavesNoTail)
{
    UsePath(PathOf("class.tbk"));
    FillClass(PATTERN_FULL);
    ASSERT_EQ(WriteClassFile(OWNER), 0);
    FillClass(PATTERN_SMALL);
    ASSERT_EQ(WriteClassFile(OWNER), 0);
    EXPECT_TRUE(ReadFileBytes(gClassPath) == ReadFixture("small_v21.tbk"));
    EXPECT_EQ(CountFiles(folder_, "*.t*"), 1);
}

// While another program holds the class file open, the save fails, says so, and the file
// keeps what it held; no temporary file is left behind.
TEST_F(ClassFileWin32Test, AFailedSaveLeavesTheOldFile)
{
    UsePath(PathOf("held.tbk"));
    std::vector<uint8_t> old = ReadFixture("small_v20.tbk");
    WriteFileBytes(gClassPath, old);
    HANDLE held = CreateFileA(gClassPath, GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);

    FillClass(PATTERN_SMALL);
    EXPECT_EQ(WriteClassFile(OWNER), 1);
    CloseHandle(held);

    const auto& boxes = TestPlatform().messageBoxes;
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Save");
    EXPECT_EQ(boxes[0].flags, MSGBOX_ICONSTOP);
    EXPECT_TRUE(StartsWith(boxes[0].text, FILE_ERROR_START)) << boxes[0].text;
    EXPECT_TRUE(EndsWith(boxes[0].text, SAVE_ADVICE)) << boxes[0].text;
    EXPECT_GT(boxes[0].text.size(), strlen(FILE_ERROR_START) + strlen(SAVE_ADVICE));
    EXPECT_TRUE(ReadFileBytes(gClassPath) == old);
    EXPECT_EQ(CountFiles(folder_, "*.t*"), 1);
}

// A save cut off at any step that changes the disk (the program killed there) says it
// failed and leaves the old file whole, or no file where there was none, never a mix of
// old and new; the next save writes the new file and leaves no temporary file behind.
TEST_F(ClassFileWin32Test, ASaveCutOffAtAnyStepLeavesTheOldFileOrTheNew)
{
    const std::vector<uint8_t> saved = ReadFixture("small_v21.tbk");
    struct Case {
        const char* name;
        const char* oldFixture;   // null: no file yet
    } cases[] = {{"over a longer file", "full_v21.tbk"}, {"as a new file", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UsePath(PathOf("Cut Short.tbk"));
        const std::vector<uint8_t> old =
            c.oldFixture != nullptr ? ReadFixture(c.oldFixture) : std::vector<uint8_t>();
        auto prepare = [&] {
            for (const std::string& name : FileNamesIn(folder_))
                DeleteFileA(PathOf(name.c_str()).c_str());
            if (c.oldFixture != nullptr)
                WriteFileBytes(gClassPath, old);
            FillClass(PATTERN_SMALL);
            TestPlatform().messageBoxes.clear();
        };
        auto save = [] { return WriteClassFile(OWNER) == 0; };
        auto check = [&](bool wasCut) {
            const std::vector<uint8_t> left = ReadFileBytes(gClassPath);
            if (!wasCut)
                EXPECT_TRUE(left == saved);
            else if (c.oldFixture != nullptr)
                EXPECT_TRUE(left == old || left == saved) << left.size() << " bytes";
            else
                EXPECT_TRUE(!FileExists(gClassPath) || left == saved) << left.size() << " bytes";
            const auto& boxes = TestPlatform().messageBoxes;
            ASSERT_EQ(boxes.size(), wasCut ? 1u : 0u);
            if (wasCut) {
                EXPECT_EQ(boxes[0].caption, "Save");
            }

            ASSERT_EQ(WriteClassFile(OWNER), 0);
            EXPECT_TRUE(ReadFileBytes(gClassPath) == saved);
            EXPECT_EQ(FileNamesIn(folder_), std::vector<std::string>{"Cut Short.tbk"});
        };
        CutAtEveryStep(TestPlatform().saveCut, prepare, save, check);
    }
}

// A class holding what Open refuses is not written: the save says so and the file keeps the
// class it held, which opens. The values at the edges of what Open takes are saved and read
// back.
TEST_F(ClassFileWin32Test, AClassThatOpenWouldRefuseIsNotSaved)
{
    struct Case {
        const char* what;
        std::function<void()> change;
        bool saved;
    };
    const Case cases[] = {
        {"a seat of slot 249", [] { gSeatingChart.seat[19][19] = MAX_STUDENTS - 1; }, true},
        {"a seat of slot 250", [] { gSeatingChart.seat[19][19] = MAX_STUDENTS; }, false},
        {"attendance code 7", [] { gAttendance[3][40] = MAX_ATTENDANCE_CODES - 1; }, true},
        {"attendance code 8", [] { gAttendance[3][40] = MAX_ATTENDANCE_CODES; }, false},
        {"footnote mark 8", [] { gScoreFootnotes[1][0][2] = MAX_FOOTNOTES; }, false},
        {"category 12", [] { gAssignments[0][4].category = MAX_CATEGORIES; }, false},
        {"a chart of 21 rows", [] { gSeatingChart.rows = MAX_SEAT_ROWS + 1; }, false},
    };
    UsePath(PathOf("kept.tbk"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestPlatform().messageBoxes.clear();
        FillClass(PATTERN_SMALL);
        ASSERT_EQ(WriteClassFile(OWNER), 0);
        const std::vector<uint8_t> old = ReadFileBytes(gClassPath);
        c.change();
        EXPECT_EQ(WriteClassFile(OWNER), c.saved ? 0 : 1);
        EXPECT_EQ(CountFiles(folder_, "*.t*"), 1);
        const auto& boxes = TestPlatform().messageBoxes;
        if (c.saved) {
            EXPECT_TRUE(boxes.empty());
            EXPECT_EQ(ReadClassFile(OWNER), 0);
            continue;
        }
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, SAVE_REFUSED_MESSAGE);
        EXPECT_EQ(boxes[0].caption, "Save Failed");
        EXPECT_EQ(boxes[0].flags, MSGBOX_ICONSTOP);
        EXPECT_TRUE(ReadFileBytes(gClassPath) == old);
        EXPECT_EQ(ReadClassFile(OWNER), 0);
        EXPECT_EQ(boxes.size(), 1u);
    }
}

TEST_F(ClassFileWin32Test, SavingIntoAMissingFolderFails)
{
    UsePath(PathOf("no such folder\\class.tbk"));
    EXPECT_EQ(WriteClassFile(OWNER), 1);
    ASSERT_EQ(TestPlatform().messageBoxes.size(), 1u);
    EXPECT_EQ(TestPlatform().messageBoxes[0].caption, "Save");
}

TEST_F(ClassFileWin32Test, AMissingFileShowsTheSystemsText)
{
    UsePath(PathOf("missing.tbk"));
    EXPECT_EQ(ReadClassFile(OWNER), 1);
    const auto& boxes = TestPlatform().messageBoxes;
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Open");
    EXPECT_TRUE(StartsWith(boxes[0].text, FILE_ERROR_START));
    EXPECT_GT(boxes[0].text.size(), strlen(FILE_ERROR_START));
    EXPECT_EQ(boxes[0].text.find("NOT been saved"), std::string::npos);
    EXPECT_EQ(gRecentFiles.count, 0u);
}

// A file of a newer version is refused, and is still put first in the recent files.
TEST_F(ClassFileWin32Test, ARefusedFileIsStillListed)
{
    UsePath(PathOf("newer.tbk"));
    std::vector<uint8_t> bytes = ReadFixture("small_v21.tbk");
    bytes[0] = 22;
    WriteFileBytes(gClassPath, bytes);
    EXPECT_EQ(ReadClassFile(OWNER), 1);
    ASSERT_EQ(TestPlatform().messageBoxes.size(), 1u);
    EXPECT_EQ(TestPlatform().messageBoxes[0].text, NEWER_VERSION_MESSAGE);
    EXPECT_EQ(gRecentFiles.count, 1u);
    EXPECT_STREQ(gRecentFiles.entries[0].path, gClassPath);
}

// A version-11 class written on a machine of the other byte order opens from disk, named
// after its file, with the converted-class notice.
TEST_F(ClassFileWin32Test, AnOldSwappedClassOpensNamedAfterItsFile)
{
    UsePath(PathOf("Biology 2.TBK"));
    WriteFileBytes(gClassPath, ReadFixture("versions/v11_be.tbk"));
    ASSERT_EQ(ReadClassFile(OWNER), 0);
    EXPECT_STREQ(gClassHeader.subject, "Biology 2");
    EXPECT_STREQ(gClassHeader.school, "school");
    EXPECT_STREQ(gStudents[0].name, "name0");
    ASSERT_EQ(TestPlatform().messageBoxes.size(), 1u);
    EXPECT_EQ(TestPlatform().messageBoxes[0].text, CONVERTED_CLASS_MESSAGE);
    EXPECT_EQ(gRecentFiles.count, 1u);
}

TEST_F(ClassFileWin32Test, AnEmptyFileIsCorrupted)
{
    UsePath(PathOf("empty.tbk"));
    WriteFileBytes(gClassPath, {});
    EXPECT_EQ(ReadClassFile(OWNER), 1);
    ASSERT_EQ(TestPlatform().messageBoxes.size(), 1u);
    EXPECT_EQ(TestPlatform().messageBoxes[0].text, CORRUPTED_CLASS_MESSAGE);
}

TEST_F(ClassFileWin32Test, FileErrorCaptionsByMode)
{
    struct Case {
        int mode;
        const char* caption;
        bool advice;
    } cases[] = {{0, "Open", false}, {1, "Save", true}, {2, "", false}};
    for (const Case& c : cases) {
        TestPlatform().messageBoxes.clear();
        ShowFileErrorMessage(OWNER, ERROR_ACCESS_DENIED, c.mode);
        ASSERT_EQ(TestPlatform().messageBoxes.size(), 1u);
        const auto& box = TestPlatform().messageBoxes[0];
        EXPECT_EQ(box.caption, c.caption);
        EXPECT_EQ(box.owner, OWNER);
        EXPECT_TRUE(StartsWith(box.text, FILE_ERROR_START));
        EXPECT_EQ(EndsWith(box.text, SAVE_ADVICE), c.advice) << box.text;
    }
}

}  // namespace
