// SHA-256 against the published vectors, the students' page names against Python's hashlib,
// the refusal of clashing names, the export's salt and the file-name form.
#include <algorithm>
#include <cstring>
#include <string>

#include "app/exchange/page_names.h"
#include "app/exchange/sha256.h"
#include "app/model/class_tables.h"
#include "app/model/text_utils.h"
#include "tests/exchange/exchange_test.h"
#include "tests/exchange/page_name_vectors.h"

namespace {

class PageNamesTest : public ExchangeTest {};

std::string Hex(const uint8_t* digest)
{
    static const char DIGITS[] = "0123456789abcdef";
    std::string hex;
    for (size_t i = 0; i < SHA256_DIGEST_SIZE; i++) {
        hex += DIGITS[digest[i] >> 4];
        hex += DIGITS[digest[i] & 15];
    }
    return hex;
}

std::string Digest(const std::string& bytes)
{
    uint8_t digest[SHA256_DIGEST_SIZE];
    Sha256Digest(bytes.data(), bytes.size(), digest);
    return Hex(digest);
}

TEST(Sha256Test, PublishedVectors)
{
    // FIPS 180-2, appendix B, and the empty message.
    EXPECT_EQ("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855", Digest(""));
    EXPECT_EQ("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad", Digest("abc"));
    EXPECT_EQ("248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1",
              Digest("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"));
    Sha256 hash;
    Sha256Init(&hash);
    std::string thousand(1000, 'a');
    for (int i = 0; i < 1000; i++)
        Sha256Update(&hash, thousand.data(), thousand.size());
    uint8_t digest[SHA256_DIGEST_SIZE];
    Sha256Final(&hash, digest);
    EXPECT_EQ("cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0", Hex(digest));
}

TEST(Sha256Test, PiecesGiveTheDigestOfTheWhole)
{
    // Lengths around the padding's edges (55, 56, 63, 64 bytes in the last block), fed in
    // pieces that cross block boundaries.
    for (size_t length : {55, 56, 63, 64, 65, 119, 120, 200}) {
        std::string message;
        for (size_t i = 0; i < length; i++)
            message += static_cast<char>('A' + i % 26);
        Sha256 hash;
        Sha256Init(&hash);
        for (size_t at = 0; at < length; at += 7)
            Sha256Update(&hash, message.data() + at, std::min<size_t>(7, length - at));
        uint8_t digest[SHA256_DIGEST_SIZE];
        Sha256Final(&hash, digest);
        EXPECT_EQ(Digest(message), Hex(digest)) << length;
    }
}

TEST_F(PageNamesTest, PageNamesAgreeWithPythonsHashlib)
{
    ASSERT_GT(kPageNameVectorCount, 10u);
    for (size_t i = 0; i < kPageNameVectorCount; i++) {
        const PageNameVector& v = kPageNameVectors[i];
        char name[STUDENT_PAGE_NAME_SIZE];
        ASSERT_TRUE(MakeStudentPageName(v.salt, v.name, v.id, name, sizeof name)) << i;
        EXPECT_STREQ(v.pageName, name) << i;
    }
}

TEST_F(PageNamesTest, NoPageWithoutSaltOrIdKey)
{
    char name[STUDENT_PAGE_NAME_SIZE] = "junk";
    EXPECT_FALSE(MakeStudentPageName("", "Smith, Anna", "1001", name, sizeof name));
    EXPECT_STREQ("", name);
    EXPECT_FALSE(MakeStudentPageName("00ff", "Smith, Anna", "", name, sizeof name));
    EXPECT_FALSE(MakeStudentPageName("00ff", "Smith, Anna", "&/#!", name, sizeof name));
    char small[STUDENT_PAGE_NAME_SIZE - 1];
    EXPECT_FALSE(MakeStudentPageName("00ff", "Smith, Anna", "1001", small, sizeof small));
}

TEST_F(PageNamesTest, NamesDependOnSaltNameAndId)
{
    char a[STUDENT_PAGE_NAME_SIZE], b[STUDENT_PAGE_NAME_SIZE];
    ASSERT_TRUE(MakeStudentPageName("aa", "Smith, Anna", "1001", a, sizeof a));
    ASSERT_TRUE(MakeStudentPageName("ab", "Smith, Anna", "1001", b, sizeof b));
    EXPECT_STRNE(a, b);
    ASSERT_TRUE(MakeStudentPageName("aa", "Smith, Anne", "1001", b, sizeof b));
    EXPECT_STRNE(a, b);
    ASSERT_TRUE(MakeStudentPageName("aa", "Smith, Anna", "1010", b, sizeof b));
    EXPECT_STRNE(a, b);
    // Characters outside the keys add nothing, as the login page leaves them out too.
    ASSERT_TRUE(MakeStudentPageName("aa", "Smith, An'na", "10/01", b, sizeof b));
    EXPECT_STREQ(a, b);
    EXPECT_EQ(69u, strlen(a));
    EXPECT_STREQ(".html", a + 64);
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
    int first = -1, second = -1;
    EXPECT_FALSE(FindStudentPageNameClash("0a", &first, &second));
    // The same name with IDs that differ only in characters the keys leave out.
    CopyStringSafe(gStudents[4].name, "Smith, Anna");
    CopyStringSafe(gStudents[4].id, "10/02");
    EXPECT_TRUE(FindStudentPageNameClash("0a", &first, &second));
    EXPECT_EQ(1, first);
    EXPECT_EQ(4, second);
}

TEST_F(PageNamesTest, SaltComesFromTheRandomSource)
{
    EXPECT_EQ(0, NewStudentPageSalt(TEST_WINDOW));
    EXPECT_STREQ("000102030405060708090a0b0c0d0e0f", gStudentPageSalt);
    EXPECT_EQ(0, NewStudentPageSalt(TEST_WINDOW));
    EXPECT_STREQ("101112131415161718191a1b1c1d1e1f", gStudentPageSalt);
    TestExports().randomFails = true;
    EXPECT_EQ(1, NewStudentPageSalt(TEST_WINDOW));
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
