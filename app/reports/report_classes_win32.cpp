#include "app/reports/report_classes_win32.h"

#include "app/model/class_file_win32.h"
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
    return ReadClassFile(window) == 0;
}
