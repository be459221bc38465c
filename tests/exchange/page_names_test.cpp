// The students' page names, hashed by the system's provider (OpenSSL's in the host tree),
// against Python's hashlib; a failed hash; the refusal of clashing names, the export's salt
// and the file-name form.
#include <cstring>
#include <string>

#include "app/exchange/page_names.h"
#include "app/model/class_tables.h"
#include "app/model/text_utils.h"
#include "tests/exchange/exchange_test.h"
#include "tests/exchange/page_name_vectors.h"

namespace {

// Adds no members; each test below runs with the setup and the test platform and export counters
// that ExchangeTest provides.
class PageNamesTest : public ExchangeTest {};

TEST_F(PageNamesTest, PageNamesAgreeWithPythonsHashlib)
{
    // Requires more than ten vectors, so an empty or cut-short table cannot pass the loop below
    // without checking anything.
    ASSERT_GT(kPageNameVectorCount, 10u);
    for (size_t i = 0; i < kPageNameVectorCount; i++) {
        const PageNameVector& v = kPageNameVectors[i];
        char name[STUDENT_PAGE_NAME_SIZE];
        // Each assertion streams the vector's index, so a failure names the salt, name and id that
        // gave the wrong page name.
        ASSERT_EQ(0, MakeStudentPageName(TEST_WINDOW, v.salt, v.name, v.id, name, sizeof name))
            << i;
        EXPECT_STREQ(v.pageName, name) << i;
    }
    // A hash that succeeds must never show a message box.
    EXPECT_TRUE(TestPlatform().messageBoxes.empty());
}

TEST_F(PageNamesTest, NoPageWithoutSaltOrIdKey)
{
    struct Case {
        const char* salt;
        const char* id;
        size_t size;
    };
    // Every case must return 0 with an empty name: an empty salt, an empty id, an id whose
    // characters all fall outside the keys, and a buffer one byte smaller than
    // STUDENT_PAGE_NAME_SIZE.
    const Case CASES[] = {
        {"", "1001", STUDENT_PAGE_NAME_SIZE},
        {"00ff", "", STUDENT_PAGE_NAME_SIZE},
        {"00ff", "&/#!", STUDENT_PAGE_NAME_SIZE},
        {"00ff", "1001", STUDENT_PAGE_NAME_SIZE - 1},
    };
    for (const Case& c : CASES) {
        // The buffer is filled with "junk" beforehand, so the check below shows that the function
        // cleared it and did not just leave it alone.
        char name[STUDENT_PAGE_NAME_SIZE] = "junk";
        EXPECT_EQ(0, MakeStudentPageName(TEST_WINDOW, c.salt, "Smith, Anna", c.id, name, c.size))
            << c.salt << " " << c.id;
        EXPECT_STREQ("", name) << c.salt << " " << c.id;
    }
    // No digest was counted in any case, so each refusal happens before anything is hashed.
    EXPECT_EQ(0, TestExports().digests);
    EXPECT_TRUE(TestPlatform().messageBoxes.empty());
}

TEST_F(PageNamesTest, NamesDependOnSaltNameAndId)
{
    char a[STUDENT_PAGE_NAME_SIZE], b[STUDENT_PAGE_NAME_SIZE];
    // Changing only the salt, then only the name, then only the id must each change the page name.
    ASSERT_EQ(0, MakeStudentPageName(TEST_WINDOW, "aa", "Smith, Anna", "1001", a, sizeof a));
    ASSERT_EQ(0, MakeStudentPageName(TEST_WINDOW, "ab", "Smith, Anna", "1001", b, sizeof b));
    EXPECT_STRNE(a, b);
    ASSERT_EQ(0, MakeStudentPageName(TEST_WINDOW, "aa", "Smith, Anne", "1001", b, sizeof b));
    EXPECT_STRNE(a, b);
    ASSERT_EQ(0, MakeStudentPageName(TEST_WINDOW, "aa", "Smith, Anna", "1010", b, sizeof b));
    EXPECT_STRNE(a, b);
    // Characters outside the keys add nothing, as the login page leaves them out too.
    ASSERT_EQ(0, MakeStudentPageName(TEST_WINDOW, "aa", "Smith, An'na", "10/01", b, sizeof b));
    // The apostrophe and the slash are dropped before hashing, so this name equals the one for
    // "Smith, Anna" and "1001".
    EXPECT_STREQ(a, b);
    // 69 characters: a 64-character stem followed by the five characters of ".html".
    EXPECT_EQ(69u, strlen(a));
    EXPECT_STREQ(".html", a + 64);
}

TEST_F(PageNamesTest, FailedHashIsShownAndNamesNoPage)
{
    // Gives HASH_FAILED a text to show, and makes digest number 0 fail with that error.
    TestPlatform().errorTexts[HASH_FAILED] = "Internal error.";
    TestExports().failDigestNumber = 0;
    TestExports().digestError = HASH_FAILED;
    char name[STUDENT_PAGE_NAME_SIZE] = "junk";
    // A failed hash returns 1, empties the name, and shows exactly one box captioned "Export" that
    // is owned by the calling window.
    EXPECT_EQ(1, MakeStudentPageName(TEST_WINDOW, "aa", "Smith, Anna", "1001", name,
                                     sizeof name));
    EXPECT_STREQ("", name);
    ASSERT_EQ(1u, TestPlatform().messageBoxes.size());
    EXPECT_EQ("Internal error.", TestPlatform().messageBoxes[0].text);
    EXPECT_EQ("Export", TestPlatform().messageBoxes[0].caption);
    EXPECT_EQ(TEST_WINDOW, TestPlatform().messageBoxes[0].owner);
}

TEST_F(PageNamesTest, ClashingPageNamesAreFound)
{
    CopyStringSafe(gStudents[0].name, "Smith, Anna");
    CopyStringSafe(gStudents[0].id, "1001");
    CopyStringSafe(gStudents[1].name, "Smith, Anna");
    CopyStringSafe(gStudents[1].id, "1002");
    CopyStringSafe(gStudents[2].name, "Lee, Sam");
    CopyStringSafe(gStudents[2].id, "");
    CopyStringSafe(gStudents[3].name, "Lee, Sam");
    CopyStringSafe(gStudents[3].id, "");
    int first = 0, second = 0;
    FindStudentPageNameClash(&first, &second);
    // -1 in both means no clash: 1001 and 1002 differ, and the two "Lee, Sam" rows have empty ids,
    // so they have no key and no page.
    EXPECT_EQ(-1, first);
    EXPECT_EQ(-1, second);
    // The same name with IDs that differ only in characters the keys leave out.
    CopyStringSafe(gStudents[4].name, "Smith, Anna");
    CopyStringSafe(gStudents[4].id, "10/02");
    // The search hashes nothing, so it finds the clash before a site has a salt, and a
    // system whose hash fails makes no clash up and misses none.
    TestExports().digests = 0;
    // Resets the digest count and arms a failure, so the checks below prove that the search never
    // hashes.
    TestExports().failDigestNumber = 1;
    TestExports().digestError = HASH_FAILED;
    FindStudentPageNameClash(&first, &second);
    // The clash is reported by student index, the earlier one first: "10/02" reduces to "1002",
    // which is student 1's key.
    EXPECT_EQ(1, first);
    EXPECT_EQ(4, second);
    EXPECT_EQ(0, TestExports().digests);
    EXPECT_TRUE(TestPlatform().messageBoxes.empty());
    // Two students share a page exactly when their page keys are one: under any salt.
    char one[STUDENT_PAGE_NAME_SIZE], other[STUDENT_PAGE_NAME_SIZE];
    // -1 turns the injected failure off for the hashes that follow.
    TestExports().failDigestNumber = -1;
    for (const char* salt : {"0a", "000102030405060708090a0b0c0d0e0f"}) {
        ASSERT_EQ(0, MakeStudentPageName(TEST_WINDOW, salt, gStudents[1].name, gStudents[1].id,
                                         one, sizeof one));
        ASSERT_EQ(0, MakeStudentPageName(TEST_WINDOW, salt, gStudents[4].name, gStudents[4].id,
                                         other, sizeof other));
        EXPECT_STREQ(one, other);
    }
    // A key is the filtered name, a colon, then the filtered id; it is empty when the id filters
    // down to nothing, as "#/!" does.
    EXPECT_EQ(StudentPageKey("Smith, Anna", "10/02"), "Smith, Anna:1002");
    EXPECT_EQ(StudentPageKey("O'Brien, Kate", "A&B/2"), "OBrien, Kate:AB2");
    EXPECT_EQ(StudentPageKey("Smith, Anna", "#/!"), "");
}

TEST_F(PageNamesTest, SaltComesFromTheRandomSource)
{
    EXPECT_EQ(0, NewStudentPageSalt(TEST_WINDOW));
    // The test random source gives consecutive byte values, so the first salt is bytes 0x00 to
    // 0x0f and the next is 0x10 to 0x1f, each as 32 hex digits.
    EXPECT_STREQ("000102030405060708090a0b0c0d0e0f", gStudentPageSalt);
    EXPECT_EQ(0, NewStudentPageSalt(TEST_WINDOW));
    EXPECT_STREQ("101112131415161718191a1b1c1d1e1f", gStudentPageSalt);
    TestExports().randomFails = true;
    EXPECT_EQ(1, NewStudentPageSalt(TEST_WINDOW));
    // When the random source fails, the call returns 1, empties the old salt and shows
    // NO_RANDOM_SOURCE_MESSAGE.
    EXPECT_STREQ("", gStudentPageSalt);
    ASSERT_EQ(1u, TestPlatform().messageBoxes.size());
    EXPECT_EQ(NO_RANDOM_SOURCE_MESSAGE, TestPlatform().messageBoxes[0].text);
    EXPECT_EQ("Export", TestPlatform().messageBoxes[0].caption);
}

TEST_F(PageNamesTest, FileNameForm)
{
    struct Case {
        const char* text;
        const char* form;
    };
    // MakeFileName lowercases in place and turns each character that is not a letter or digit into
    // its own '-', without merging them: "\xE9/" becomes "--".
    const Case CASES[] = {
        {"Grade 7 Science", "grade-7-science"},
        {"", ""},
        {"ABC xyz_09", "abc-xyz-09"},
        {"Caf\xE9/Bar.tbk", "caf--bar-tbk"},
    };
    for (const Case& c : CASES) {
        char text[32];
        CopyStringSafe(text, c.text);
        MakeFileName(text);
        EXPECT_STREQ(c.form, text);
    }
}

}  // namespace
