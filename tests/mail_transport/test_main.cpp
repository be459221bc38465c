// Winsock is started once for the whole run, as the library's load does.
#include <winsock2.h>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 0), &data) != 0)
        return 2;
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
