#include "app/ui/scores_attendance_pages.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "app/model/calendar.h"
#include "app/model/class_tables.h"
#include "app/model/score_text.h"
#include "app/model/text_utils.h"
#include "app/resources/resource.h"
#include "app/ui/options_sheet.h"
#include "app/window_base/dialog_helpers.h"

namespace {

const char SCORES_TITLE[] = "Special Scores";
const char ATTENDANCE_TITLE[] = "Attendance Codes";

// Codes are char[6] in the class file: a special score takes all five characters, as score
// cells do; an attendance code four, which its grid column shows.
const int SPECIAL_SCORE_LIMIT = sizeof gSpecialScores[0].text - 1;
const int ATTENDANCE_CODE_LIMIT = 4;
const int FIELD_READ_SIZE = 15;

const char* const SPECIAL_MEANINGS[] = {"Excused", "Zero Points", "Pending", "Full Credit"};

// The attendance categories of the page, by list index.
struct AttendanceCategory {
    const char* name;
    uint16_t kind;
    int16_t amount;
};
const AttendanceCategory ATTENDANCE_CATEGORIES[] = {
    {"Tardy", ATTENDANCE_TARDY, 10},
    {"Excused", ATTENDANCE_ABSENCE, 0},
    {"Full Absence", ATTENDANCE_ABSENCE, 10},
    {"Half Absence", ATTENDANCE_ABSENCE, 5},
};
const int CATEGORY_TARDY = 0;
const int CATEGORY_EXCUSED = 1;
const int CATEGORY_FULL_ABSENCE = 2;
const int CATEGORY_HALF_ABSENCE = 3;

const uint32_t MAX_ALLOWANCE = 1000;
const uint32_t MAX_DEDUCTION_PERCENT = 100;
// The tardies that make an absence live in the high byte of the attendance flags.
const uint32_t MAX_TARDIES_PER_ABSENCE = 255;
const uint16_t ATTENDANCE_IN_GRADE = 0x0001;

void FillCodeField(HWND page, int id, const char* text, int limit)
{
    SendDlgItemMessageA(page, id, EM_LIMITTEXT, limit, 0);
    SetDlgItemTextA(page, id, text);
}

void FillScoresPage(HWND page)
{
    for (int i = 0; i < MAX_SPECIAL_SCORES; i++) {
        FillCodeField(page, IDC_SPECIAL_TEXT + i, gSpecialScores[i].text, SPECIAL_SCORE_LIMIT);
        for (const char* meaning : SPECIAL_MEANINGS)
            AddDlgComboString(page, IDC_SPECIAL_MEANING + i, meaning);
        SetDlgComboSel(page, IDC_SPECIAL_MEANING + i, gSpecialScores[i].meaning - 1);
    }
}

// A special score's text as it is stored: trimmed, and a longer text (pasted or set) cut to
// the five characters a code holds.
void ReadSpecialScoreText(HWND page, int i, char (&text)[FIELD_READ_SIZE])
{
    GetTrimmedDlgText(page, IDC_SPECIAL_TEXT + i, text, sizeof text);
    text[SPECIAL_SCORE_LIMIT] = 0;
    TrimWhiteSpace(text);
}

bool IsDigitText(const char* begin, const char* end)
{
    if (begin == end)
        return false;
    for (const char* c = begin; c < end; c++) {
        if (!isdigit(static_cast<unsigned char>(*c)))
            return false;
    }
    return true;
}

// The form of a percent a score cell takes: a number, or a "-" and a number, then "%". The
// form alone counts: the points of any one assignment could make its value fail to fit.
bool IsPercentForm(const char* text)
{
    char number[FIELD_READ_SIZE];
    CopyStringSafe(number, text);
    size_t length = strlen(number);
    if (length == 0 || number[length - 1] != '%')
        return false;
    number[length - 1] = 0;
    // A number has a digit; "%" and "-%" alone are none.
    if (strpbrk(number, "0123456789") == nullptr)
        return false;
    if (number[0] == '-')
        number[0] = '0';
    return ParseTenths(number) >= 0;
}

// The form of a ratio a score cell takes: whole numbers a "/" b, b not 0.
bool IsRatioForm(const char* text)
{
    const char* slash = strchr(text, '/');
    if (slash == nullptr || !IsDigitText(text, slash))
        return false;
    const char* end = text + strlen(text);
    return IsDigitText(slash + 1, end) && strspn(slash + 1, "0") < strlen(slash + 1);
}

// What a special score's text must not read as: a number, a percent or a ratio, each of
// which a score cell would take as points, nor a letter grade of the scale the sheet will
// store, which a score cell takes in any case.
const char* SpecialScoreRefusal(const char* text)
{
    if (ParseTenths(text) >= 0)
        return "Numbers may not be used as special scores.";
    if (IsPercentForm(text))
        return "Percents may not be used as special scores.";
    if (IsRatioForm(text))
        return "Ratios may not be used as special scores.";
    if (MatchesAnyNoCase(text, gOptionsSheet.workingGradeLetters))
        return "Letter grades may not be used as special scores.";
    return nullptr;
}

// Whether code text i repeats one of the texts before it, blanks trimmed. Cells find a code
// by its exact text, case counting, so codes that differ only in case are different codes.
bool RepeatsEarlierCode(const char (*texts)[FIELD_READ_SIZE], int i)
{
    for (int j = 0; j < i; j++) {
        if (texts[i][0] != 0 && strcmp(texts[i], texts[j]) == 0)
            return true;
    }
    return false;
}

bool ValidateScoresPage(HWND page)
{
    char texts[MAX_SPECIAL_SCORES][FIELD_READ_SIZE];
    for (int i = 0; i < MAX_SPECIAL_SCORES; i++) {
        ReadSpecialScoreText(page, i, texts[i]);
        if (texts[i][0] == 0)
            continue;
        const char* refusal = SpecialScoreRefusal(texts[i]);
        if (refusal == nullptr && RepeatsEarlierCode(texts, i))
            refusal = "Each special score must be different from the others.";
        if (refusal != nullptr) {
            RefuseDlgField(page, refusal, SCORES_TITLE, IDC_SPECIAL_TEXT + i);
            return false;
        }
    }
    for (int i = 0; i < MAX_SPECIAL_SCORES; i++)
        CopyStringSafe(gOptionsSheet.workingSpecialScores[i], texts[i]);
    return true;
}

void ApplyScoresPage(HWND page)
{
    gClassModified = 1;
    for (int i = 0; i < MAX_SPECIAL_SCORES; i++) {
        char text[FIELD_READ_SIZE];
        ReadSpecialScoreText(page, i, text);
        CopyStringSafe(gSpecialScores[i].text, text);
        int meaning = GetDlgComboSel(page, IDC_SPECIAL_MEANING + i);
        if (meaning >= 0)
            gSpecialScores[i].meaning = static_cast<uint16_t>(meaning + 1);
    }
}

// The category a code shows: later rules win over earlier ones; -1 for none.
int AttendanceCategoryOf(const AttendanceCode& code)
{
    int category = -1;
    if (code.amount == 0)
        category = CATEGORY_EXCUSED;
    if (code.kind == ATTENDANCE_TARDY)
        category = CATEGORY_TARDY;
    if (code.kind == ATTENDANCE_ABSENCE && code.amount == 5)
        category = CATEGORY_HALF_ABSENCE;
    if (code.kind == ATTENDANCE_ABSENCE && code.amount == 10)
        category = CATEGORY_FULL_ABSENCE;
    return category;
}

void FillAttendancePage(HWND page)
{
    for (int i = 0; i < MAX_ATTENDANCE_CODES; i++) {
        FillCodeField(page, IDC_ATTENDANCE_CODE + i, gAttendanceCodes[i].text,
                      ATTENDANCE_CODE_LIMIT);
        for (const AttendanceCategory& category : ATTENDANCE_CATEGORIES)
            AddDlgComboString(page, IDC_ATTENDANCE_CATEGORY + i, category.name);
        SetDlgComboSel(page, IDC_ATTENDANCE_CATEGORY + i,
                       AttendanceCategoryOf(gAttendanceCodes[i]));
    }
    const AttendanceOptions& options = gAttendanceOptions;
    SetDlgItemCheck(page, IDC_ATTENDANCE_IN_GRADE,
                    (options.flags & ATTENDANCE_IN_GRADE) ? BST_CHECKED : BST_UNCHECKED);
    char text[SCORE_TEXT_SIZE];
    snprintf(text, sizeof text, "%d", options.allowance);
    SetDlgItemTextA(page, IDC_ATTENDANCE_ALLOWANCE, text);
    FormatTenthsFixed(options.deduction, text, sizeof text);
    SetDlgItemTextA(page, IDC_ATTENDANCE_DEDUCTION, text);
    SetDlgItemInt(page, IDC_ATTENDANCE_TARDIES, options.flags >> 8, FALSE);
}

// A field's whole number up to maximum (empty: 0), or SCORE_INVALID.
ScoreValue ReadWholeNumberField(HWND page, int id, uint32_t maximum)
{
    char text[FIELD_READ_SIZE];
    GetTrimmedDlgText(page, id, text, sizeof text);
    ScoreValue value = SCORE_INVALID;
    ParseWholeNumber(text, maximum, &value);
    return value;
}

bool ValidateAttendancePage(HWND page)
{
    char texts[MAX_ATTENDANCE_CODES][FIELD_READ_SIZE];
    bool anyCode = false;
    for (int i = 0; i < MAX_ATTENDANCE_CODES; i++) {
        GetTrimmedDlgText(page, IDC_ATTENDANCE_CODE + i, texts[i], ATTENDANCE_CODE_LIMIT + 1);
        anyCode = anyCode || texts[i][0] != 0;
    }
    if (!anyCode) {
        RefuseDlgField(page, "You must have at least one attendance code.", ATTENDANCE_TITLE,
                       IDC_ATTENDANCE_CODE);
        return false;
    }
    for (int i = 1; i < MAX_ATTENDANCE_CODES; i++) {
        if (RepeatsEarlierCode(texts, i)) {
            RefuseDlgField(page, "Each attendance code must be different from the others.",
                           ATTENDANCE_TITLE, IDC_ATTENDANCE_CODE + i);
            return false;
        }
    }
    if (ReadPointsField(page, IDC_ATTENDANCE_DEDUCTION, MAX_DEDUCTION_PERCENT) == SCORE_INVALID) {
        RefuseDlgField(page, "The percent deduction must be a decimal from 0 to 100.",
                       ATTENDANCE_TITLE, IDC_ATTENDANCE_DEDUCTION);
        return false;
    }
    // A refused number would otherwise be stored as its code, and tardies above 255 would
    // not fit the flags' byte.
    if (ReadWholeNumberField(page, IDC_ATTENDANCE_ALLOWANCE, MAX_ALLOWANCE) == SCORE_INVALID) {
        RefuseDlgField(page, "The number of absences must be a whole number from 0 to 1000.",
                       ATTENDANCE_TITLE, IDC_ATTENDANCE_ALLOWANCE);
        return false;
    }
    if (ReadWholeNumberField(page, IDC_ATTENDANCE_TARDIES, MAX_TARDIES_PER_ABSENCE) ==
        SCORE_INVALID) {
        RefuseDlgField(page, "The number of tardies must be a whole number from 0 to 255.",
                       ATTENDANCE_TITLE, IDC_ATTENDANCE_TARDIES);
        return false;
    }
    return true;
}

void ApplyAttendancePage(HWND page)
{
    gClassModified = 1;
    for (int i = 0; i < MAX_ATTENDANCE_CODES; i++) {
        AttendanceCode& code = gAttendanceCodes[i];
        char text[ATTENDANCE_CODE_LIMIT + 1];
        GetTrimmedDlgText(page, IDC_ATTENDANCE_CODE + i, text, sizeof text);
        CopyStringSafe(code.text, text);
        int category = GetDlgComboSel(page, IDC_ATTENDANCE_CATEGORY + i);
        if (category >= 0) {
            code.kind = ATTENDANCE_CATEGORIES[category].kind;
            code.amount = ATTENDANCE_CATEGORIES[category].amount;
        }
    }
    AttendanceOptions& options = gAttendanceOptions;
    uint16_t flags = options.flags & 0x00FF & ~ATTENDANCE_IN_GRADE;
    if (IsDlgItemChecked(page, IDC_ATTENDANCE_IN_GRADE))
        flags |= ATTENDANCE_IN_GRADE;
    uint16_t tardies =
        ReadWholeNumberField(page, IDC_ATTENDANCE_TARDIES, MAX_TARDIES_PER_ABSENCE);
    options.flags = static_cast<uint16_t>(flags | (tardies << 8));
    options.allowance = static_cast<int16_t>(
        ReadWholeNumberField(page, IDC_ATTENDANCE_ALLOWANCE, MAX_ALLOWANCE));
    ScoreValue deduction =
        ReadPointsField(page, IDC_ATTENDANCE_DEDUCTION, MAX_DEDUCTION_PERCENT);
    options.deduction = static_cast<int16_t>(deduction == SCORE_EMPTY ? 0 : deduction);
    ComputeAttendanceTotals();
    TallyAttendanceCodes();
}

}  // namespace

INT_PTR CALLBACK ScoresDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const OptionsPageForm FORM = {FillScoresPage, ValidateScoresPage, ApplyScoresPage,
                                         nullptr, nullptr};
    return HandleOptionsPageMessage(FORM, page, message, wParam, lParam);
}

INT_PTR CALLBACK AttendanceDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const OptionsPageForm FORM = {FillAttendancePage, ValidateAttendancePage,
                                         ApplyAttendancePage, nullptr, nullptr};
    return HandleOptionsPageMessage(FORM, page, message, wParam, lParam);
}
