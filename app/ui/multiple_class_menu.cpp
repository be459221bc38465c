/*
 * Shows the multiple-class report's right-click menu and runs it with TPM_RETURNCMD, so the choice
 * comes back as a number. It then prints through the report-menu print path, or jumps to the
 * chosen student's first page.
 */
#include "app/ui/multiple_class_menu.h"

#include <string>

#include "app/model/text_utils.h"
#include "app/reports/multiple_class_report.h"
#include "app/ui/context_menus.h"
#include "app/ui/printing.h"
#include "app/window_base/ui_seams.h"

namespace {

const int MENU_PRINT = 700;
const int MENU_SEPARATOR = 701;
const int MENU_FIRST_STUDENT = 702;

}  // namespace

void ShowMultipleClassReportMenu(HWND window, int x, int y)
{
    int count = GetMergedStudentCount();
    if (count == 0)
        return;
    int perStudent = CountMergedStudentPages();
    // Pages run student by student, perStudent each. A top page of 7 with 3 pages per student
    // gives student 2. The clamp keeps the index on the last student.
    int shown = MinInt(ReportPageAt(0) / perStudent, count - 1);

    HMENU menu = CreatePopupMenu();
    std::string print = std::string("Print ") + gMergedStudents[shown].name + "...";
    AppendMenuA(menu, MF_STRING, MENU_PRINT, print.c_str());
    AppendMenuA(menu, MF_SEPARATOR, MENU_SEPARATOR, nullptr);
    for (int i = 0; i < count; i++)
        AppendMenuA(menu, MF_STRING, static_cast<UINT_PTR>(MENU_FIRST_STUDENT + i),
                    gMergedStudents[i].name);
    POINT point = {x, y};
    ClientToScreen(window, &point);
    int choice = CurrentUiSeams().ShowPopupMenu(menu, TPM_RETURNCMD, point.x, point.y, window);
    DestroyMenu(menu);

    // A dismissed menu returns 0, which matches neither branch.
    if (choice == MENU_PRINT)
        PrintFromReportMenu(window);
    else if (choice >= MENU_FIRST_STUDENT && choice < MENU_FIRST_STUDENT + count)
        JumpToReportPage(window, (choice - MENU_FIRST_STUDENT) * perStudent);
}
