/*
 * Runs Edit > Curve Assignment, from choosing the assignment to writing the curved scores back.
 * CurveAssignmentCommand finds the slot: the gradebook's selected column, or the named assignment
 * whose pages are at the top of the Assignment Scores report. It checks that the scores can be
 * curved, then opens the dialog with the slot as its parameter. InitCurveDialog stores the slot
 * and the measured scores in gCurveSlot and gCurveMeasured; ReadCurveMap and ApplyCurve read them
 * back. On OK, every field is checked before anything changes, then an undo step is saved, the
 * scores are curved and all grades are recomputed.
 */
#include "app/ui/curve_dialog.h"

#include <cstdio>

#include "app/exchange/email_settings_dialogs_win32.h"
#include "app/model/class_tables.h"
#include "app/model/curve.h"
#include "app/model/grade_engine.h"
#include "app/model/platform.h"
#include "app/model/score_text.h"
#include "app/model/text_utils.h"
#include "app/model/view_mode.h"
#include "app/reports/report_dispatch_win32.h"
#include "app/resources/resource.h"
#include "app/ui/cell_editor.h"
#include "app/ui/grid_paint.h"
#include "app/ui/main_window.h"
#include "app/ui/selection.h"
#include "app/ui/undo.h"
#include "app/window_base/window_services.h"

// Control-to-topic pairs for the dialog's pop-up help, closed by the 0, 0 pair that ends a table.
const HelpTopicMap CURVE_HELP_TOPICS[] = {
    {IDC_CURVE_HIGH, 760},        {IDC_CURVE_NEW_HIGH, 761}, {IDC_CURVE_LOW, 762},
    {IDC_CURVE_NEW_LOW, 763},     {IDC_CURVE_AVERAGE, 764},  {IDC_CURVE_NEW_AVERAGE, 765},
    {IDC_CURVE_ROUND, 766},       {IDOK, 767},               {IDCANCEL, 768},
    {0, 0}};

namespace {

// Caption of every refusal and message this file shows.
const char TITLE[] = "Curve Assignment";

// The assignment slot the open dialog curves, and its scores as measured when it opened.
int gCurveSlot;
// Used by ReadCurveMap to tell whether the current average field was left as shown.
CurveScores gCurveMeasured;

// A score field as ParseScoreText reads it, at most 1000 points: tenths, or a negative code
// for a blank, a special score's text or anything else that is no such number.
int32_t ReadScoreField(HWND dialog, int id)
{
    char text[32] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    ScoreValue score = SCORE_INVALID;
    ParseScoreText(text, MAX_CURVE_TENTHS / 10, &score);
    // ScoreValue narrowed to 16 bits keeps the sign, so the negative codes stay below zero and
    // callers test them with >= 0.
    return static_cast<int16_t>(score);
}

void ShowScoreField(HWND dialog, int id, int32_t tenths)
{
    char text[SCORE_TEXT_SIZE];
    FormatScoreText(tenths, text, sizeof text);
    SetDlgItemTextA(dialog, id, text);
}

// The k-th named assignment of the current term, -1 when there are fewer.
int NamedAssignmentSlot(int k)
{
    int term = CurrentTerm();
    for (int a = 0; a < MAX_ASSIGNMENTS; a++) {
        // The && skips k-- on unnamed slots, so only named ones count: with slots 0 and 2 named
        // and 1 empty, k = 1 reaches 0 at slot 0 and returns 2.
        if (gAssignments[term][a].name[0] != 0 && k-- == 0)
            return a;
    }
    return -1;
}

int AssignmentToCurve()
{
    if (gViewMode == VIEW_GRADEBOOK)
        return gSelectedAssignment;
    if (gViewMode != VIEW_ASSIGNMENT_SCORES)
        return -1;
    int pages = CountAssignmentScoresPages(CurrentReportMetrics());
    // The page at the top divided by the page count picks the assignment: with 3 pages per
    // assignment and page 7 on top, 7 / 3 = 2 gives the third named assignment.
    return pages > 0 ? NamedAssignmentSlot(ReportPageAtTop() / pages) : -1;
}

void InitCurveDialog(HWND dialog, LPARAM slot)
{
    gCurveSlot = static_cast<int>(slot);
    int term = CurrentTerm();
    const Assignment& assignment = gAssignments[term][gCurveSlot];
    SetDlgItemTextA(dialog, IDC_CURVE_NAME, assignment.name);
    // The modulo keeps a stored category out of range inside the category table.
    SetDlgItemTextA(dialog, IDC_CURVE_CATEGORY,
                    gCategorySets[term].categories[assignment.category % MAX_CATEGORIES].name);
    char text[32];
    snprintf(text, sizeof text, "%i points", assignment.pointsPossible);
    SetDlgItemTextA(dialog, IDC_CURVE_POINTS, text);

    gCurveMeasured = MeasureCurveScores(term, gCurveSlot);
    ShowScoreField(dialog, IDC_CURVE_HIGH, gCurveMeasured.high);
    ShowScoreField(dialog, IDC_CURVE_LOW, gCurveMeasured.low);
    ShowScoreField(dialog, IDC_CURVE_AVERAGE, gCurveMeasured.average);
    // Widened so the percentage products cannot overflow; all values are tenths. For 25 points,
    // new high is 250 (25.0), new low DivideRounded(15000, 100) = 150 (60%), and new average 200
    // (80%).
    uint64_t points = assignment.pointsPossible;
    ShowScoreField(dialog, IDC_CURVE_NEW_HIGH, static_cast<int32_t>(points * 10));
    ShowScoreField(dialog, IDC_CURVE_NEW_LOW,
                   static_cast<int32_t>(DivideRounded(points * 600, 100)));
    ShowScoreField(dialog, IDC_CURVE_NEW_AVERAGE,
                   static_cast<int32_t>(DivideRounded(points * 800, 100)));
    SetDlgItemCheck(dialog, IDC_CURVE_ROUND, BST_CHECKED);
    FocusDlgItemSelectAll(dialog, IDC_CURVE_NEW_HIGH);
}

CurveMap ReadCurveMap(HWND dialog)
{
    CurveMap map;
    map.high = ReadScoreField(dialog, IDC_CURVE_HIGH);
    map.low = ReadScoreField(dialog, IDC_CURVE_LOW);
    // The average shown is rounded to tenths: left as shown, the map goes through the exact
    // one, so that scores just above it are not taken for scores at it.
    int32_t average = ReadScoreField(dialog, IDC_CURVE_AVERAGE);
    // A typed average becomes the exact fraction {tenths, 1}, a sum over a count of one.
    if (average == gCurveMeasured.average)
        map.average = gCurveMeasured.exactAverage;
    else
        map.average = {average, 1};
    map.newHigh = ReadScoreField(dialog, IDC_CURVE_NEW_HIGH);
    map.newLow = ReadScoreField(dialog, IDC_CURVE_NEW_LOW);
    map.newAverage = ReadScoreField(dialog, IDC_CURVE_NEW_AVERAGE);
    map.round = IsDlgItemChecked(dialog, IDC_CURVE_ROUND) != 0;
    return map;
}

bool RefuseCurveField(HWND dialog, const char* message, int field)
{
    RefuseDlgField(dialog, message, TITLE, field);
    return false;
}

// The current high, low and average can be edited too: each must be a number of points like
// the new ones, and the average must lie between the low and the high.
bool ValidateCurveDialog(HWND dialog)
{
    struct ScoreField {
        int id;
        const char* name;
    };
    const ScoreField fields[] = {
        {IDC_CURVE_NEW_HIGH, "new high"},   {IDC_CURVE_NEW_LOW, "new low"},
        {IDC_CURVE_NEW_AVERAGE, "new average"}, {IDC_CURVE_HIGH, "current high"},
        {IDC_CURVE_LOW, "current low"},     {IDC_CURVE_AVERAGE, "current average"},
    };
    // Fields are checked new first, then current, and the first one that is not a number is
    // refused with its own name.
    for (const ScoreField& field : fields) {
        if (ReadScoreField(dialog, field.id) >= 0)
            continue;
        char message[96];
        snprintf(message, sizeof message, "The %s score must be a decimal between 0 and %i.",
                 field.name, MAX_CURVE_TENTHS / 10);
        return RefuseCurveField(dialog, message, field.id);
    }
    CurveMap map = ReadCurveMap(dialog);
    if (map.high == map.low)
        return RefuseCurveField(
            dialog, "This assignment cannot be curved since all scores are the same.",
            IDC_CURVE_NEW_HIGH);
    if (map.high < map.low)
        return RefuseCurveField(
            dialog, "The current high score must be greater than the current low score.",
            IDC_CURVE_HIGH);
    // Bounds are compared as sums, so no division is needed. For an average of 1570 over 10
    // scores, low 120 and high 180 give 1200 and 1800, and 1570 lies strictly between them.
    int64_t lowTimesCount = map.low * map.average.count;
    int64_t highTimesCount = map.high * map.average.count;
    if (map.average.sum < lowTimesCount || map.average.sum > highTimesCount)
        return RefuseCurveField(
            dialog, "The current average score must be between the current high and low scores.",
            IDC_CURVE_AVERAGE);
    // Scores on a side of the map without width would all take the new average.
    if (map.average.sum == lowTimesCount || map.average.sum == highTimesCount)
        return RefuseCurveField(dialog,
                                "The current average score must be above the current low "
                                "score and below the current high score.",
                                IDC_CURVE_AVERAGE);
    // Strict inequalities keep each side of the new map from collapsing. For example, a new
    // average equal to the new low is refused.
    if (map.newHigh <= map.newLow)
        return RefuseCurveField(dialog,
                                "The new high score must be greater than the new low score.",
                                IDC_CURVE_NEW_HIGH);
    if (map.newAverage <= map.newLow || map.newAverage >= map.newHigh)
        return RefuseCurveField(
            dialog, "The new average score must be between the new high and low scores.",
            IDC_CURVE_NEW_AVERAGE);
    return true;
}

void ApplyCurve(HWND dialog)
{
    CurveMap map = ReadCurveMap(dialog);
    // The undo step is taken before the scores change, so it holds the uncurved ones.
    SaveUndoAssignment(UNDO_CURVE, gCurveSlot);
    CurveAssignmentScores(map, CurrentTerm(), gCurveSlot);
    gClassModified = 1;
    // Curved scores change every grade that counts the assignment.
    RecomputeAllGrades();
}

bool OnCurveOk(HWND dialog)
{
    // Validation runs before ApplyCurve, so a refused field leaves the scores and undo untouched.
    if (!ValidateCurveDialog(dialog))
        return false;
    ApplyCurve(dialog);
    return true;
}

}  // namespace

// The first matching reason is shown: no numeric scores, then a single one, then all equal. These
// are the cases where there is no spread from low to high to map.
bool CheckAssignmentCurvable(HWND window, int slot)
{
    CurveScores scores = MeasureCurveScores(CurrentTerm(), slot);
    const char* refusal = nullptr;
    if (scores.count == 0)
        refusal = "This assignment cannot be curved since there are no numeric scores.";
    else if (scores.count == 1)
        refusal = "This assignment cannot be curved since there is only one numeric score.";
    else if (scores.high == scores.low)
        refusal = "This assignment cannot be curved since all scores are the same.";
    if (refusal == nullptr)
        return true;
    CurrentPlatform().ShowMessageBox(window, refusal, TITLE, MSGBOX_ICONSTOP);
    return false;
}

INT_PTR CALLBACK CurveDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const DialogForm FORM = {CURVE_HELP_TOPICS, InitCurveDialog, OnCurveOk, nullptr};
    return HandleDialogMessage(FORM, dialog, message, wParam, lParam);
}

void CurveAssignmentCommand(HWND window)
{
    // A nonzero result means the open cell's typed text was refused, so the command stops there.
    if (CommitCellEdit(window, END_STORE) != 0)
        return;
    int slot = AssignmentToCurve();
    // The range check also catches the -1 from AssignmentToCurve in other views or past the last
    // named assignment.
    if (slot < 0 || slot >= MAX_ASSIGNMENTS || !CheckAssignmentCurvable(window, slot))
        return;
    // Only a dialog result of 1 repaints; any other result leaves the window as it was.
    if (DialogBoxParamA(gAppInstance, "Curve", window, CurveDlgProc, slot) == 1)
        RepaintWindow(window);
}
