// The library's printf-style debug log entry, called from every layer.
#pragma once

#if defined(__GNUC__)
#define QL_PRINTF_FORMAT(f, a) __attribute__((format(gnu_printf, f, a)))
#else
#define QL_PRINTF_FORMAT(f, a)
#endif

// Writes through the library-wide log when one is attached; none is, so it writes nothing
// and returns 0.
int PrintLog(const char* format, ...) QL_PRINTF_FORMAT(1, 2);
