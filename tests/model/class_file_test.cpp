// The class file codec against the files of the independent Python reader and generator
// (tests/tools/classfile.py): the fixtures it makes are read table by table (one class in
// every version from 11 to 21 and in both byte orders among them), what the encoder writes
// is compared byte for byte with its files (and checked by it again in a ctest of its own),
// and its damaged files are refused.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/model/class_file.h"
#include "app/model/class_password.h"
#include "app/model/old_class_files.h"
#include "app/model/text_utils.h"
#include "app/model/view_mode.h"
#include "tests/model/class_file_fixture.h"
#include "tests/model/class_pattern.h"

namespace {

// A sink that takes limit bytes and then refuses, as a full disk would.
class FailingSink : public ClassFileSink {
public:
    explicit FailingSink(size_t limit) : limit_(limit) {}
    bool WriteBlock(const void*, uint32_t count) override
    {
        if (written + count > limit_)
            return false;
        written += count;
        return true;
    }
    size_t written = 0;

private:
    size_t limit_;
};

TEST_F(ClassFileTest, LayoutsCoverEachRecordWithoutGaps)
{
    const RecordLayout* layouts[] = {
        &CLASS_HEADER_LAYOUT, &EXPORT_SETTINGS_LAYOUT, &CATEGORY_LAYOUT,
        &ATTENDANCE_CODE_LAYOUT, &STUDENT_LAYOUT, &ASSIGNMENT_LAYOUT, &SPECIAL_SCORE_LAYOUT,
        &SEATING_CHART_LAYOUT, &PAGE_SETTINGS_LAYOUT, &ATTENDANCE_OPTIONS_LAYOUT,
        &EMAIL_SETTINGS_LAYOUT, &STUDENT_EMAIL_LAYOUT, &GRADE_LETTER_LAYOUT,
        &SHORT_TEXT_LAYOUT, &COMMENT_LAYOUT, &U16_LAYOUT, &U32_LAYOUT, &BYTE_LAYOUT};
    for (const RecordLayout* layout : layouts) {
        uint32_t offset = 0;
        for (uint32_t f = 0; f < layout->fieldCount; f++) {
            const FieldLayout& field = layout->fields[f];
            EXPECT_EQ(field.offset, offset) << "record of " << layout->size << " bytes";
            if (field.kind == FIELD_U16 || field.kind == FIELD_U32) {
                EXPECT_EQ(field.size % (field.kind == FIELD_U16 ? 2 : 4), 0);
            }
            offset += field.size;
        }
        EXPECT_EQ(offset, layout->size);
    }
    EXPECT_EQ(MAX_CLASS_FILE_SIZE, 1464790u);   // full_v21.tbk of the Python generator
}

TEST_F(ClassFileTest, ReadsEveryTableOfTheFullClass)
{
    std::vector<uint8_t> bytes = ReadFixture("full_v21.tbk");
    ASSERT_EQ(bytes.size(), MAX_CLASS_FILE_SIZE);
    ClassSnapshot expected = ExpectedAfterReading(PATTERN_FULL, 21);
    FillOtherClass();
    gClassModified = 1;

    EXPECT_EQ(Decode(bytes), 0);
    EXPECT_TRUE(TestPlatform().messageBoxes.empty());
    EXPECT_EQ(DescribeDifference(expected, TakeClassSnapshot()), "");
}

// Versions 18 to 20 lack blocks that a new class fills in; 18 and 19 say they were converted.
TEST_F(ClassFileTest, ReadsVersions18To21WithDefaultsForWhatTheyLack)
{
    for (int version = 18; version <= 21; version++) {
        SCOPED_TRACE("version " + std::to_string(version));
        TestPlatform().messageBoxes.clear();
        ClassSnapshot expected = ExpectedAfterReading(PATTERN_SMALL, version);
        if (version == 19) {
            EXPECT_EQ(gEmailSettings.port, 25);
            EXPECT_STREQ(gStudentEmails[0].recipients, "");
        }
        FillOtherClass();

        EXPECT_EQ(Decode(ReadFixture("small_v" + std::to_string(version) + ".tbk")), 0);
        EXPECT_EQ(DescribeDifference(expected, TakeClassSnapshot()), "");
        EXPECT_EQ(gClassHeader.dateEpochYear, 1904u);   // 0 in the version-18 file
        if (version <= 19) {
            ExpectOneMessage(CONVERTED_CLASS_MESSAGE, "Open", MSGBOX_ICONINFORMATION);
        } else {
            EXPECT_TRUE(TestPlatform().messageBoxes.empty());
        }
    }
}

// A file of the current layout fills the rows it holds and clears only the others: of a full
// class open before, nothing may stay in the student slots, terms and blocks a smaller file
// lacks, nor in the score counts, which no file holds.
TEST_F(ClassFileTest, ASmallerClassLeavesNothingOfAFullOneBefore)
{
    for (int version = 18; version <= 21; version++) {
        SCOPED_TRACE("version " + std::to_string(version));
        ClassSnapshot expected = ExpectedAfterReading(PATTERN_SMALL, version);
        ResetToNewClass();
        FillPatternClass(PATTERN_FULL, 21, true);
        for (auto& term : gAssignmentScoreCounts) {
            for (uint16_t& count : term)
                count = 7;
        }

        EXPECT_EQ(Decode(ReadFixture("small_v" + std::to_string(version) + ".tbk")), 0);
        EXPECT_EQ(DescribeDifference(expected, TakeClassSnapshot()), "");
    }
}

TEST_F(ClassFileTest, ConvertedNoticeKeepsQuietWhileTheMultipleClassReportLoads)
{
    gViewMode = VIEW_MULTIPLE_CLASS_REPORT;
    EXPECT_EQ(Decode(ReadFixture("small_v19.tbk")), 0);
    EXPECT_TRUE(TestPlatform().messageBoxes.empty());
}

// The encoder's file equals the independent generator's, byte for byte; texts that once
// held longer ones are written with zeros behind their terminators. The file is also left
// for the Python reader's own check (ctest classfile_check).
TEST_F(ClassFileTest, WritesTheFileThePythonGeneratorWrites)
{
    for (PatternShape shape : {PATTERN_FULL, PATTERN_SMALL}) {
        const char* name = shape == PATTERN_FULL ? "full" : "small";
        SCOPED_TRACE(name);
        ResetToNewClass();
        FillPatternClass(shape, 21, true);
        gCurrentTerm = static_cast<int16_t>(PatternLastTerm(shape));
        gClassHeader.lastSaved = 0;
        gClassHeader.displayFlags = 0x0071;
        StampClassForSaving();

        std::vector<uint8_t> written = Encode();
        std::vector<uint8_t> expected = ReadFixture(std::string(name) + "_v21.tbk");
        ASSERT_EQ(written.size(),
                  ClassFileSize(21, PatternLastTerm(shape), PatternLastSlot(shape)));
        ASSERT_EQ(written.size(), expected.size());
        for (size_t i = 0; i < written.size(); i++)
            ASSERT_EQ(written[i], expected[i]) << "byte " << i;
        WriteFileBytes(OutputPath(std::string("encoded_") + name + "_v21.tbk"), written);
    }
}

TEST_F(ClassFileTest, WhatIsWrittenReadsBackTableByTable)
{
    ResetToNewClass();
    FillPatternClass(PATTERN_SMALL, 21);
    gCurrentTerm = 3;
    StampClassForSaving();
    ClassSnapshot before = TakeClassSnapshot();
    std::vector<uint8_t> bytes = Encode();
    FillOtherClass();

    EXPECT_EQ(Decode(bytes), 0);
    EXPECT_EQ(DescribeDifference(before, TakeClassSnapshot()), "");
}

TEST_F(ClassFileTest, AClassWithoutStudentsWritesOneEmptyStudent)
{
    std::vector<uint8_t> bytes = Encode();
    EXPECT_EQ(bytes.size(), ClassFileSize(21, LAYOUT_QUARTERS, 0));
    ClassSnapshot before = TakeClassSnapshot();
    FillOtherClass();
    EXPECT_EQ(Decode(bytes), 0);
    EXPECT_EQ(DescribeDifference(before, TakeClassSnapshot()), "");
}

TEST_F(ClassFileTest, SavingStampsTheTermAndTheTime)
{
    gClassHeader.displayFlags = 0x0271;
    gCurrentTerm = 1;
    StampClassForSaving();
    EXPECT_EQ(gClassHeader.displayFlags, 0x0171);
    EXPECT_EQ(gClassHeader.lastSaved, 3874815015u);
}

TEST_F(ClassFileTest, ARefusingSinkStopsTheEncoder)
{
    for (size_t limit : {size_t(0), size_t(1), size_t(202), size_t(5000), size_t(60000)}) {
        FailingSink sink(limit);
        ResetToNewClass();
        FillPatternClass(PATTERN_SMALL);
        EXPECT_FALSE(EncodeClassFile(&sink)) << limit;
        EXPECT_LE(sink.written, limit);
    }
}

// Every file of the damaged table: refused with the message and a new class, or, for the
// values at the edge of their range, opened.
TEST_F(ClassFileTest, DamagedFieldsAreRefusedWithANewClass)
{
    const ClassSnapshot newClass = NewClassAfterOtherClass();
    std::ifstream list(FixturePath("damaged.list"));
    ASSERT_TRUE(list.good()) << FixturePath("damaged.list");
    std::string name, expectation;
    int cases = 0;
    while (list >> name >> expectation) {
        SCOPED_TRACE(name);
        cases++;
        FillOtherClass();
        TestPlatform().messageBoxes.clear();
        std::vector<uint8_t> bytes = ReadFixture("damaged/" + name + ".tbk");
        ASSERT_FALSE(bytes.empty());
        if (expectation == "corrupted") {
            EXPECT_EQ(Decode(bytes), 1);
            ExpectOneMessage(CORRUPTED_CLASS_MESSAGE, "Open", MSGBOX_ICONSTOP);
            EXPECT_EQ(DescribeDifference(newClass, TakeClassSnapshot()), "");
        } else {
            ASSERT_EQ(expectation, "accepted");
            EXPECT_EQ(Decode(bytes), 0);
            // Files of older versions say they were converted, and nothing else.
            for (const auto& box : TestPlatform().messageBoxes)
                EXPECT_EQ(box.text, CONVERTED_CLASS_MESSAGE);
        }
    }
    EXPECT_EQ(cases, 36);
}

// A file cut at any block boundary, or one byte before it, is refused; the reader never reads
// past the bytes it has.
TEST_F(ClassFileTest, TruncatedFilesAreRefusedWithANewClass)
{
    const ClassSnapshot newClass = NewClassAfterOtherClass();
    std::vector<uint8_t> whole = ReadFixture("small_v21.tbk");
    std::ifstream blocks(FixturePath("small_v21.blocks"));
    std::vector<size_t> cuts = {1};
    std::string line;
    while (std::getline(blocks, line)) {
        size_t offset = std::stoul(line);
        if (offset < whole.size())
            cuts.push_back(offset);
        if (offset > 0)
            cuts.push_back(offset - 1);
    }
    ASSERT_GT(cuts.size(), 150u);
    for (size_t cut : cuts) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        FillOtherClass();
        TestPlatform().messageBoxes.clear();
        EXPECT_EQ(Decode(std::vector<uint8_t>(whole.begin(), whole.begin() + cut)), 1);
        ExpectOneMessage(CORRUPTED_CLASS_MESSAGE, "Open", MSGBOX_ICONSTOP);
        ASSERT_EQ(DescribeDifference(newClass, TakeClassSnapshot()), "");
    }
    // Versions 18 and 19 end earlier: one byte less is still too few.
    for (int version : {18, 19}) {
        std::vector<uint8_t> bytes = ReadFixture("small_v" + std::to_string(version) + ".tbk");
        bytes.pop_back();
        EXPECT_EQ(Decode(bytes), 1) << version;
    }
}

// Refused versions leave the class in memory untouched: the caller starts a new one.
TEST_F(ClassFileTest, VersionsThisReaderDoesNotOpenAreRefusedUntouched)
{
    struct Case {
        uint8_t low, high;
        const char* message;
    } cases[] = {
        {0, 0, CORRUPTED_CLASS_MESSAGE},
        {1, 0, OLDER_VERSION_MESSAGE},
        {10, 0, OLDER_VERSION_MESSAGE},
        {22, 0, NEWER_VERSION_MESSAGE},
        {0xFF, 0, NEWER_VERSION_MESSAGE},
        {0, 22, NEWER_VERSION_MESSAGE},   // files of the other byte order
        {0, 10, OLDER_VERSION_MESSAGE},
        {0, 5, OLDER_VERSION_MESSAGE},
        {21, 1, OLDER_VERSION_MESSAGE},   // the high byte decides: version 1
    };
    std::vector<uint8_t> bytes = ReadFixture("small_v21.tbk");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.low) + " " + std::to_string(c.high));
        FillOtherClass();
        ClassSnapshot before = TakeClassSnapshot();
        TestPlatform().messageBoxes.clear();
        bytes[0] = c.low;
        bytes[1] = c.high;
        EXPECT_EQ(Decode(bytes), 1);
        ExpectOneMessage(c.message, "Open", MSGBOX_ICONSTOP);
        EXPECT_EQ(DescribeDifference(before, TakeClassSnapshot()), "");
    }
}

template <size_t N>
void ExpectEndsInside(const char (&field)[N], const std::string& where)
{
    EXPECT_LT(strnlen(field, N), N) << where;
}

// Texts without terminators are cut to end inside their fields.
TEST_F(ClassFileTest, EveryTextEndsInsideItsField)
{
    EXPECT_EQ(Decode(ReadFixture("unterminated_v21.tbk")), 0);
    ExpectEndsInside(gClassHeader.school, "school");
    ExpectEndsInside(gClassHeader.subject, "subject");
    ExpectEndsInside(gClassHeader.teacher, "teacher");
    ExpectEndsInside(gClassHeader.passwordHash, "password");
    EXPECT_EQ(strlen(gClassHeader.school), 63u);
    ExpectEndsInside(gExportSettings.classId, "class id");
    ExpectEndsInside(gExportSettings.section, "section");
    ExpectEndsInside(gExportSettings.userName, "user name");
    ExpectEndsInside(gExportSettings.password, "export password");
    ExpectEndsInside(gExportSettings.reserved, "export reserved");
    for (int i = 0; i < MAX_LETTER_GRADES; i++)
        ExpectEndsInside(gGradeLetters[i], "letter");
    for (const CategorySet& set : gCategorySets) {
        for (const Category& category : set.categories)
            ExpectEndsInside(category.name, "category");
    }
    for (const AttendanceCode& code : gAttendanceCodes)
        ExpectEndsInside(code.text, "attendance code");
    for (int s = 0; s <= 4; s++) {
        ExpectEndsInside(gStudents[s].id, "student id");
        ExpectEndsInside(gStudents[s].name, "student name");
        ExpectEndsInside(gStudentEmails[s].recipients, "recipients");
        ExpectEndsInside(gStudentEmails[s].blindCopies, "blind copies");
        for (int t = 0; t < MAX_TERMS; t++)
            ExpectEndsInside(gStudentComments[s][t], "comment");
    }
    for (int t = 0; t < MAX_TERMS; t++) {
        for (const Assignment& assignment : gAssignments[t])
            ExpectEndsInside(assignment.name, "assignment");
        ExpectEndsInside(gGlobalCommentBefore[t], "comment before");
        ExpectEndsInside(gGlobalCommentAfter[t], "comment after");
        ExpectEndsInside(gTermNames[t], "term name");
    }
    for (int i = 0; i < MAX_FOOTNOTES; i++)
        ExpectEndsInside(gFootnotes[i], "footnote");
    for (const SpecialScore& special : gSpecialScores)
        ExpectEndsInside(special.text, "special score");
    ExpectEndsInside(gEmailSettings.server, "server");
    ExpectEndsInside(gEmailSettings.user, "user");
    ExpectEndsInside(gEmailSettings.password, "e-mail password");
    ExpectEndsInside(gEmailSettings.teacherAddress, "teacher address");
}

// The prompt is asked with the file's hash while the open class is still in memory.
int gPromptCalls;
int gPromptAnswer;
std::string gPromptSawSchool;
std::string gPromptSawHash;

int ScriptedPrompt(OwnerWindow owner)
{
    EXPECT_EQ(owner, OWNER);
    gPromptCalls++;
    gPromptSawSchool = gClassHeader.school;
    gPromptSawHash = gOpenedPasswordHash;
    return gPromptAnswer;
}

class ProtectedClassTest : public ClassFileTest {
protected:
    std::vector<uint8_t> ProtectedFile()
    {
        std::vector<uint8_t> bytes = ReadFixture("small_v21.tbk");
        memcpy(&bytes[2 + offsetof(ClassHeader, passwordHash)], "537219012", 10);
        return bytes;
    }
};

TEST_F(ProtectedClassTest, WithoutThePasswordDialogAProtectedClassIsRefused)
{
    const ClassSnapshot newClass = NewClassAfterOtherClass();
    FillOtherClass();
    EXPECT_EQ(Decode(ProtectedFile()), 1);
    ExpectOneMessage(WRONG_PASSWORD_MESSAGE, "Password", MSGBOX_ICONSTOP);
    EXPECT_EQ(DescribeDifference(newClass, TakeClassSnapshot()), "");
}

TEST_F(ProtectedClassTest, TheAnswerOfThePromptDecides)
{
    gPasswordPrompt = ScriptedPrompt;
    const ClassSnapshot newClass = NewClassAfterOtherClass();
    for (int answer : {0, 1}) {
        SCOPED_TRACE(answer);
        gPromptCalls = 0;
        gPromptAnswer = answer;
        FillOtherClass();
        TestPlatform().messageBoxes.clear();
        EXPECT_EQ(Decode(ProtectedFile()), answer ? 0 : 1);
        EXPECT_EQ(gPromptCalls, 1);
        EXPECT_EQ(gPromptSawSchool, "The class open before");
        EXPECT_EQ(gPromptSawHash, "537219012");
        EXPECT_TRUE(TestPlatform().messageBoxes.empty());
        if (answer) {
            EXPECT_STREQ(gClassHeader.passwordHash, "537219012");
        } else {
            EXPECT_EQ(DescribeDifference(newClass, TakeClassSnapshot()), "");
        }
    }
    // A class without a password asks nothing.
    gPromptCalls = 0;
    EXPECT_EQ(Decode(ReadFixture("small_v21.tbk")), 0);
    EXPECT_EQ(gPromptCalls, 0);
}

}  // namespace
