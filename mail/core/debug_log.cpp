#include "mail/core/debug_log.h"

int PrintLog(const char*, ...)
{
    return 0;
}
