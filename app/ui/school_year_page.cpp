// The School Year page of Gradebook Options: the term layout, the terms' names and dates and
// the school week.
#include <cstdio>
#include <initializer_list>

#include "app/model/calendar.h"
#include "app/model/class_tables.h"
#include "app/model/platform.h"
#include "app/model/school_year.h"
#include "app/model/text_utils.h"
#include "app/resources/resource.h"
#include "app/ui/options_sheet.h"
#include "app/ui/undo.h"
#include "app/window_base/dialog_helpers.h"

namespace {

const char YEAR_CAPTION[] = "School Year";
// What a term's name field holds: the 21 characters of gTermNames.
const int TERM_NAME_LIMIT = 21;
// What the checks read of a field.
const int FIELD_TEXT_SIZE = 31;

struct LayoutEntry {
    const char* text;
    int lastTermIndex;
};

// The entries of the term layout list (no layout has five terms).
const LayoutEntry LAYOUT_ENTRIES[] = {
    {"School year has 1 term", LAYOUT_ONE_TERM},
    {"School year has 2 semesters", LAYOUT_SEMESTERS},
    {"School year has 3 trimesters", LAYOUT_TRIMESTERS},
    {"School year has 4 quarters", LAYOUT_QUARTERS},
    {"School year has 6 terms", LAYOUT_SIX_TERMS},
};
const int LAYOUT_ENTRY_COUNT = sizeof LAYOUT_ENTRIES / sizeof LAYOUT_ENTRIES[0];

int EntryOfLayout(int lastTermIndex)
{
    for (int i = 0; i < LAYOUT_ENTRY_COUNT; i++) {
        if (LAYOUT_ENTRIES[i].lastTermIndex == lastTermIndex)
            return i;
    }
    return -1;
}

// The layout the list shows; the header's when it shows none.
int ChosenLayout(HWND page)
{
    int entry = GetDlgComboSel(page, IDC_YEAR_LAYOUT);
    if (entry < 0 || entry >= LAYOUT_ENTRY_COUNT)
        return gClassHeader.lastTermIndex;
    return LAYOUT_ENTRIES[entry].lastTermIndex;
}

// One term's row: its three fields enabled with its dates for a term of the year, disabled
// with empty dates for a term after it; the name shown either way.
void ShowTerm(HWND page, int term, bool inYear, const char* name, const TermDates& dates)
{
    for (int id : {IDC_TERM_NAME + term, IDC_TERM_START + term, IDC_TERM_END + term}) {
        if (inYear)
            EnableDlgItem(page, id);
        else
            DisableDlgItem(page, id);
    }
    SetDlgItemTextA(page, IDC_TERM_NAME + term, name);
    char start[32] = "", end[32] = "";
    if (inYear) {
        FormatDate(dates.start, start, sizeof start);
        FormatDate(dates.end, end, sizeof end);
    }
    SetDlgItemTextA(page, IDC_TERM_START + term, start);
    SetDlgItemTextA(page, IDC_TERM_END + term, end);
}

void FillYear(HWND page)
{
    CenterDialog(GetParent(page));
    for (const LayoutEntry& entry : LAYOUT_ENTRIES)
        AddDlgComboString(page, IDC_YEAR_LAYOUT, entry.text);
    int lastTerm = gClassHeader.lastTermIndex;
    SetDlgComboSel(page, IDC_YEAR_LAYOUT, EntryOfLayout(lastTerm));
    for (int t = 0; t < MAX_TERMS; t++) {
        SendDlgItemMessageA(page, IDC_TERM_NAME + t, EM_LIMITTEXT, TERM_NAME_LIMIT, 0);
        ShowTerm(page, t, t <= lastTerm, gTermNames[t], gTermDates[t]);
    }
    for (int d = 0; d < 7; d++)
        SetDlgItemCheck(page, IDC_SCHOOL_DAY + d, gSchoolWeek[d] ? BST_CHECKED : BST_UNCHECKED);
}

bool TermHasAssignments(int term)
{
    for (int a = 0; a < MAX_ASSIGNMENTS; a++) {
        if (gAssignments[term][a].name[0] != 0)
            return true;
    }
    return false;
}

// Whether the teacher accepts a layout whose last term is lastTerm. Only a layout shorter
// than the class's drops terms; terms that the layout on the page already leaves out were
// asked about when they left it. Nothing is stored here: the page's apply stores the layout
// on OK, so that Cancel keeps the class's terms and OK's undo step holds them.
bool ConfirmTermLayoutChange(HWND page, int lastTerm)
{
    int classLastTerm = gClassHeader.lastTermIndex;
    if (lastTerm >= classLastTerm)
        return true;
    int askedUpTo = MinInt(classLastTerm, gOptionsSheet.workingLastTermIndex);
    for (int t = lastTerm + 1; t <= askedUpTo; t++) {
        if (!TermHasAssignments(t))
            continue;
        return CurrentPlatform().ShowMessageBox(
                   page,
                   "One or more assignments are in terms that will no longer be part of your "
                   "school year. These assignments will not be saved when you save this class. "
                   "Are you sure you want to do this?",
                   "School year", MSGBOX_YESNO | MSGBOX_ICONEXCLAMATION) == ANSWER_YES;
    }
    return true;
}

Date1904 DateOfField(HWND page, int id)
{
    char text[FIELD_TEXT_SIZE];
    GetDlgItemTextA(page, id, text, sizeof text);
    Date1904 date;
    return ParseTermDate(text, &date);
}

// The first and last day of the school year the page shows; the class's when the page's are
// no dates.
void ShownSchoolYear(HWND page, Date1904* first, Date1904* last)
{
    *first = DateOfField(page, IDC_TERM_START);
    *last = DateOfField(page, IDC_TERM_END + gOptionsSheet.workingLastTermIndex);
    if (*first != 0 && *last > *first)
        return;
    *first = gTermDates[0].start;
    *last = gTermDates[gClassHeader.lastTermIndex].end;
}

// A new layout chosen: its default names replace what the page showed, and its terms are
// laid between the same first and last day, so that no attendance leaves the year.
void ChangeLayout(HWND page)
{
    int lastTerm = ChosenLayout(page);
    if (lastTerm == gOptionsSheet.workingLastTermIndex)
        return;
    if (!ConfirmTermLayoutChange(page, lastTerm)) {
        SetDlgComboSel(page, IDC_YEAR_LAYOUT, EntryOfLayout(gOptionsSheet.workingLastTermIndex));
        return;
    }
    Date1904 first, last;
    ShownSchoolYear(page, &first, &last);
    TermDates dates[MAX_TERMS] = {};
    SpreadTermDates(lastTerm, first, last, dates);
    for (int t = 0; t < MAX_TERMS; t++)
        ShowTerm(page, t, t <= lastTerm, DefaultTermNames[t][lastTerm], dates[t]);
    gOptionsSheet.workingLastTermIndex = lastTerm;
}

void YearCommand(HWND page, WPARAM wParam)
{
    if (LOWORD(wParam) == IDC_YEAR_LAYOUT && HIWORD(wParam) == CBN_SELCHANGE)
        ChangeLayout(page);
}

bool Refuse(HWND page, const char* message, int field)
{
    RefuseDlgField(page, message, YEAR_CAPTION, field);
    return false;
}

// Attendance stays on its calendar days when the year's first day moves; marks that would
// fall outside the year's 360 days are lost, so the teacher is told how many and asked.
bool AcceptMarksShiftedOut(HWND page, Date1904 yearStart)
{
    Date1904 classStart = gTermDates[0].start;
    uint32_t marks = CountAttendanceMarksShiftedOut(classStart, yearStart);
    if (marks == 0)
        return true;
    char count[48], date[32], message[256];
    if (marks == 1)
        snprintf(count, sizeof count, "1 attendance mark falls");
    else
        snprintf(count, sizeof count, "%u attendance marks fall", static_cast<unsigned>(marks));
    FormatDate(yearStart, date, sizeof date);
    snprintf(message, sizeof message,
             "%s %s %s, the new first day of the school year. %s will be deleted. Are you "
             "sure you want to do this?",
             count, yearStart > classStart ? "before" : "360 or more days after", date,
             marks == 1 ? "It" : "They");
    if (CurrentPlatform().ShowMessageBox(page, message, YEAR_CAPTION,
                                         MSGBOX_YESNO | MSGBOX_ICONEXCLAMATION) == ANSWER_YES)
        return true;
    FocusDlgItemSelectAll(page, IDC_TERM_START);
    return false;
}

bool ValidateYear(HWND page)
{
    int lastTerm = ChosenLayout(page);
    Date1904 previousEnd = 0, yearStart = 0, yearEnd = 0;
    for (int t = 0; t <= lastTerm; t++) {
        char name[FIELD_TEXT_SIZE];
        GetTrimmedDlgText(page, IDC_TERM_NAME + t, name, sizeof name);
        if (name[0] == 0)
            return Refuse(page, "Term names cannot be left blank.", IDC_TERM_NAME + t);
        Date1904 start = DateOfField(page, IDC_TERM_START + t);
        if (start == 0) {
            char today[32] = "";
            FormatDate(GetToday(), today, sizeof today);
            char message[128];
            snprintf(message, sizeof message,
                     "This is not a valid date. Dates must be entered as %s.", today);
            return Refuse(page, message, IDC_TERM_START + t);
        }
        if (start <= previousEnd)
            return Refuse(page, "This date must be after the end of the previous term.",
                          IDC_TERM_START + t);
        Date1904 end = DateOfField(page, IDC_TERM_END + t);
        if (end == 0)
            return Refuse(page, "Dates must be in mm/dd/yy form.", IDC_TERM_END + t);
        if (end <= start)
            return Refuse(page, "This date must be after the start of this term.",
                          IDC_TERM_END + t);
        previousEnd = end;
        if (t == 0)
            yearStart = start;
        yearEnd = end;
    }
    if ((yearEnd - yearStart) / SECONDS_PER_DAY >= uint32_t(MAX_SCHOOL_DAYS))
        return Refuse(page,
                      "The school year cannot exceed 360 days, including weekends and vacations.",
                      IDC_TERM_END + lastTerm);
    bool schoolDay = false;
    for (int d = 0; d < 7; d++)
        schoolDay = schoolDay || IsDlgItemChecked(page, IDC_SCHOOL_DAY + d);
    if (!schoolDay) {
        RefuseDlgField(page, "The school week must include at least one day.", "School Week",
                       IDC_SCHOOL_DAY);
        return false;
    }
    return AcceptMarksShiftedOut(page, yearStart);
}

void ApplyYear(HWND page)
{
    gClassModified = 1;
    SaveUndoOptions();
    int lastTerm = ChosenLayout(page);
    gClassHeader.lastTermIndex = static_cast<int16_t>(lastTerm);
    gOptionsSheet.oldYearStart = gTermDates[0].start;
    for (int t = 0; t <= lastTerm; t++) {
        char name[TERM_NAME_LIMIT + 1];
        GetTrimmedDlgText(page, IDC_TERM_NAME + t, name, sizeof name);
        CopyStringSafe(gTermNames[t], name);
        gTermDates[t].start = DateOfField(page, IDC_TERM_START + t);
        gTermDates[t].end = DateOfField(page, IDC_TERM_END + t);
    }
    for (int d = 0; d < 7; d++)
        gSchoolWeek[d] = static_cast<uint8_t>(IsDlgItemChecked(page, IDC_SCHOOL_DAY + d));
    ShiftDaySlotData(gOptionsSheet.oldYearStart, gTermDates[0].start);
    ComputeAttendanceTotals();
    TallyAttendanceCodes();
}

}  // namespace

INT_PTR CALLBACK YearDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const OptionsPageForm FORM = {FillYear, ValidateYear, ApplyYear, nullptr, YearCommand};
    return HandleOptionsPageMessage(FORM, page, message, wParam, lParam);
}
