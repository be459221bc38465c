#include "mail/api/library_start.h"

#include <winsock2.h>

void StartLibrary()
{
    // A failed start-up is not reported: the first connection then fails on its own.
    WSADATA data;
    WSAStartup(MAKEWORD(2, 0), &data);
}
