// The password hash, which every copy of the program must compute alike, and the check of a
// typed password against the hash of the class being opened.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/model/class_password.h"
#include "tests/model/model_test.h"

namespace {

std::string Hash(const char* text)
{
    char hash[PASSWORD_HASH_SIZE];
    memset(hash, 'J', sizeof hash);
    HashPassword(text, hash);
    return hash;
}

// The sum of each character times its position, squared, masked to 29 bits; small values
// are lifted by 0x20000000, so the text is never empty for a password.
TEST(HashPasswordTest, GivesTheStoredHashTexts)
{
    struct Case {
        const char* text;
        const char* hash;
    } cases[] = {
        {"", ""},
        {"abc", "537219012"},                        // s = 590
        {"A", "536875137"},                          // s = 65
        {"\xe9", "536871441"},                       // characters above 127 count negative
        {"xxxxxxxxxxxxxxx|", "805306368"},           // h = 0x10000000 exactly: lifted
        {"yxxxxxxxxxxxxxx|", "268468225"},           // h = 0x10008001: above, kept
        {"abcdefghijklmno", "699688512"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Hash(c.text), c.hash) << c.text;
}

// Long texts wrap in unsigned arithmetic instead of overflowing.
TEST(HashPasswordTest, AnyLengthGivesNineOrTenDigits)
{
    std::string text(4000, '\x7f');
    std::string hash = Hash(text.c_str());
    EXPECT_GE(hash.size(), 9u);
    EXPECT_LE(hash.size(), 10u);
}

// Passwords count their first 15 characters; the comparison is exact.
TEST(HashPasswordTest, TypedPasswordsCountFifteenCharacters)
{
    EXPECT_TRUE(TypedPasswordMatches("abcdefghijklmno", "699688512"));
    EXPECT_TRUE(TypedPasswordMatches("abcdefghijklmnoXYZ", "699688512"));
    EXPECT_FALSE(TypedPasswordMatches("abcdefghijklmn", "699688512"));
    EXPECT_FALSE(TypedPasswordMatches("ABC", "537219012"));
    EXPECT_TRUE(TypedPasswordMatches("abc", "537219012"));
    EXPECT_TRUE(TypedPasswordMatches("", ""));
}

class StoredPasswordTest : public ModelTest {
protected:
    void TearDown() override { memset(gLastPasswordHash, 0, sizeof gLastPasswordHash); }
};

// A password accepted once opens every class with the same password in this run; only its
// hash is kept.
TEST_F(StoredPasswordTest, TheLastAcceptedPasswordOpensClassesWithTheSameHash)
{
    strcpy(gOpenedPasswordHash, "537219012");
    EXPECT_EQ(VerifyStoredPassword(nullptr), 0);
    AcceptOpenedPassword("abc");
    EXPECT_STREQ(gLastPasswordHash, "537219012");
    EXPECT_NE(VerifyStoredPassword(nullptr), 0);
    strcpy(gOpenedPasswordHash, "536875137");
    EXPECT_EQ(VerifyStoredPassword(nullptr), 0);
}

TEST_F(StoredPasswordTest, WithoutTheDialogAProtectedClassIsRefused)
{
    OwnerWindow owner = reinterpret_cast<OwnerWindow>(0x77);
    EXPECT_EQ(RefuseProtectedClass(owner), 0);
    const auto& boxes = TestPlatform().messageBoxes;
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, WRONG_PASSWORD_MESSAGE);
    EXPECT_EQ(boxes[0].caption, "Password");
    EXPECT_EQ(boxes[0].flags, MSGBOX_ICONSTOP);
    EXPECT_EQ(boxes[0].owner, owner);
}

TEST(ClearPasswordTextTest, ZerosTheBuffer)
{
    char text[16] = "secret";
    ClearPasswordText(text, sizeof text);
    for (char c : text)
        EXPECT_EQ(c, 0);
}

}  // namespace
