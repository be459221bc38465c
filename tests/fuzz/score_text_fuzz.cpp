// The fuzz entry of the readers of score and date text, which read every field of an
// imported file and every typed cell. The first byte chooses the reader (bits 0 to 2), the
// date order for dates (bits 3 and 4) and the assignment slot whose points possible the
// score readers use (bits 5 to 7; slot 7 holds 65535 points, as a class file may); the rest
// is the field, cut to 255 characters as the import cuts it. Each reader must give what it
// stored, and only a value a score cell can hold; a plain score and a date must read back
// the same from the text they are shown as. Anything else aborts.
#include "app/model/calendar.h"
#include "app/model/class_tables.h"
#include "app/model/score_text.h"
#include "tests/fuzz/quiet_platform.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

const uint16_t SLOT_POINTS[8] = {0, 1, 10, 25, 100, 999, 1000, 65535};
const Date1904 SECONDS_PER_DAY = 86400;
// A field as the class keeps it: 255 characters and the terminator.
const size_t FIELD_SIZE = 256;

void PrepareClass()
{
    static bool prepared = false;
    if (prepared)
        return;
    prepared = true;
    ResetToNewClass();
    gCurrentTerm = 0;
    for (int slot = 0; slot < 8; slot++)
        gAssignments[0][slot].pointsPossible = SLOT_POINTS[slot];
}

// A stored score: blank, tenths, or one of the codes a cell holds.
bool IsCellValue(ScoreValue score)
{
    const int code = static_cast<int16_t>(score);
    return code >= 0 || code == SCORE_CODE_EMPTY || code == SCORE_CODE_EXCUSED ||
           code == SCORE_CODE_ABSENT || code == SCORE_CODE_PENDING ||
           code == SCORE_CODE_FULL_CREDIT ||
           (code >= SCORE_CODE_FIRST_SPECIAL && code <= SCORE_CODE_LAST_SPECIAL) ||
           (code >= SCORE_CODE_FIRST_LETTER && code <= SCORE_CODE_LAST_LETTER);
}

// Tenths shown in a cell read back as the same tenths.
void CheckScoreReadsBack(ScoreValue score)
{
    if (score > MAX_SCORE_TENTHS)
        return;
    char text[FIELD_SIZE];
    FormatScoreText(score, text, sizeof text);
    ScoreValue again = SCORE_INVALID;
    if (ParseScoreText(text, MAX_CELL_POINTS * 10, &again) != score)
        abort();
}

void CheckDate(const char* field, uint32_t order)
{
    gDateOrder = order;
    Date1904 stored = 1;
    const Date1904 date = ParseDate(field, &stored);
    if (date != stored)
        abort();
    if (date == 0)
        return;
    if (date % SECONDS_PER_DAY != SECONDS_PER_DAY / 2)
        abort();
    char text[64];
    FormatDate(date, text, sizeof text);
    Date1904 again = 0;
    if (ParseDate(text, &again) != date)
        abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    UseQuietPlatform();
    PrepareClass();
    char field[FIELD_SIZE] = {};
    memcpy(field, data + 1, size - 1 < sizeof field - 1 ? size - 1 : sizeof field - 1);
    const int slot = data[0] >> 5;
    const int reader = data[0] & 7;
    if (reader == 7) {
        CheckDate(field, (data[0] >> 3) & 3);
        return 0;
    }
    ScoreValue score = 1;
    ScoreValue returned = SCORE_INVALID;
    switch (reader) {
    case 0:
        returned = ParseScoreText(field, MAX_CELL_POINTS, &score);
        break;
    case 1:
        returned = ParsePercentScore(field, slot, &score);
        break;
    case 2:
        returned = ParsePointsOffScore(field, slot, &score);
        break;
    case 3:
        returned = ParseLetterGradeScore(field, slot, &score);
        break;
    case 4:
        returned = ParseRatioScore(field, slot, &score);
        break;
    case 5:
        returned = ParsePointsText(field, MAX_CELL_POINTS, &score);
        break;
    case 6:
        returned = ParseWholeNumber(field, MAX_CELL_POINTS, &score);
        break;
    }
    if (returned != score || (score != SCORE_INVALID && !IsCellValue(score)))
        abort();
    if (reader == 0 || reader == 5)
        CheckScoreReadsBack(score);
    return 0;
}
