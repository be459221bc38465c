// Stand-ins for the exchange services not written yet; each does nothing visible. The part
// that brings the real routine deletes its line here (see exchange_services_win32.h).
#include "app/exchange/exchange_services_win32.h"

void ExportToLessonvault(HWND) {}
