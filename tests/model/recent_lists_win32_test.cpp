// The recent lists' files in the application-data folder of the Wine prefix, and the path
// helpers.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/model/recent_lists.h"
#include "app/model/recent_lists_win32.h"
#include "tests/model/class_pattern.h"
#include "tests/model/model_test.h"

namespace {

class RecentListsWin32Test : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        memset(&gRecentFiles, 0, sizeof gRecentFiles);
        gRecentFilesPath[0] = 0;
        gRecentAssignmentsPath[0] = 0;
    }
};

TEST_F(RecentListsWin32Test, RecentFilesGoToTheProgramsFolderAndComeBack)
{
    LoadRecentFiles(NULL);
    std::string path = gRecentFilesPath;
    ASSERT_FALSE(path.empty());
    EXPECT_NE(path.find("\\Tallowbrook\\Recent Files"), std::string::npos) << path;
    DeleteFileA(gRecentFilesPath);

    AddRecentFile("C:\\Classes\\Biology.tbk");
    AddRecentFile("C:\\Classes\\Chemistry.tbk");
    SaveRecentFiles();
    std::vector<uint8_t> bytes = ReadFileBytes(path);
    ASSERT_EQ(bytes.size(), 2112u);
    EXPECT_EQ(memcmp(bytes.data(), gRecentFiles.entries, bytes.size()), 0);

    RecentFileList saved = gRecentFiles;
    memset(&gRecentFiles, 0, sizeof gRecentFiles);
    LoadRecentFiles(NULL);
    EXPECT_EQ(memcmp(&saved, &gRecentFiles, sizeof saved), 0);

    // Cleared and saved: eight entries dated 0, and nothing counted on the next load.
    ClearRecentFiles();
    SaveRecentFiles();
    bytes = ReadFileBytes(path);
    ASSERT_EQ(bytes.size(), 2112u);
    for (int i = 0; i < MAX_RECENT_FILES; i++) {
        uint32_t date;
        memcpy(&date, &bytes[i * 264], 4);
        EXPECT_EQ(date, 0u);
    }
    LoadRecentFiles(NULL);
    EXPECT_EQ(gRecentFiles.count, 0u);
    DeleteFileA(path.c_str());
}

TEST_F(RecentListsWin32Test, RecentAssignmentsKeepTheirTagAndFallBackToDefaults)
{
    LoadRecentAssignments(NULL);
    std::string path = gRecentAssignmentsPath;
    ASSERT_NE(path.find("\\Tallowbrook\\Recent Assignments"), std::string::npos) << path;

    gCurrentTerm = 0;
    strcpy(gAssignments[0][3].name, "Field trip");
    gAssignments[0][3].category = 7;
    gAssignments[0][3].pointsPossible = 25;
    AddRecentAssignment(3);
    SaveRecentAssignments();
    std::vector<uint8_t> bytes = ReadFileBytes(path);
    ASSERT_EQ(bytes.size(), 898u);
    EXPECT_EQ(bytes[0], 18);
    EXPECT_EQ(bytes[1], 0);

    LoadRecentAssignments(NULL);
    ASSERT_EQ(gRecentAssignments.count, 1u);
    EXPECT_STREQ(gRecentAssignments.entries[0].name, "Field trip");
    EXPECT_EQ(gRecentAssignments.entries[0].category, 7);

    bytes[0] = 17;
    WriteFileBytes(path, bytes);
    LoadRecentAssignments(NULL);
    EXPECT_EQ(gRecentAssignments.count, 0u);
    EXPECT_STREQ(gRecentAssignments.entries[0].name, "");
    DeleteFileA(path.c_str());
}

// An assignment of more points than the points field takes is what a class file may hold:
// the list keeps it at the next start, and an entry the file damaged is left out alone.
TEST_F(RecentListsWin32Test, AnAssignmentOfManyPointsSurvivesTheNextStart)
{
    LoadRecentAssignments(NULL);
    const std::string path = gRecentAssignmentsPath;
    ASSERT_FALSE(path.empty());
    SetDefaultRecentAssignments();
    gCurrentTerm = 0;
    const struct {
        const char* name;
        uint16_t points;
    } added[] = {{"Lab", 20}, {"Term paper", 1500}, {"Quiz", 10}};
    for (int i = 0; i < 3; i++) {
        strcpy(gAssignments[0][i].name, added[i].name);
        gAssignments[0][i].category = 2;
        gAssignments[0][i].pointsPossible = added[i].points;
        AddRecentAssignment(i);
    }
    ASSERT_TRUE(SaveRecentAssignments());
    std::vector<uint8_t> bytes = ReadFileBytes(path);
    ASSERT_EQ(bytes.size(), 898u);
    bytes[2 + 52] = 12;   // the newest entry, Quiz, in a category slot there is not
    WriteFileBytes(path, bytes);

    SetDefaultRecentAssignments();
    LoadRecentAssignments(NULL);
    ASSERT_EQ(gRecentAssignments.count, 2u);
    EXPECT_STREQ(gRecentAssignments.entries[0].name, "Term paper");
    EXPECT_EQ(gRecentAssignments.entries[0].pointsPossible, 1500);
    EXPECT_STREQ(gRecentAssignments.entries[1].name, "Lab");
    DeleteFileA(path.c_str());
}

// Each list saved while the program is killed at any step keeps its old file or gets its
// new one, whole; the next save leaves no temporary file behind.
TEST_F(RecentListsWin32Test, ASaveCutOffAtAnyStepLeavesTheOldListOrTheNew)
{
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string folder =
        std::string(temp) + "tallowbrook recent lists " + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(folder.c_str(), NULL);
    strcpy(gRecentFilesPath, (folder + "\\Recent Files").c_str());
    strcpy(gRecentAssignmentsPath, (folder + "\\Recent Assignments").c_str());

    struct Case {
        const char* path;
        void (*add)(int turn);   // puts a new entry first
        bool (*save)();
    } cases[] = {
        {gRecentFilesPath,
         [](int turn) {
             AddRecentFile(("C:\\Classes\\Period " + std::to_string(turn) + ".tbk").c_str());
         },
         SaveRecentFiles},
        {gRecentAssignmentsPath,
         [](int turn) {
             strcpy(gAssignments[0][turn].name, ("Quiz " + std::to_string(turn)).c_str());
             AddRecentAssignment(turn);
         },
         SaveRecentAssignments},
    };
    SetDefaultRecentAssignments();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        c.add(1);
        ASSERT_TRUE(c.save());
        const std::vector<uint8_t> old = ReadFileBytes(c.path);
        c.add(2);
        ASSERT_TRUE(c.save());
        const std::vector<uint8_t> saved = ReadFileBytes(c.path);
        ASSERT_FALSE(old.empty());
        ASSERT_TRUE(old != saved);

        auto prepare = [&] { WriteFileBytes(c.path, old); };
        auto check = [&](bool wasCut) {
            const std::vector<uint8_t> left = ReadFileBytes(c.path);
            EXPECT_TRUE(left == saved || (wasCut && left == old)) << left.size() << " bytes";
            ASSERT_TRUE(c.save());
            EXPECT_TRUE(ReadFileBytes(c.path) == saved);
            for (const std::string& name : FileNamesIn(folder))
                EXPECT_TRUE(name == "Recent Files" || name == "Recent Assignments") << name;
        };
        CutAtEveryStep(TestPlatform().saveCut, prepare, c.save, check);
    }
    for (const std::string& name : FileNamesIn(folder))
        DeleteFileA((folder + "\\" + name).c_str());
    RemoveDirectoryA(folder.c_str());
}

// Short names from the file system come back as the long names they stand for.
TEST_F(RecentListsWin32Test, LongPathsFromShortOnes)
{
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    char longTemp[MAX_PATH];
    ASSERT_GT(GetLongPathNameA(temp, longTemp, MAX_PATH), 0u);
    std::string folder = std::string(longTemp) + "Long Folder Name For Classes";
    std::string file = folder + "\\Third Period Biology.tbk";
    CreateDirectoryA(folder.c_str(), NULL);
    WriteFileBytes(file, {21, 0});

    char shortPath[MAX_PATH];
    ASSERT_GT(GetShortPathNameA(file.c_str(), shortPath, MAX_PATH), 0u);
    ASSERT_STRNE(shortPath, file.c_str());

    char path[MAX_PATH];
    strcpy(path, shortPath);
    GetLongPath(path);
    EXPECT_STREQ(path, file.c_str());

    strcpy(path, shortPath);
    BuildLongPath(path);
    EXPECT_STREQ(path, file.c_str());

    // Paths that can't be resolved stay as they are.
    for (const char* unresolved : {"C:\\no such folder\\class.tbk", "C:\\*.tbk", ""}) {
        strcpy(path, unresolved);
        BuildLongPath(path);
        EXPECT_STREQ(path, unresolved);
        GetLongPath(path);
        EXPECT_STREQ(path, unresolved);
    }
    DeleteFileA(file.c_str());
    RemoveDirectoryA(folder.c_str());
}

TEST_F(RecentListsWin32Test, ProgramFolderIsTheRunningProgramsFolder)
{
    char module[MAX_PATH];
    ASSERT_GT(GetModuleFileNameA(NULL, module, MAX_PATH), 0u);
    char folder[MAX_PATH];
    memset(folder, 'x', sizeof folder);
    EXPECT_EQ(GetProgramFolder(folder), 0u);
    std::string expected = module;
    expected.resize(expected.rfind('\\') + 1);
    EXPECT_EQ(std::string(folder), expected);
    EXPECT_EQ(expected.back(), '\\');
}

// A program path that does not fit, or names no folder, gives no folder at all, with the
// system's error code: never an empty folder that callers would take for the current one.
TEST_F(RecentListsWin32Test, AProgramPathThatDoesNotFitGivesNoFolder)
{
    const std::string longest = "C:\\" + std::string(MAX_PATH - 10, 'p') + "\\t.exe";
    ASSERT_EQ(longest.size(), static_cast<size_t>(MAX_PATH - 1));
    struct Case {
        std::string program;
        uint32_t error;
        std::string folder;
    } const cases[] = {
        {longest, 0, longest.substr(0, longest.size() - 5)},
        {longest + "e", PATH_TOO_LONG_ERROR, ""},
        {"C:\\" + std::string(400, 'p') + "\\t.exe", PATH_TOO_LONG_ERROR, ""},
        {"Tallowbrook.exe", ERROR_BAD_PATHNAME, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program.size());
        TestPlatform().programPath = c.program;
        char folder[MAX_PATH];
        memset(folder, 'x', sizeof folder);
        EXPECT_EQ(GetProgramFolder(folder), c.error);
        EXPECT_EQ(std::string(folder), c.folder);
    }
}

}  // namespace
