/*
 * Builds the fixed test classes that the class file tests compare against, plus helpers that
 * snapshot, compare, read and write class tables and files. Every value is derived from its slot,
 * term or assignment index through U16, U32 or SetText, so neighbouring slots hold different bytes
 * and a value read into the wrong place shows up. FillPatternClass and FillEveryVersionClass write
 * straight into the global class tables over whatever is there, so callers reset to a new class
 * first. TakeClassSnapshot copies the tables listed in TABLES in that order, and
 * DescribeDifference relies on the same order to name the first differing table.
 */
#include "tests/model/class_pattern.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "app/model/calendar.h"
#include "app/model/class_tables.h"

namespace {

const Date1904 FAKE_NOW = 3874815015u;       // the fake clock's 2026-10-14 09:30:15
const Date1904 YEAR_START = 3871022400u;     // 2026-08-31 12:00
// Number of day slots that get attendance marks in the every-version class; later day slots keep
// whatever the reset left.
const uint32_t V11_SCHOOL_DAYS = 350;
// The alphabet holds one byte above 127, so generated texts also carry a high character, not only
// ASCII.
const char ALPHABET[] = "abcdefghijklmnopqrstuvwxyz \xe9" "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-,";

// Set by FillPatternClass for the length of one fill and cleared at its end; SetText and EmptyText
// read it to choose the filler byte behind the terminator.
bool gJunk;

uint16_t U16(uint32_t seed, uint32_t i)
{
    // The sum wraps in 32 bits and is cut to the low 16. For example, U16(1, 0) is 40503 and
    // U16(1, 1) is 40503 + 7919 = 48422. The seed keeps different tables apart when they share an
    // index.
    return static_cast<uint16_t>(seed * 40503u + i * 7919u + (i >> 3));
}

uint32_t U32(uint32_t seed, uint32_t i)
{
    // Both products are taken in 64 bits and only the low 32 bits are kept, so any seed and index
    // give a defined value.
    return static_cast<uint32_t>(uint64_t(seed) * 2654435761u + uint64_t(i) * 2246822519u);
}

// 1 to size-1 characters: the tag, the index, then the alphabet.
void SetText(char* field, size_t size, const char* tag, int index)
{
    // The length runs from 1 to size - 1, so the terminator always fits. For example, with
    // ShortText(name, 22, "asg", 5) the length is 1 + (35 + 3) % 21 = 18, which gives
    // "asg5abcdefghijklmn".
    size_t length = 1 + (size_t(index) * 7 + strlen(tag)) % (size - 1);
    char seed[32];
    // The seed buffer holds at most 31 characters; longer tags are cut by snprintf before the
    // alphabet is appended.
    snprintf(seed, sizeof seed, "%s%d", tag, index);
    std::string text = seed;
    while (text.size() < length)
        text += ALPHABET;
    text.resize(length);
    // The whole field is filled before the copy, so the bytes behind the terminator are all 'J' or
    // all zero, depending on gJunk.
    memset(field, gJunk ? 'J' : 0, size);
    // Copies length + 1 bytes, so the terminator from c_str() lands right after the text.
    memcpy(field, text.c_str(), length + 1);
}

template <size_t N>
void Text(char (&field)[N], const char* tag, int index)
{
    SetText(field, N, tag, index);
}

// A text of at most size - 1 characters in a larger field.
template <size_t N>
void ShortText(char (&field)[N], size_t size, const char* tag, int index)
{
    // The size given, not N, bounds the text. This keeps names short enough for a file format
    // whose field is narrower than the table's.
    SetText(field, size, tag, index);
}

template <size_t N>
void EmptyText(char (&field)[N])
{
    memset(field, gJunk ? 'J' : 0, N);
    // The field holds an empty string, while the bytes after it stay junk or zero, as for any
    // other text.
    field[0] = 0;
}

// The grading modes, grade scale, categories and attendance codes, alike in both classes.
void FillGradingTables()
{
    // Both pattern classes share these tables. Modes alternate 0 and 1 by term; cutoffs climb by
    // 37 from 500.
    for (int t = 0; t < MAX_TERMS; t++)
        gGradingModes[t] = static_cast<uint16_t>(t % 2);
    for (int i = 0; i < MAX_GRADE_CUTOFFS; i++)
        gGradeCutoffs[i] = static_cast<uint16_t>(500 + 37 * i);
    for (int i = 0; i < MAX_LETTER_GRADES; i++)
        Text(gGradeLetters[i], "L", i);
    // k runs over every category of every term as one flat index: k / MAX_CATEGORIES picks the
    // term and k % MAX_CATEGORIES picks the category, so each category gets a distinct name and
    // weight.
    for (int k = 0; k < MAX_TERMS * MAX_CATEGORIES; k++) {
        Category& category = gCategorySets[k / MAX_CATEGORIES].categories[k % MAX_CATEGORIES];
        Text(category.name, "cat", k);
        category.dropCount = static_cast<uint16_t>(k % 4);
        category.weight = U16(1, k);
    }
    for (int i = 0; i < MAX_ATTENDANCE_CODES; i++) {
        Text(gAttendanceCodes[i].text, "ac", i);
        gAttendanceCodes[i].reserved = U16(2, i);
        gAttendanceCodes[i].kind = static_cast<uint16_t>(1 + i % 2);
        // Amounts run from -20 upward in steps of 10, so the first two codes are negative and the
        // third is 0.
        gAttendanceCodes[i].amount = static_cast<int16_t>(i * 10 - 20);
    }
}

// One entry per class table: its source name for messages, its address and its byte size.
struct TableRef {
    const char* name;
    void* data;
    size_t size;
};

// #x turns the table's identifier into the name that DescribeDifference prints.
#define TABLE(x) {#x, &(x), sizeof(x)}
const TableRef TABLES[] = {
    TABLE(gClassHeader), TABLE(gExportSettings), TABLE(gReportOptions), TABLE(gGradingModes),
    TABLE(gGradeCutoffs), TABLE(gGradeLetters), TABLE(gCategorySets), TABLE(gAttendanceCodes),
    TABLE(gSchoolWeek), TABLE(gTermDates), TABLE(gStudents), TABLE(gAssignments),
    TABLE(gScores), TABLE(gAttendance), TABLE(gGlobalCommentBefore),
    TABLE(gGlobalCommentAfter), TABLE(gStudentComments), TABLE(gTermNames),
    TABLE(gFootnotes), TABLE(gScoreFootnotes), TABLE(gSpecialScores),
    TABLE(gAssignmentDates), TABLE(gSeatingChart), TABLE(gNonSchoolDays),
    TABLE(gPageSettings), TABLE(gAttendanceOptions), TABLE(gEmailSettings),
    TABLE(gStudentEmails), TABLE(gAssignmentScoreCounts),
};
#undef TABLE

}  // namespace

int PatternLastTerm(PatternShape shape)
{
    // The full shape uses six terms (0 to 5); the small one uses four quarters (0 to 3).
    return shape == PATTERN_FULL ? 5 : 3;
}

int PatternLastSlot(PatternShape shape)
{
    return shape == PATTERN_FULL ? 249 : 4;
}

void FillPatternClass(PatternShape shape, int version, bool junkBehindTexts)
{
    gJunk = junkBehindTexts;
    const int lastTerm = PatternLastTerm(shape);
    const int lastSlot = PatternLastSlot(shape);
    // Slot 2 of the small shape is left unnamed. The full shape gets -1, which no slot index
    // equals, so it has no hole.
    const int hole = shape == PATTERN_SMALL ? 2 : -1;

    ClassHeader& header = gClassHeader;
    header.lastTermIndex = static_cast<int16_t>(lastTerm);
    header.finalExamWeight = 150;
    header.finalExamMode = 2;
    Text(header.school, "school", 0);
    Text(header.subject, "subject", 0);
    Text(header.teacher, "teacher", 0);
    EmptyText(header.passwordHash);
    header.lastSaved = FAKE_NOW;
    header.classUniqueId = 0x12345678;
    header.dateEpochYear = 1904;
    // The last term index goes into the high byte, giving 0x0571 for the full shape and 0x0371 for
    // the small one.
    header.displayFlags = static_cast<uint16_t>((lastTerm << 8) | 0x71);
    header.reserved = 0xBEEF;

    Text(gExportSettings.classId, "class", 0);
    Text(gExportSettings.section, "sect", 0);
    Text(gExportSettings.userName, "user", 0);
    Text(gExportSettings.password, "pw", 0);
    Text(gExportSettings.reserved, "res", 0);
    gReportOptions = 0x5AF3;
    FillGradingTables();
    for (int d = 0; d < 7; d++)
        gSchoolWeek[d] = static_cast<uint8_t>(d * 37);
    for (int t = 0; t < MAX_TERMS; t++) {
        // Terms start 50 days apart and last 45 days each, so every term's dates differ from the
        // others'.
        gTermDates[t].start = YEAR_START + t * 50 * SECONDS_PER_DAY;
        gTermDates[t].end = gTermDates[t].start + 45 * SECONDS_PER_DAY;
    }
    for (int s = 0; s <= lastSlot; s++) {
        Student& student = gStudents[s];
        Text(student.id, "id", s);
        if (s == hole)
            EmptyText(student.name);
        else
            Text(student.name, "name", s);
        for (int k = 0; k < MAX_TERMS; k++) {
            // s * 6 + k gives each student six inputs of its own, one per term, so no two students
            // or terms share a value.
            student.gradeCache[k] = U16(3, s * 6 + k);
            student.gradeOverride[k] = static_cast<int16_t>(U16(5, s * 6 + k));
            student.absences[k] = U16(6, s * 6 + k);
            student.tardies[k] = U16(7, s * 6 + k);
        }
        for (int k = 0; k < MAX_TERMS * MAX_DROPPED_SCORES; k++)
            student.droppedScores[k / MAX_DROPPED_SCORES][k % MAX_DROPPED_SCORES] =
                U16(4, s * 72 + k);
        // 144 and 132 bytes cover the six rows of 24 and 22 bytes that the reserved arrays hold.
        for (int k = 0; k < 144; k++)
            student.reservedA[k / 24][k % 24] = static_cast<uint8_t>(s + k);
        for (int k = 0; k < 132; k++)
            student.reservedB[k / 22][k % 22] = static_cast<uint8_t>(s * 3 + k);
        for (int d = 0; d < MAX_SCHOOL_DAYS; d++)
            gAttendance[s][d] = (s + d) % 9 == 0 ? 0xFF : static_cast<uint8_t>((s + d) % 8);
        for (int t = 0; t <= lastTerm; t++) {
            for (int a = 0; a < MAX_ASSIGNMENTS; a++) {
                // Index (s * 6 + t) * 150 + a makes every student, term and slot distinct. Scores
                // and comments are written only up to the last term, and later terms keep what the
                // reset left.
                gScores[s][t][a] = U16(8, (s * 6 + t) * 150 + a);
                int mark = s + t + a;
                // Every fifth mark is 0xFF; the others take 0 to 7.
                gScoreFootnotes[s][t][a] = mark % 5 == 0 ? 0xFF : static_cast<uint8_t>(mark % 8);
            }
            Text(gStudentComments[s][t], "sc", s * 6 + t);
        }
        if (version >= 20) {
            Text(gStudentEmails[s].recipients, "to", s);
            Text(gStudentEmails[s].blindCopies, "bcc", s);
        }
    }
    for (int t = 0; t <= lastTerm; t++) {
        for (int a = 0; a < MAX_ASSIGNMENTS; a++) {
            Assignment& assignment = gAssignments[t][a];
            Text(assignment.name, "asg", t * 150 + a);
            assignment.category = static_cast<uint16_t>((t + a) % 12);
            // Points wrap at 1001. For example, slot 77 gets 1001 % 1001 = 0, so some named
            // assignments have zero points.
            assignment.pointsPossible = static_cast<uint16_t>((a * 13) % 1001);
            gAssignmentDates[t][a] = U32(10, t * 150 + a);
        }
        Text(gGlobalCommentBefore[t], "gb", t);
        Text(gGlobalCommentAfter[t], "ga", t);
    }
    for (int t = 0; t < MAX_TERMS; t++)
        Text(gTermNames[t], "term", t);
    for (int i = 0; i < MAX_FOOTNOTES; i++)
        Text(gFootnotes[i], "fn", i);
    for (int i = 0; i < MAX_SPECIAL_SCORES; i++) {
        Text(gSpecialScores[i].text, "sp", i);
        gSpecialScores[i].reserved = U16(9, i);
        gSpecialScores[i].meaning = static_cast<uint16_t>(1 + i % 4);
    }
    gSeatingChart.rows = 7;
    gSeatingChart.columns = 9;
    for (int k = 0; k < MAX_SEAT_ROWS * MAX_SEAT_COLUMNS; k++)
        gSeatingChart.seat[k / MAX_SEAT_COLUMNS][k % MAX_SEAT_COLUMNS] =
            static_cast<int16_t>(k % (lastSlot + 4) - 3);
    for (int d = 0; d < MAX_SCHOOL_DAYS; d++)
        gNonSchoolDays[d] = d % 3 == 0 ? 1 : 0;
    gPageSettings = {90, 2, 500, 600, 700, 800};
    // Only files from version 19 on carry attendance options, and only files from version 20 on
    // carry the e-mail settings.
    if (version >= 19)
        gAttendanceOptions = {0x0301, 3, 25};
    if (version >= 20) {
        gEmailSettings.port = -465;
        Text(gEmailSettings.server, "srv", 0);
        Text(gEmailSettings.user, "eu", 0);
        Text(gEmailSettings.password, "ep", 0);
        Text(gEmailSettings.teacherAddress, "ta", 0);
    }
    // Cleared so that later Text calls outside this fill, such as those in FillEveryVersionClass,
    // write zeros behind their texts.
    gJunk = false;
}

bool IsEveryClassAssignment(int slot)
{
    // Slots 9, 19, 29, 39 and 49 are skipped, so 49 of slots 0 to 53 are named assignments.
    return slot < 54 && slot % 10 != 9;
}

namespace {

ScoreValue EveryClassScore(int s, int t, int a)
{
    static const int16_t CODES[] = {-20, -19, -18, -7, -40, -28, -13, -1};
    if (!IsEveryClassAssignment(a))
        return SCORE_EMPTY;
    // One in seven scores takes one of eight code values. For example, k = 0 gives CODES[0] = -20
    // and k = 7 gives CODES[1] = -19. The other scores are masked to 0 to 32767, so they stay
    // plain scores.
    int k = s * 1000 + t * 150 + a;
    if (k % 7 == 0)
        return static_cast<ScoreValue>(CODES[(k / 7) % 8]);
    return U16(8, k) & 0x7FFF;
}

}  // namespace

void FillEveryVersionClass(int version, int lastTerm, uint16_t finalExamMode)
{
    const int hole = 4;
    ClassHeader& header = gClassHeader;
    header.lastTermIndex = static_cast<int16_t>(lastTerm);
    header.finalExamWeight = 0x0102;
    header.finalExamMode = finalExamMode;
    if (version == 11) {
        // Of the header only the term layout, the final exam and two display bits.
        header.displayFlags = static_cast<uint16_t>((header.displayFlags & ~0x60) | 0x60);
        // Keeps the top six bits of the current options and takes the low ones from 0x5AF3 &
        // 0x00EF = 0x00E3. After a reset to 0x10EF this gives 0x10E3.
        gReportOptions = static_cast<uint16_t>((gReportOptions & 0xFC00) | (0x5AF3 & 0x00EF));
    } else {
        Text(header.school, "school", 8);
        Text(header.subject, "subject", 1);
        Text(header.teacher, "teacher", 2);
        header.lastSaved = 0x11223344;
        header.classUniqueId = 0x55667788;
        header.dateEpochYear = 1904;
        header.displayFlags = 0x0271;
        header.reserved = 0xBEEF;
        gReportOptions = 0x5AF3;
    }
    if (version >= 18) {
        Text(gExportSettings.classId, "class", 1);
        Text(gExportSettings.section, "sect", 1);
        Text(gExportSettings.userName, "user", 1);
        Text(gExportSettings.password, "pw", 2);
        EmptyText(gExportSettings.reserved);
    }
    FillGradingTables();
    for (int d = 0; d < 7; d++)
        gSchoolWeek[d] = 1;
    for (int t = 0; t < MAX_TERMS; t++) {
        gTermDates[t].start = YEAR_START + t * 60 * SECONDS_PER_DAY;
        gTermDates[t].end = gTermDates[t].start + 58 * SECONDS_PER_DAY;
    }
    for (int s = 0; s <= EVERY_LAST_SLOT; s++) {
        Student& student = gStudents[s];
        Text(student.id, "id", s);
        if (s != hole)
            Text(student.name, "name", s);
        for (int k = 0; k < MAX_TERMS; k++) {
            student.gradeCache[k] = U16(3, s * 6 + k);
            student.absences[k] = U16(6, s * 6 + k);
            student.tardies[k] = U16(7, s * 6 + k);
            // All dropped-score entries of one term share a single value, unlike the full pattern.
            for (int i = 0; i < MAX_DROPPED_SCORES; i++)
                student.droppedScores[k][i] = U16(4, s * 6 + k);
        }
        if (version >= 12) {
            // The reserved bytes are filled with 16-bit words copied byte for byte: 72 words fill
            // reservedA and 66 fill reservedB.
            uint16_t words[72];
            for (int k = 0; k < 72; k++)
                words[k] = U16(11, s * 72 + k);
            memcpy(student.reservedA, words, sizeof student.reservedA);
            for (int k = 0; k < 66; k++)
                words[k] = U16(12, s * 66 + k);
            memcpy(student.reservedB, words, sizeof student.reservedB);
            for (int k = 0; k < MAX_TERMS; k++)
                student.gradeOverride[k] = static_cast<int16_t>(U16(5, s * 6 + k));
        }
        // Attendance stops at day 349; later day slots keep the reset's 0xFF.
        for (uint32_t d = 0; d < V11_SCHOOL_DAYS; d++)
            gAttendance[s][d] = (s + d) % 9 == 0 ? 0xFF : static_cast<uint8_t>((s + d) % 8);
        for (int t = 0; t <= lastTerm; t++) {
            for (int a = 0; a < MAX_ASSIGNMENTS; a++)
                gScores[s][t][a] = EveryClassScore(s, t, a);
            if (version >= 13)
                Text(gStudentComments[s][t], "sc", s * 6 + t);
            if (version < 14)
                continue;
            for (int a = 0; a < MAX_ASSIGNMENTS; a++) {
                int mark = s + t + a;
                // Footnote marks are written only on named assignment slots; the others stay
                // FOOTNOTE_NONE, as do every fifth mark.
                gScoreFootnotes[s][t][a] = !IsEveryClassAssignment(a) || mark % 5 == 0
                                               ? FOOTNOTE_NONE
                                               : static_cast<uint8_t>(mark % 8);
            }
        }
        if (version >= 20) {
            Text(gStudentEmails[s].recipients, "to", s);
            Text(gStudentEmails[s].blindCopies, "bcc", s);
        }
    }
    for (int t = 0; t <= lastTerm; t++) {
        for (int a = 0; a < MAX_ASSIGNMENTS; a++) {
            if (!IsEveryClassAssignment(a))
                continue;
            Assignment& assignment = gAssignments[t][a];
            // Names are limited to 21 characters, so every file version can hold them whole.
            ShortText(assignment.name, 22, "asg", t * 150 + a);
            assignment.category = static_cast<uint16_t>((t + a) % 12);
            assignment.pointsPossible = static_cast<uint16_t>((a * 13) % 1001);
            if (version >= 16)
                gAssignmentDates[t][a] = gTermDates[t].start + (a * 3 % 57) * SECONDS_PER_DAY;
        }
        if (version >= 13) {
            Text(gGlobalCommentBefore[t], "gb", t);
            // The after-comments use t + 1, so they differ from the before-comments of the same
            // term.
            Text(gGlobalCommentAfter[t], "ga", t + 1);
        }
    }
    if (version >= 14) {
        for (int t = 0; t < MAX_TERMS; t++)
            Text(gTermNames[t], "term", t);
        for (int i = 0; i < MAX_FOOTNOTES; i++)
            Text(gFootnotes[i], "fn", i);
    }
    if (version >= 15) {
        for (int i = 0; i < MAX_SPECIAL_SCORES; i++) {
            Text(gSpecialScores[i].text, "sp", i);
            gSpecialScores[i].reserved = U16(9, i);
            gSpecialScores[i].meaning = static_cast<uint16_t>(1 + i % 4);
        }
    }
    if (version >= 16) {
        gSeatingChart.rows = 4;
        gSeatingChart.columns = 5;
        for (int k = 0; k < MAX_SEAT_ROWS * MAX_SEAT_COLUMNS; k++)
            gSeatingChart.seat[k / MAX_SEAT_COLUMNS][k % MAX_SEAT_COLUMNS] =
                static_cast<int16_t>(k % 9 - 3);
    }
    if (version >= 17) {
        for (int d = 0; d < MAX_SCHOOL_DAYS; d++)
            gNonSchoolDays[d] = d % 3 == 0 ? 1 : 0;
        // 70000 and 0x01020304 do not fit in 16 bits, so these fields are written with their full
        // width.
        gPageSettings = {90, 2, 70000, 600, 700, 0x01020304};
    }
    if (version >= 19)
        gAttendanceOptions = {0x0301, 3, -25};
    if (version >= 20) {
        gEmailSettings.port = -465;
        Text(gEmailSettings.server, "srv", 3);
        Text(gEmailSettings.user, "eu", 0);
        Text(gEmailSettings.password, "ep", 0);
        Text(gEmailSettings.teacherAddress, "ta", 0);
    }
}

ClassSnapshot TakeClassSnapshot()
{
    ClassSnapshot snapshot;
    for (const TableRef& table : TABLES) {
        const uint8_t* bytes = static_cast<const uint8_t*>(table.data);
        // Each table is copied as raw bytes, in TABLES order; DescribeDifference depends on that
        // order.
        snapshot.tables.emplace_back(bytes, bytes + table.size);
    }
    return snapshot;
}

std::string DescribeDifference(const ClassSnapshot& expected, const ClassSnapshot& actual)
{
    // Both snapshots must come from TakeClassSnapshot, since actual is indexed by expected's table
    // count and sizes. The first difference in table order is reported, with the actual byte
    // before the expected one.
    for (size_t t = 0; t < expected.tables.size(); t++) {
        const std::vector<uint8_t>& e = expected.tables[t];
        const std::vector<uint8_t>& a = actual.tables[t];
        for (size_t i = 0; i < e.size(); i++) {
            if (e[i] != a[i]) {
                char text[160];
                snprintf(text, sizeof text, "%s differs at byte %zu: %u, expected %u",
                         TABLES[t].name, i, a[i], e[i]);
                return text;
            }
        }
    }
    return "";
}

ClassSnapshot NewClassSnapshot()
{
    // Resets the live class tables, so whatever the caller had filled is lost.
    ResetToNewClass();
    return TakeClassSnapshot();
}

std::string FixturePath(const std::string& name)
{
    return std::string(CLASS_FIXTURE_DIR) + "/" + name;
}

std::string OutputPath(const std::string& name)
{
    return std::string(CLASS_OUTPUT_DIR) + "/" + name;
}

std::vector<uint8_t> ReadFileBytes(const std::string& path)
{
    // A missing or unreadable file gives an empty vector, the same as an empty file.
    std::vector<uint8_t> bytes;
    FILE* file = fopen(path.c_str(), "rb");
    if (file == nullptr)
        return bytes;
    uint8_t chunk[65536];
    size_t got;
    // Reads 64 KiB at a time until fread returns 0, appending each chunk.
    while ((got = fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    fclose(file);
    return bytes;
}

void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* file = fopen(path.c_str(), "wb");
    // If the file cannot be opened, nothing is written and no error is reported.
    if (file == nullptr)
        return;
    fwrite(bytes.data(), 1, bytes.size(), file);
    fclose(file);
}

std::vector<std::string> FileNamesIn(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    // The error_code overload makes a missing folder give an empty list instead of throwing. Only
    // regular files are listed, and they are sorted so their order is stable.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.is_regular_file())
            names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<uint8_t> ReadFixture(const std::string& name)
{
    return ReadFileBytes(FixturePath(name));
}
