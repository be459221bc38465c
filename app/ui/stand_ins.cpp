// Stand-ins for routines whose parts are not written yet; each does nothing visible. The
// part that brings the real routine deletes its line here (see stand_ins.h).
#include "app/ui/stand_ins.h"

// The multiple-class report
void ShowMultipleClassReportMenu(HWND, int, int) {}
