// Score text: typed cell text to stored ScoreValue and back, the value of a stored code for
// grading, percents and letter grades as shown, and the lookups of categories, special
// scores and attendance codes by their text.
//
// Stored codes, read as signed 16 bits: 0 and above tenths of a point; -1 SCORE_EMPTY;
// -2 "exc"; -4 "abs"; -6 "inc"; -7 full credit; -20 to -13 the user special scores
// (slot = code + 20); -40 to -28 the letter grades (letter = code + 40).
#pragma once

#include <cstddef>
#include <cstdint>

#include "app/model/class_tables.h"

// Codes of stored scores, as signed values.
const int SCORE_CODE_EMPTY = -1;
const int SCORE_CODE_EXCUSED = -2;
const int SCORE_CODE_ABSENT = -4;
const int SCORE_CODE_PENDING = -6;
const int SCORE_CODE_FULL_CREDIT = -7;
const int SCORE_CODE_FIRST_SPECIAL = -20;   // special slot 0
const int SCORE_CODE_LAST_SPECIAL = -13;    // special slot 7
const int SCORE_CODE_FIRST_LETTER = -40;    // letter 0, the lowest
const int SCORE_CODE_LAST_LETTER = -28;     // letter 12

// Effective scores other than a number of tenths (GetEffectiveScore).
const int EFFECTIVE_ZERO_POINTS = -1;
const int EFFECTIVE_EXCUSED = -2;
const int EFFECTIVE_UNDEFINED = -3;
const int EFFECTIVE_PENDING = -6;

// ParseTenths's refusal, and the lookups' results for an empty text and an unknown one.
const int PARSE_FAILED = -3;
const int LOOKUP_EMPTY = -1;
const int LOOKUP_NOT_FOUND = -3;

// The largest points possible a typed score may reach in a cell.
const uint32_t MAX_CELL_POINTS = 1000;

// Room for any text FormatScoreText and the percent and letter formatters write.
const size_t SCORE_TEXT_SIZE = 16;

// Decimal text to tenths, without trimming: digits, then optionally "." or "," and up to
// one decimal, a second decimal rounding half up and any further digits ignored; at least
// one digit in all. PARSE_FAILED for anything else (an empty text, a lone "." or ",").
// Digits beyond any score's range saturate, so a long number stays large instead of
// wrapping.
int64_t ParseTenths(const char* text);

// The score cell's first parser: trims text in place; empty gives SCORE_EMPTY, a special
// score's text (exact) its code unless the text names a letter grade (the letter-grade
// parser takes it then), else tenths of at most maxPoints points. Stores the result
// in *score and returns it; SCORE_INVALID on refusal.
ScoreValue ParseScoreText(char* text, uint32_t maxPoints, ScoreValue* score);

// The other score parsers read the points possible of assignment slot of the current term.
// Each stores its result in *score and returns it; SCORE_INVALID on refusal, and for any
// result that no score can hold, and for a text without a digit in its number ("%", "-",
// "/5"). ParsePercentScore and ParsePointsOffScore change text (the "%" removed, a leading
// "-" made "0"): callers pass a copy.
ScoreValue ParsePercentScore(char* text, int slot, ScoreValue* score);
ScoreValue ParsePointsOffScore(char* text, int slot, ScoreValue* score);
ScoreValue ParseLetterGradeScore(const char* text, int slot, ScoreValue* score);
ScoreValue ParseRatioScore(const char* text, int slot, ScoreValue* score);

// Points possible, cutoffs and similar fields: trims text in place; empty gives
// SCORE_EMPTY, else tenths of at most maxPoints points, or SCORE_INVALID.
ScoreValue ParsePointsText(char* text, uint32_t maxPoints, ScoreValue* value);

// Trims text in place; digits only (empty is 0) up to maximum, else SCORE_INVALID. A value
// that would read as SCORE_INVALID or SCORE_EMPTY is refused whatever the maximum.
ScoreValue ParseWholeNumber(char* text, uint32_t maximum, ScoreValue* value);

// The value of a stored score for grading, with the points possible of assignment slot of
// term: tenths (full credit and letter codes converted to tenths of those points), or
// EFFECTIVE_ZERO_POINTS, EFFECTIVE_EXCUSED, EFFECTIVE_PENDING, EFFECTIVE_UNDEFINED.
int32_t GetEffectiveScore(ScoreValue score, int term, int slot);
// The same for an assignment slot of the current term.
int32_t GetEffectiveScore(ScoreValue score, int slot);

// Cell text of a score read as signed (a stored code, or a non-negative sum of tenths such
// as a category total): "" blank, "exc", "abs", "inc", a letter name padded to three
// characters, a special score's text, "??" for a code with no text, or points with one
// decimal when not whole. text holds size bytes with the terminator.
void FormatScoreText(int32_t score, char* text, size_t size);
// The same for a stored ScoreValue.
inline void FormatScoreText(ScoreValue score, char* text, size_t size)
{
    FormatScoreText(static_cast<int32_t>(static_cast<int16_t>(score)), text, size);
}

// Tenths as "12" or "12.5" (FormatTenths) and as "12.0" or "12.5" (FormatTenthsFixed).
void FormatTenths(int32_t tenths, char* text, size_t size);
void FormatTenthsFixed(int32_t tenths, char* text, size_t size);

// A percent as its arithmetic reached it before its last rounding: numerator / denominator
// tenths of a percent, the denominator above 0 (a blank, negative, percent has 1). Its tenths
// are that value rounded half up once; its whole percent is rounded half up once from the
// same value, never from the tenths (86.45 % is 86.5 % in tenths but 86 % whole). A percent
// already in whole tenths (a typed override, a deduction) converts as tenths / 1.
struct ExactPercent {
    int64_t numerator;
    int64_t denominator;

    ExactPercent() = default;
    ExactPercent(int32_t tenths) : numerator(tenths), denominator(1) {}
    ExactPercent(int64_t numerator_, int64_t denominator_)
        : numerator(numerator_), denominator(denominator_)
    {
    }
};

// earned / possible as a percent (possible above 0): what RatioPerMille rounds to tenths.
ExactPercent ExactRatioPercent(int64_t earned, int64_t possible);
// Rounded half up once, to tenths and to whole percents; a blank percent stays as it is.
int32_t PercentTenths(const ExactPercent& percent);
int32_t WholePercent(const ExactPercent& percent);

// A percent as shown by the class's display flags: "87.5%", "88%" with whole percents, ""
// when percents are hidden, "-- " for a blank (negative) percent.
void FormatPercentText(const ExactPercent& percent, char* text, size_t size);
void FormatPercentText(int32_t percent, char* text, size_t size);

// The letter grade of a percent by the cutoffs, of its whole percent when percents are shown
// whole; "" when letters are not shown or the percent is blank (negative).
void FormatLetterGrade(const ExactPercent& percent, char* text, size_t size);
void FormatLetterGrade(int32_t percent, char* text, size_t size);

// Lookups by text, exact (case counts), first match wins; each stores its result in *index
// and returns it: the slot, LOOKUP_EMPTY for an empty text, LOOKUP_NOT_FOUND.
int FindCategoryByName(const char* text, int* index);       // categories of the current term
int FindSpecialScoreByText(const char* text, int* index);
int FindAttendanceCodeByText(const char* text, int* index);
