#include "app/ui/scores_attendance_pages.h"

#include <cstdio>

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

// Codes are char[6] in the class file; four characters are typed.
const int CODE_LIMIT = 4;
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

void FillCodeField(HWND page, int id, const char* text)
{
    SendDlgItemMessageA(page, id, EM_LIMITTEXT, CODE_LIMIT, 0);
    SetDlgItemTextA(page, id, text);
}

void FillScoresPage(HWND page)
{
    for (int i = 0; i < MAX_SPECIAL_SCORES; i++) {
        FillCodeField(page, IDC_SPECIAL_TEXT + i, gSpecialScores[i].text);
        for (const char* meaning : SPECIAL_MEANINGS)
            AddDlgComboString(page, IDC_SPECIAL_MEANING + i, meaning);
        SetDlgComboSel(page, IDC_SPECIAL_MEANING + i, gSpecialScores[i].meaning - 1);
    }
}

// What a special score's text must not read as: a number, a percent or a ratio, each of
// which a score cell would take as points. The parsers work on copies, over assignment 0.
const char* SpecialScoreRefusal(const char* text)
{
    if (ParseTenths(text) >= 0)
        return "Numbers may not be used as special scores.";
    char copy[FIELD_READ_SIZE];
    CopyStringSafe(copy, text);
    ScoreValue value = SCORE_INVALID;
    if (static_cast<int16_t>(ParsePercentScore(copy, 0, &value)) >= 0)
        return "Percents may not be used as special scores.";
    CopyStringSafe(copy, text);
    if (static_cast<int16_t>(ParseRatioScore(copy, 0, &value)) >= 0)
        return "Ratios may not be used as special scores.";
    return nullptr;
}

bool ValidateScoresPage(HWND page)
{
    for (int i = 0; i < MAX_SPECIAL_SCORES; i++) {
        char text[FIELD_READ_SIZE];
        GetTrimmedDlgText(page, IDC_SPECIAL_TEXT + i, text, sizeof text);
        if (text[0] == 0)
            continue;
        const char* refusal = SpecialScoreRefusal(text);
        if (refusal != nullptr) {
            RefuseDlgField(page, refusal, SCORES_TITLE, IDC_SPECIAL_TEXT + i);
            return false;
        }
    }
    return true;
}

void ApplyScoresPage(HWND page)
{
    gClassModified = 1;
    for (int i = 0; i < MAX_SPECIAL_SCORES; i++) {
        char text[FIELD_READ_SIZE];
        GetTrimmedDlgText(page, IDC_SPECIAL_TEXT + i, text, sizeof text);
        // A longer text (pasted or set) is cut to the four characters a code holds.
        text[CODE_LIMIT] = 0;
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
        FillCodeField(page, IDC_ATTENDANCE_CODE + i, gAttendanceCodes[i].text);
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
    bool anyCode = false;
    for (int i = 0; i < MAX_ATTENDANCE_CODES && !anyCode; i++) {
        char text[CODE_LIMIT + 1];
        GetTrimmedDlgText(page, IDC_ATTENDANCE_CODE + i, text, sizeof text);
        anyCode = text[0] != 0;
    }
    if (!anyCode) {
        RefuseDlgField(page, "You must have at least one attendance code.", ATTENDANCE_TITLE,
                       IDC_ATTENDANCE_CODE);
        return false;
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
        char text[CODE_LIMIT + 1];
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
