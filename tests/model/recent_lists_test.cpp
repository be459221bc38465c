// The recent files and recent assignments: their changes in memory and the bytes of their
// files, which are outside input like any file.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/model/recent_lists.h"
#include "tests/model/model_test.h"

namespace {

// The tests expect every entry AddRecentFile makes to carry this date, so it must match the
// fixture platform's clock.
const Date1904 FAKE_NOW = 3874815015u;

class RecentListsTest : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        // Each test starts with an empty file list, count 0, and the default assignment list.
        memset(&gRecentFiles, 0, sizeof gRecentFiles);
        SetDefaultRecentAssignments();
    }

    std::vector<std::string> Paths()
    {
        std::vector<std::string> paths;
        // Only the first count entries are listed; entries past the count are never read.
        for (uint32_t i = 0; i < gRecentFiles.count; i++)
            paths.push_back(gRecentFiles.entries[i].path);
        return paths;
    }

    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (uint32_t i = 0; i < gRecentAssignments.count; i++)
            names.push_back(gRecentAssignments.entries[i].name);
        return names;
    }

    void NameAssignment(int slot, const char* name, uint16_t category, uint16_t points,
                        Date1904 date)
    {
        // The slot is named in the current term's row, the row AddRecentAssignment reads, so tests
        // set gCurrentTerm before naming.
        Assignment& assignment = gAssignments[gCurrentTerm][slot];
        strcpy(assignment.name, name);
        assignment.category = category;
        assignment.pointsPossible = points;
        gAssignmentDates[gCurrentTerm][slot] = date;
    }
};

TEST_F(RecentListsTest, NewestFileFirstWithoutRepeatsAndAtMostEight)
{
    // Nine adds into a list of at most eight: Class 1, the oldest, drops off the end.
    for (int i = 1; i <= 9; i++)
        AddRecentFile(("C:\\Classes\\Class " + std::to_string(i) + ".tbk").c_str());
    ASSERT_EQ(gRecentFiles.count, 8u);
    EXPECT_EQ(Paths().front(), "C:\\Classes\\Class 9.tbk");
    EXPECT_EQ(Paths().back(), "C:\\Classes\\Class 2.tbk");
    EXPECT_EQ(gRecentFiles.entries[0].date, FAKE_NOW);

    // A listed path moves to the front instead of being added twice, so nothing drops and Class 3
    // and Class 2 stay.
    AddRecentFile("C:\\Classes\\Class 4.tbk");
    std::vector<std::string> expected = {"C:\\Classes\\Class 4.tbk", "C:\\Classes\\Class 9.tbk",
                                         "C:\\Classes\\Class 8.tbk", "C:\\Classes\\Class 7.tbk",
                                         "C:\\Classes\\Class 6.tbk", "C:\\Classes\\Class 5.tbk",
                                         "C:\\Classes\\Class 3.tbk", "C:\\Classes\\Class 2.tbk"};
    EXPECT_EQ(Paths(), expected);

    // Paths that differ in case are two entries.
    AddRecentFile("c:\\classes\\class 4.tbk");
    // Paths compare byte for byte, so the lowercase path counts as new.
    EXPECT_EQ(Paths()[0], "c:\\classes\\class 4.tbk");
    EXPECT_EQ(Paths()[1], "C:\\Classes\\Class 4.tbk");
}

TEST_F(RecentListsTest, RemovingAndClearing)
{
    AddRecentFile("a.tbk");
    AddRecentFile("b.tbk");
    AddRecentFile("c.tbk");
    // Newest first, the list is c, b, a, so index 1 is b and a moves up.
    RemoveRecentFile(1);
    EXPECT_EQ(Paths(), (std::vector<std::string>{"c.tbk", "a.tbk"}));
    // The freed slot at the end gets date 0.
    EXPECT_EQ(gRecentFiles.entries[7].date, 0u);
    // Indexes outside 0 to 7 change nothing.
    RemoveRecentFile(-1);
    RemoveRecentFile(8);
    EXPECT_EQ(gRecentFiles.count, 2u);

    ClearRecentFiles();
    EXPECT_EQ(gRecentFiles.count, 0u);
    for (const RecentFile& entry : gRecentFiles.entries)
        EXPECT_EQ(entry.date, 0u);
    // Clearing zeroes the count and each date but leaves path bytes in place.
    EXPECT_STREQ(gRecentFiles.entries[0].path, "c.tbk");
}

TEST_F(RecentListsTest, FileBytesAreCountedAndEveryPathEndsInsideItsField)
{
    // Every byte the test does not write is 'x', so no path holds a terminator unless put there.
    std::vector<uint8_t> bytes(RECENT_FILES_FILE_SIZE, 'x');
    RecentFile first = {FAKE_NOW, "C:\\first.tbk"};
    memcpy(bytes.data(), &first, sizeof first);
    // Entry 1 has a date but a path with no terminator; entry 2's date ends the list.
    memset(bytes.data() + 264 * 2, 0, 4);
    // With 264-byte entries the zeroed bytes are entry 2's date, so counting stops at 2.
    DecodeRecentFiles(bytes.data(), bytes.size());
    EXPECT_EQ(gRecentFiles.count, 2u);
    EXPECT_STREQ(gRecentFiles.entries[0].path, "C:\\first.tbk");
    // Entry 1's path and those of entries past the count must still end within their field.
    for (const RecentFile& entry : gRecentFiles.entries)
        EXPECT_LT(strnlen(entry.path, sizeof entry.path), sizeof entry.path);

    // A short file fills what it has.
    memset(&gRecentFiles, 0, sizeof gRecentFiles);
    // 100 bytes hold entry 0's date and terminated path but no whole entry, and it is still
    // counted.
    DecodeRecentFiles(bytes.data(), 100);
    EXPECT_EQ(gRecentFiles.count, 1u);
    EXPECT_EQ(gRecentFiles.entries[0].date, FAKE_NOW);
    // A null buffer of length zero leaves the list as it was.
    DecodeRecentFiles(nullptr, 0);
    EXPECT_EQ(gRecentFiles.count, 1u);
}

TEST_F(RecentListsTest, DefaultAssignmentsAreEmptyEntriesOfToday)
{
    EXPECT_EQ(gRecentAssignments.count, 0u);
    for (const RecentAssignment& entry : gRecentAssignments.entries) {
        EXPECT_EQ(entry.date, Noon(2026, 10, 14));
        EXPECT_STREQ(entry.name, "");
        EXPECT_EQ(entry.category, 1);
        EXPECT_EQ(entry.pointsPossible, 0);
    }
}

TEST_F(RecentListsTest, AssignmentNamedAgainMovesUpWithItsNewValues)
{
    gCurrentTerm = 2;
    NameAssignment(0, "Quiz 1", 0, 10, Noon(2026, 9, 1));
    NameAssignment(1, "Essay", 3, 50, Noon(2026, 9, 2));
    NameAssignment(2, "", 1, 0, Noon(2026, 9, 3));
    AddRecentAssignment(0);
    AddRecentAssignment(1);
    // Slot 2's empty name keeps it off the list.
    AddRecentAssignment(2);   // unnamed: ignored
    EXPECT_EQ(Names(), (std::vector<std::string>{"Essay", "Quiz 1"}));

    NameAssignment(5, "Quiz 1", 4, 20, Noon(2026, 9, 9));
    // The same name from another slot replaces the older entry at the front with this slot's
    // category, points and date.
    AddRecentAssignment(5);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Quiz 1", "Essay"}));
    const RecentAssignment& top = gRecentAssignments.entries[0];
    EXPECT_EQ(top.category, 4);
    EXPECT_EQ(top.pointsPossible, 20);
    EXPECT_EQ(top.date, Noon(2026, 9, 9));

    // Twenty more names on a list of at most 16: Quiz 1, Essay and Test 0 to Test 3 drop off.
    for (int i = 0; i < 20; i++) {
        NameAssignment(10, ("Test " + std::to_string(i)).c_str(), 0, 100, Noon(2026, 9, 1));
        AddRecentAssignment(10);
    }
    EXPECT_EQ(gRecentAssignments.count, 16u);
    EXPECT_EQ(Names().front(), "Test 19");
    EXPECT_EQ(Names().back(), "Test 4");
}

TEST_F(RecentListsTest, AssignmentFileRoundTrip)
{
    gCurrentTerm = 0;
    // Category 11 and 1000 points are kept when decoded, as the bad-entry test below shows.
    NameAssignment(0, "Lab report", 11, 1000, Noon(2026, 11, 2));
    AddRecentAssignment(0);
    uint8_t bytes[RECENT_ASSIGNMENTS_FILE_SIZE];
    EncodeRecentAssignments(bytes);
    // The tag 18 opens the file as two bytes, low byte first.
    EXPECT_EQ(bytes[0], 18);
    EXPECT_EQ(bytes[1], 0);

    RecentAssignmentList saved = gRecentAssignments;
    SetDefaultRecentAssignments();
    ASSERT_TRUE(DecodeRecentAssignments(bytes, sizeof bytes));
    // The whole list must come back byte for byte, unused entries included.
    EXPECT_EQ(memcmp(&saved, &gRecentAssignments, sizeof saved), 0);
}

// A file is used only with the tag 18; otherwise the list stays as it was.
TEST_F(RecentListsTest, AssignmentFilesWithoutTheTagAreIgnored)
{
    gCurrentTerm = 0;
    NameAssignment(0, "Kept", 2, 5, Noon(2026, 9, 1));
    AddRecentAssignment(0);
    uint8_t good[RECENT_ASSIGNMENTS_FILE_SIZE];
    EncodeRecentAssignments(good);
    SetDefaultRecentAssignments();
    const RecentAssignmentList defaults = gRecentAssignments;

    struct Case {
        const char* what;
        uint16_t tag;
        size_t size;
    } cases[] = {
        {"tag 17", 17, sizeof good},
        {"tag in the other byte order", 0x1200, sizeof good},
        {"a single byte", 18, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        uint8_t bytes[RECENT_ASSIGNMENTS_FILE_SIZE];
        memcpy(bytes, good, sizeof bytes);
        // The tag is copied in the machine's byte order; 0x1200 is 18 with its two bytes swapped.
        memcpy(bytes, &c.tag, 2);
        // A single byte cannot hold the two-byte tag.
        EXPECT_FALSE(DecodeRecentAssignments(bytes, c.size));
        EXPECT_EQ(memcmp(&defaults, &gRecentAssignments, sizeof defaults), 0);
    }

    // Names without terminators are cut inside their fields.
    uint8_t bytes[RECENT_ASSIGNMENTS_FILE_SIZE];
    memcpy(bytes, good, sizeof bytes);
    // Entry 0's name starts 4 bytes into the entry, after the 2-byte tag, and fills its 48 bytes
    // with no terminator.
    memset(bytes + 2 + 4, 'n', 48);
    ASSERT_TRUE(DecodeRecentAssignments(bytes, sizeof bytes));
    // The decoder keeps 47 bytes and ends the name in the field's last byte.
    EXPECT_EQ(strlen(gRecentAssignments.entries[0].name), 47u);
    EXPECT_EQ(gRecentAssignments.count, 1u);
}

// An entry whose category is no category slot is left out alone and the entries behind it
// move up; points possible are kept as the class held them, past 1000 too (a class file may
// hold such an assignment).
TEST_F(RecentListsTest, ABadAssignmentEntryIsLeftOutAlone)
{
    gCurrentTerm = 0;
    const struct {
        const char* name;
        uint16_t category, points;
    } named[] = {{"Essay", 11, 1000}, {"Broken", 3, 10}, {"Project", 0, 1500},
                 {"Damaged", 2, 20}, {"Quiz", 2, 5}};
    for (const auto& n : named) {
        // Each add goes through slot 0 and puts a new entry first.
        NameAssignment(0, n.name, n.category, n.points, Noon(2026, 9, 1));
        AddRecentAssignment(0);
    }
    uint8_t bytes[RECENT_ASSIGNMENTS_FILE_SIZE];
    EncodeRecentAssignments(bytes);
    // Newest first: Quiz, Damaged, Project, Broken, Essay.
    const uint16_t badCategories[] = {12, 0xFFFF};
    // Entries are 56 bytes after the tag, with the category 52 bytes in: entry 1, Damaged, gets 12
    // and entry 3, Broken, gets 0xFFFF.
    memcpy(bytes + 2 + 56 * 1 + 52, &badCategories[0], 2);
    memcpy(bytes + 2 + 56 * 3 + 52, &badCategories[1], 2);
    // An unused entry is no assignment, whatever its category.
    memcpy(bytes + 2 + 56 * 10 + 52, &badCategories[0], 2);

    SetDefaultRecentAssignments();
    ASSERT_TRUE(DecodeRecentAssignments(bytes, sizeof bytes));
    // Category 11 is kept and 12 refused; the remaining entries keep their order.
    EXPECT_EQ(Names(), (std::vector<std::string>{"Quiz", "Project", "Essay"}));
    EXPECT_EQ(gRecentAssignments.entries[1].pointsPossible, 1500);
    EXPECT_EQ(gRecentAssignments.entries[1].category, 0);
    EXPECT_EQ(gRecentAssignments.entries[2].pointsPossible, 1000);
    EXPECT_EQ(gRecentAssignments.entries[2].category, 11);
    // The freed entries at the end read as empty names.
    for (int i = 3; i < MAX_RECENT_ASSIGNMENTS; i++)
        EXPECT_STREQ(gRecentAssignments.entries[i].name, "") << i;
}

}  // namespace
