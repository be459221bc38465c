// Stand-ins for report routines whose parts are not written yet; each does nothing visible.
#include "app/reports/stand_ins_win32.h"

int OpenMultipleClassReport(HWND) { return 0; }
void EditMultipleReportOptions(HWND) {}
