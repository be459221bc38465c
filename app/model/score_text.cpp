#include "app/model/score_text.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "app/model/text_utils.h"

namespace {

// Digits gathered past this value only keep it there: far above any score, and low enough
// that tenths of it times any points possible stay inside 64 bits.
const int64_t DIGITS_CEILING = 10000000000LL;

const uint16_t CUTOFF_UNUSED = 65535;

int64_t AppendDigit(int64_t value, char digit)
{
    if (value >= DIGITS_CEILING)
        return DIGITS_CEILING;
    return value * 10 + (digit - '0');
}

bool IsDigitAt(const char* text, size_t i)
{
    return IsDigitChar(static_cast<unsigned char>(text[i]));
}

// Reads the digits at text[*i], advancing *i past them; no digits read as 0.
int64_t ReadDigits(const char* text, size_t* i)
{
    int64_t value = 0;
    while (IsDigitAt(text, *i))
        value = AppendDigit(value, text[(*i)++]);
    return value;
}

int64_t PointsPossible(int term, int slot)
{
    assert(IsTermIndex(term) && slot >= 0 && slot < MAX_ASSIGNMENTS);
    return gAssignments[term][slot].pointsPossible;
}

// A parsed number of tenths as a score: refused when negative (a parser's failure) or too
// large to be told from a code.
ScoreValue StoreTenths(int64_t tenths, ScoreValue* score)
{
    if (tenths < 0 || tenths > MAX_SCORE_TENTHS)
        *score = SCORE_INVALID;
    else
        *score = static_cast<ScoreValue>(tenths);
    return *score;
}

ScoreValue Refuse(ScoreValue* score)
{
    *score = SCORE_INVALID;
    return SCORE_INVALID;
}

// The value a letter grade stands for, in tenths of a percent: the middle of its band, which
// ends where the next named letter above it starts; the top letter's band is its start, at
// least 1000.
int64_t LetterGradeValue(int letter)
{
    int64_t start = letter == 0 ? 0 : gGradeCutoffs[letter - 1];
    for (int above = letter + 1; above < MAX_LETTER_GRADES; above++) {
        if (gGradeLetters[above][0] != 0)
            return (start + gGradeCutoffs[above - 1]) / 2;
    }
    return start > 1000 ? start : 1000;
}

// A letter grade as tenths of a point of points possible.
int64_t LetterGradeTenths(int letter, int64_t points)
{
    return LetterGradeValue(letter) * points / 100;
}

// The letter grade a text names, case ignored as a typed letter grade is; -1 for none.
int FindLetterGradeByName(const char* text)
{
    if (text[0] == 0)
        return -1;
    for (int letter = 0; letter < MAX_LETTER_GRADES; letter++) {
        if (CompareNoCase(gGradeLetters[letter], text) == 0)
            return letter;
    }
    return -1;
}

bool IsSpecialCode(int code)
{
    return code >= SCORE_CODE_FIRST_SPECIAL && code <= SCORE_CODE_LAST_SPECIAL;
}

bool IsLetterCode(int code)
{
    return code >= SCORE_CODE_FIRST_LETTER && code <= SCORE_CODE_LAST_LETTER;
}

// "%i" of tenths / 10, then "." and the last digit when always or when it is not 0.
void WriteTenths(int32_t tenths, bool always, char* text, size_t size)
{
    int64_t magnitude = tenths < 0 ? -int64_t(tenths) : tenths;
    const char* sign = tenths < 0 ? "-" : "";
    int whole = static_cast<int>(magnitude / 10);
    int digit = static_cast<int>(magnitude % 10);
    if (always || digit != 0)
        snprintf(text, size, "%s%d.%d", sign, whole, digit);
    else
        snprintf(text, size, "%s%d", sign, whole);
}

template <typename Record, size_t N, size_t TextSize>
int FindByText(const Record (&records)[N], char (Record::*field)[TextSize], const char* text,
               int* index)
{
    *index = LOOKUP_NOT_FOUND;
    if (text[0] == 0) {
        *index = LOOKUP_EMPTY;
    } else {
        for (size_t i = 0; i < N; i++) {
            if (strncmp(records[i].*field, text, TextSize) == 0 && strlen(text) < TextSize) {
                *index = static_cast<int>(i);
                break;
            }
        }
    }
    return *index;
}

}  // namespace

int64_t ParseTenths(const char* text)
{
    // A number has a digit: "", "." and "," are none, not zero.
    size_t i = 0;
    int64_t value = ReadDigits(text, &i);
    const bool whole = i > 0;
    if (text[i] == 0)
        return whole ? value * 10 : PARSE_FAILED;
    if (text[i] != '.' && text[i] != ',')
        return PARSE_FAILED;
    i++;
    if (text[i] == 0)
        return whole ? value * 10 : PARSE_FAILED;
    if (!IsDigitAt(text, i))
        return PARSE_FAILED;
    value = AppendDigit(value, text[i++]);
    if (text[i] == 0)
        return value;
    if (!IsDigitAt(text, i))
        return PARSE_FAILED;
    // The second decimal rounds half up; any further digits are ignored.
    if (text[i] > '4')
        value++;
    for (i++; text[i] != 0; i++) {
        if (!IsDigitAt(text, i))
            return PARSE_FAILED;
    }
    return value;
}

ScoreValue ParseScoreText(char* text, uint32_t maxPoints, ScoreValue* score)
{
    TrimWhiteSpace(text);
    if (text[0] == 0) {
        *score = SCORE_EMPTY;
        return *score;
    }
    // A special score spelled like a letter grade of the scale never shadows the grade.
    int special;
    if (FindSpecialScoreByText(text, &special) >= 0 && FindLetterGradeByName(text) < 0) {
        *score = static_cast<ScoreValue>(special + SCORE_CODE_FIRST_SPECIAL);
        return *score;
    }
    int64_t tenths = ParseTenths(text);
    if (tenths > int64_t(maxPoints) * 10)
        return Refuse(score);
    return StoreTenths(tenths, score);
}

ScoreValue ParsePercentScore(char* text, int slot, ScoreValue* score)
{
    size_t length = strlen(text);
    if (length == 0 || text[length - 1] != '%')
        return Refuse(score);
    text[length - 1] = 0;
    bool takenOff = text[0] == '-';
    if (takenOff)
        text[0] = '0';
    // The number is what follows the sign: a lone "-" is none.
    int64_t percent = ParseTenths(takenOff ? text + 1 : text);
    if (percent < 0)
        return Refuse(score);
    if (takenOff)
        percent = percent < 1000 ? 1000 - percent : 0;
    return StoreTenths(PointsPossible(CurrentTerm(), slot) * percent / 100, score);
}

ScoreValue ParsePointsOffScore(char* text, int slot, ScoreValue* score)
{
    if (text[0] != '-')
        return Refuse(score);
    text[0] = '0';
    int64_t off = ParseTenths(text + 1);
    if (off < 0)
        return Refuse(score);
    int64_t possible = PointsPossible(CurrentTerm(), slot) * 10;
    return StoreTenths(off < possible ? possible - off : 0, score);
}

ScoreValue ParseLetterGradeScore(const char* text, int slot, ScoreValue* score)
{
    int letter = FindLetterGradeByName(text);
    if (letter < 0)
        return Refuse(score);
    return StoreTenths(LetterGradeTenths(letter, PointsPossible(CurrentTerm(), slot)), score);
}

ScoreValue ParseRatioScore(const char* text, int slot, ScoreValue* score)
{
    size_t i = 0;
    int64_t numerator = ReadDigits(text, &i);
    if (i == 0 || text[i] != '/')
        return Refuse(score);
    i++;
    int64_t denominator = ReadDigits(text, &i);
    if (denominator == 0 || text[i] != 0)
        return Refuse(score);
    uint64_t scaled = uint64_t(PointsPossible(CurrentTerm(), slot) * numerator * 10);
    return StoreTenths(int64_t(DivideRounded(scaled, uint64_t(denominator))), score);
}

ScoreValue ParsePointsText(char* text, uint32_t maxPoints, ScoreValue* value)
{
    TrimWhiteSpace(text);
    if (text[0] == 0) {
        *value = SCORE_EMPTY;
        return *value;
    }
    int64_t tenths = ParseTenths(text);
    if (tenths > int64_t(maxPoints) * 10)
        return Refuse(value);
    return StoreTenths(tenths, value);
}

ScoreValue ParseWholeNumber(char* text, uint32_t maximum, ScoreValue* value)
{
    TrimWhiteSpace(text);
    size_t i = 0;
    int64_t number = ReadDigits(text, &i);
    if (text[i] != 0 || number > maximum || number >= SCORE_INVALID)
        return Refuse(value);
    *value = static_cast<ScoreValue>(number);
    return *value;
}

int32_t GetEffectiveScore(ScoreValue score, int term, int slot)
{
    int code = static_cast<int16_t>(score);
    if (code >= 0)
        return code;
    int64_t points = PointsPossible(term, slot);
    switch (code) {
    case SCORE_CODE_EMPTY:
        return EFFECTIVE_ZERO_POINTS;
    case SCORE_CODE_EXCUSED:
    case SCORE_CODE_ABSENT:
        return EFFECTIVE_EXCUSED;
    case SCORE_CODE_PENDING:
        return EFFECTIVE_PENDING;
    case SCORE_CODE_FULL_CREDIT:
        return static_cast<int32_t>(points * 10);
    }
    if (IsSpecialCode(code)) {
        // An emptied slot is no longer a definition, whatever meaning it kept.
        const SpecialScore& special = gSpecialScores[code - SCORE_CODE_FIRST_SPECIAL];
        if (special.text[0] == 0)
            return EFFECTIVE_UNDEFINED;
        switch (special.meaning) {
        case SPECIAL_EXCUSED:
            return EFFECTIVE_EXCUSED;
        case SPECIAL_ZERO_POINTS:
            return EFFECTIVE_ZERO_POINTS;
        case SPECIAL_PENDING:
            return EFFECTIVE_PENDING;
        case SPECIAL_FULL_CREDIT:
            return static_cast<int32_t>(points * 10);
        }
        return EFFECTIVE_UNDEFINED;
    }
    if (IsLetterCode(code)) {
        int letter = code - SCORE_CODE_FIRST_LETTER;
        if (gGradeLetters[letter][0] == 0)
            return EFFECTIVE_UNDEFINED;
        return static_cast<int32_t>(LetterGradeTenths(letter, points));
    }
    return EFFECTIVE_UNDEFINED;
}

int32_t GetEffectiveScore(ScoreValue score, int slot)
{
    return GetEffectiveScore(score, CurrentTerm(), slot);
}

void FormatScoreText(int32_t score, char* text, size_t size)
{
    if (score >= 0) {
        FormatTenths(score, text, size);
        return;
    }
    const char* shown = "??";
    if (score == SCORE_CODE_EMPTY) {
        shown = "";
    } else if (score == SCORE_CODE_EXCUSED) {
        shown = "exc";
    } else if (score == SCORE_CODE_PENDING) {
        shown = "inc";
    } else if (score == SCORE_CODE_ABSENT) {
        shown = "abs";
    } else if (IsLetterCode(score)) {
        // Letter names are padded so that "B", "B-" and "B+" line up in a column.
        const char* name = gGradeLetters[score - SCORE_CODE_FIRST_LETTER];
        if (name[0] != 0) {
            const char* padding = "";
            if (name[1] == 0)
                padding = "  ";
            else if (name[1] == '-')
                padding = " ";
            snprintf(text, size, "%s%s", name, padding);
            return;
        }
    } else if (IsSpecialCode(score)) {
        const char* special = gSpecialScores[score - SCORE_CODE_FIRST_SPECIAL].text;
        if (special[0] != 0)
            shown = special;
    }
    CopyStringSafe(text, size, shown);
}

void FormatTenths(int32_t tenths, char* text, size_t size)
{
    WriteTenths(tenths, false, text, size);
}

void FormatTenthsFixed(int32_t tenths, char* text, size_t size)
{
    WriteTenths(tenths, true, text, size);
}

ExactPercent ExactRatioPercent(int64_t earned, int64_t possible)
{
    assert(possible > 0);
    return ExactPercent(1000 * earned, possible);
}

namespace {

// numerator / (denominator x scale) rounded half up, held to 32 bits; a blank percent as
// it is.
int32_t RoundPercent(const ExactPercent& percent, uint64_t scale)
{
    assert(percent.denominator > 0);
    if (percent.numerator < 0)
        return static_cast<int32_t>(percent.numerator);
    uint64_t rounded = DivideRounded(uint64_t(percent.numerator),
                                     scale * uint64_t(percent.denominator));
    return static_cast<int32_t>(std::min(rounded, uint64_t(INT32_MAX)));
}

}  // namespace

int32_t PercentTenths(const ExactPercent& percent)
{
    return RoundPercent(percent, 1);
}

int32_t WholePercent(const ExactPercent& percent)
{
    return RoundPercent(percent, 10);
}

void FormatPercentText(const ExactPercent& percent, char* text, size_t size)
{
    uint16_t flags = gClassHeader.displayFlags;
    int32_t tenths = PercentTenths(percent);
    if (tenths < 0)
        CopyStringSafe(text, size, "-- ");
    else if (flags & DISPLAY_HIDE_PERCENTS)
        CopyStringSafe(text, size, "");
    else if (flags & DISPLAY_ROUND_PERCENTS)
        snprintf(text, size, "%d%%", static_cast<int>(WholePercent(percent)));
    else
        snprintf(text, size, "%d.%d%%", static_cast<int>(tenths / 10),
                 static_cast<int>(tenths % 10));
}

void FormatPercentText(int32_t percent, char* text, size_t size)
{
    FormatPercentText(ExactPercent(percent), text, size);
}

void FormatLetterGrade(const ExactPercent& exact, char* text, size_t size)
{
    uint16_t flags = gClassHeader.displayFlags;
    int32_t percent = PercentTenths(exact);
    if (percent < 0 || !(flags & DISPLAY_SHOW_LETTERS)) {
        CopyStringSafe(text, size, "");
        return;
    }
    // The letter of the percent shown: with whole percents, of the whole one.
    if (flags & DISPLAY_ROUND_PERCENTS)
        percent = WholePercent(exact) * 10;
    int letter = 0;
    for (int i = MAX_GRADE_CUTOFFS - 1; i >= 0; i--) {
        if (gGradeCutoffs[i] != CUTOFF_UNUSED && gGradeCutoffs[i] <= percent) {
            letter = i + 1;
            break;
        }
    }
    CopyStringSafe(text, size, gGradeLetters[letter]);
}

void FormatLetterGrade(int32_t percent, char* text, size_t size)
{
    FormatLetterGrade(ExactPercent(percent), text, size);
}

int FindCategoryByName(const char* text, int* index)
{
    return FindByText(gCategorySets[CurrentTerm()].categories, &Category::name, text, index);
}

int FindSpecialScoreByText(const char* text, int* index)
{
    return FindByText(gSpecialScores, &SpecialScore::text, text, index);
}

int FindAttendanceCodeByText(const char* text, int* index)
{
    return FindByText(gAttendanceCodes, &AttendanceCode::text, text, index);
}
