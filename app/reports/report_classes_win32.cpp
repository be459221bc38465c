#include "app/reports/report_classes_win32.h"

#include "app/model/class_file_win32.h"
#include "app/model/class_password.h"
#include "app/model/class_tables.h"
#include "app/model/document_names.h"
#include "app/model/recent_lists_win32.h"
#include "app/model/text_utils.h"
#include "app/reports/multiple_class_report.h"

bool ReadReportClass(HWND window, int index)
{
    CopyStringSafe(gClassPath, gReportClassPaths[index]);
    GetLongPath(gClassPath);
    CopyStringSafe(gClassFileTitle, FileNameOfPath(gClassPath));
    if (ReadClassFile(window) != 0)
        return false;
    // Every student of the file counts, as when it is opened: one after an empty slot, and one
    // without a name, under the stand-in name the report shows him by.
    SettleStudentSlots();
    return true;
}

bool ReadAndMergeReportClasses(HWND window)
{
    BeginPasswordRound();
    bool read[MAX_REPORT_CLASSES] = {};
    for (int i = 0; i < gReportClassCount; i++) {
        read[i] = ReadReportClass(window, i);
        if (read[i])
            NoteClassForMergedReport();
    }
    bool lastRead = false;
    for (int i = 0; i < gReportClassCount; i++) {
        lastRead = read[i] && ReadReportClass(window, i);
        gReportClassMerged[i] = lastRead && AddClassToMergedReport(window) ? 1 : 0;
    }
    ShowStudentsLeftOutOfMergedReport(window);
    EndPasswordRound();
    SortMergedStudents();
    return lastRead;
}
