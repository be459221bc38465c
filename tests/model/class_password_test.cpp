// The password hash, which every copy of the program must compute alike, and the check of a
// typed password against the hash of the class being opened.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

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

// A prompt that accepts the passwords of a list by their hashes (as a teacher who knows
// them) and counts the times it is shown; the password last accepted opens its class
// unasked, as at the real prompt.
struct ScriptedTeacher {
    std::vector<std::string> known;
    int asked = 0;
};
ScriptedTeacher gTeacher;

int TeacherPrompt(OwnerWindow owner)
{
    if (VerifyStoredPassword(owner))
        return 1;
    gTeacher.asked++;
    for (const std::string& password : gTeacher.known) {
        if (TypedPasswordMatches(password.c_str(), gOpenedPasswordHash)) {
            AcceptOpenedPassword(password.c_str());
            return 1;
        }
    }
    return 0;
}

class PasswordRoundTest : public StoredPasswordTest {
protected:
    void SetUp() override
    {
        StoredPasswordTest::SetUp();
        gTeacher = ScriptedTeacher();
        gTeacher.known = {"alpha", "beta"};
        gPasswordPrompt = TeacherPrompt;
    }
    void TearDown() override
    {
        EndPasswordRound();
        gPasswordPrompt = RefuseProtectedClass;
        StoredPasswordTest::TearDown();
    }

    // Opens classes protected by these passwords in turn; how many opened.
    static int Open(std::initializer_list<const char*> passwords)
    {
        int opened = 0;
        for (const char* password : passwords) {
            HashPassword(password, gOpenedPasswordHash);
            opened += AskOpenedClassPassword(nullptr) != 0 ? 1 : 0;
        }
        return opened;
    }
};

// Classes of two passwords read twice over, as a report or its export reads them: within a
// round each password is asked once; outside one, as ever, only the last is kept, so each
// reading asks again; a new round asks again.
TEST_F(PasswordRoundTest, EachPasswordIsAskedOncePerRound)
{
    EXPECT_EQ(Open({"alpha", "beta", "alpha", "beta"}), 4);
    EXPECT_EQ(gTeacher.asked, 4);
    EXPECT_FALSE(PasswordRefusedInRound());

    gTeacher.asked = 0;
    gLastPasswordHash[0] = 0;
    BeginPasswordRound();
    EXPECT_EQ(Open({"alpha", "beta", "alpha", "beta", "beta", "alpha"}), 6);
    EXPECT_EQ(gTeacher.asked, 2);
    EXPECT_FALSE(PasswordRefusedInRound());
    EndPasswordRound();

    gTeacher.asked = 0;
    BeginPasswordRound();
    EXPECT_EQ(Open({"beta", "alpha"}), 2);
    EXPECT_EQ(gTeacher.asked, 1) << "beta, typed last, opens unasked; alpha is asked again";
}

// A prompt refused in a round is noted until the round ends; a password refused is never
// kept, so its class is asked about again.
TEST_F(PasswordRoundTest, ARefusedPromptIsNotedForTheRound)
{
    BeginPasswordRound();
    EXPECT_EQ(Open({"alpha", "gamma", "gamma"}), 1);
    EXPECT_EQ(gTeacher.asked, 3);
    EXPECT_TRUE(PasswordRefusedInRound());
    EndPasswordRound();
    EXPECT_FALSE(PasswordRefusedInRound());
    BeginPasswordRound();
    EXPECT_FALSE(PasswordRefusedInRound());
}

TEST(ClearPasswordTextTest, ZerosTheBuffer)
{
    char text[16] = "secret";
    ClearPasswordText(text, sizeof text);
    for (char c : text)
        EXPECT_EQ(c, 0);
}

}  // namespace
