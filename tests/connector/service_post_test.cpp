// connectToSite against the Lessonvault stand-in over HTTPS on loopback: the form as a real
// reader parses it, the replies, and servers whose certificates are not trusted.
#include <winsock2.h>
#include <windows.h>
#include <wininet.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "connector/qzv.h"
#include "connector/service_form.h"

namespace {

// Reads the whole file in binary mode so CR LF stays as written; a file that cannot be opened
// yields an empty string.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The temporary stream is destroyed at the end of this statement, so the bytes are flushed and the
// file closed before the call returns.
void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string Fact(const std::string& name)
{
    std::istringstream lines(ReadFile(LESSONVAULT_PEERS_FILE));
    for (std::string line; std::getline(lines, line);)
        if (line.compare(0, name.size() + 1, name + "=") == 0)
            return line.substr(name.size() + 1);
    ADD_FAILURE() << name << " is not in the peers file: the Lessonvault stand-in did not start";
    return "";
}

class ServicePost : public testing::Test {
protected:
    void SetUp() override
    {
        dir_ = "Z:" + Fact("lessonvault_dir");
        char path[MAX_PATH];
        GetModuleFileNameA(nullptr, path, MAX_PATH);
        ini_ = path;
        // Takes qzv.ini in this executable's folder, where UseServer writes the host and port the
        // connector is to use.
        ini_ = ini_.substr(0, ini_.find_last_of('\\') + 1) + "qzv.ini";
        UseServer("lessonvault_port");
        // Removes any reply an earlier test scripted.
        DeleteFileA((dir_ + "/reply").c_str());
        // Subtracting 7 strips "qzv.ini", leaving the folder with its trailing backslash.
        classFile_ = ini_.substr(0, ini_.size() - 7) + "lessonvault_class.xml";
        WriteFile(classFile_, "<class name=\"A & B\">\r\n</class>\r\n");
    }
    void TearDown() override { DeleteFileA(classFile_.c_str()); }

    void UseServer(const char* portFact)
    {
        WritePrivateProfileStringA("qzv", "host", "localhost", ini_.c_str());
        WritePrivateProfileStringA("qzv", "port", Fact(portFact).c_str(), ini_.c_str());
    }
    // status, pause in ms, body chunks split at 0x1F
    void Reply(int status, int pauseMs, const std::string& body)
    {
        // Reply(200, 300, "4") writes "200\n300\n4": the status, the pause and then the body.
        WriteFile(dir_ + "/reply", std::to_string(status) + "\n" + std::to_string(pauseMs) + "\n" + body);
    }
    // atoi of the empty string read from an absent count file gives 0.
    int Requests() { return std::atoi(ReadFile(dir_ + "/count").c_str()); }
    std::string Received(const std::string& field) { return ReadFile(dir_ + "/received/" + field); }
    int Post(const char* classId = "7", const char* user = "teacher", const char* password = "pw")
    {
        return connectToSite(classFile_.c_str(), user, password, classId, nullptr, nullptr, nullptr, nullptr);
    }

    std::string dir_, ini_, classFile_;
};

TEST_F(ServicePost, TheFormReadsBackExactly)
{
    // The length is given because the bytes include \x1A and high bytes. The two CR LF pairs
    // should arrive as LF, so the 30 bytes written come back as 28.
    WriteFile(classFile_, std::string("<class name=\"A & B\">\r\n\xE9\x1A\xFF\r\n</class>", 30));
    // Every value holds &, = or + and a high byte, each of which would split or change the form if
    // it were sent unencoded.
    ASSERT_EQ(Post("1 & 2=3+", "m\xE9l & co=", "p& w=+%\xE9"), 0);
    EXPECT_EQ(Received("class_id"), "1 & 2=3+");
    EXPECT_EQ(Received("username"), "m\xE9l & co=");
    EXPECT_EQ(Received("password"), "p& w=+%\xE9");
    EXPECT_EQ(Received("data"), std::string("<class name=\"A & B\">\n\xE9\x1A\xFF\n</class>", 28));
    EXPECT_EQ(Received("@path"), "/import/gradesUploadExternal.php");
    EXPECT_EQ(Received("@user_agent"), "QZV/1.0");
    EXPECT_EQ(Received("@content_type"), "application/x-www-form-urlencoded");
}

TEST_F(ServicePost, TheReplyGivesTheResult)
{
    // A non-200 status is the result even when the body says 0. A body split at 0x1F reads as one,
    // so "1" then "2" gives 12. A 0x1E byte is not a split and leaves the reply unreadable.
    const struct {
        int status;
        const char* body;
        int result;
    } cases[] = {
        {200, " 32\r\n", 32},
        {200, "0", 0},
        {200, "4", 4},
        {200, "", qzv::kEmptyReply},
        {200, "<html><body><h1>Internal error</h1></body></html>", qzv::kReplyWithoutNumber},
        {407, "", 407},
        {500, "0", 500},
        {200, "1\x1F" "2", 12},
        {200, "3\x1E" "2", qzv::kReplyUnreadable},
    };
    for (const auto& c : cases) {
        // Each reply comes after a 300 ms pause, so the post has to wait for the answer.
        Reply(c.status, 300, c.body);
        const int before = Requests();
        EXPECT_EQ(Post(), c.result) << c.status << " \"" << c.body << '"';
        // The counter must rise by exactly one for each post.
        EXPECT_EQ(Requests(), before + 1);
    }
}

TEST_F(ServicePost, AnUntrustedServerReceivesNothing)
{
    const struct {
        const char* portFact;
        int error;
    } cases[] = {
        {"lessonvault_untrusted_port", ERROR_INTERNET_INVALID_CA},
        {"lessonvault_leaf_only_port", ERROR_INTERNET_SEC_CERT_REV_FAILED},
    };
    // Each listener offers a chain that fails a different check: a CA that is not trusted, or a
    // leaf sent without its chain.
    for (const auto& c : cases) {
        UseServer(c.portFact);
        const int before = Requests();
        EXPECT_EQ(Post(), c.error) << c.portFact;
        EXPECT_EQ(Requests(), before) << c.portFact;
    }
}

// A file that cannot be opened is reported before any connection is made, so the counter must not
// move.
TEST_F(ServicePost, AFileThatCannotBeOpenedSendsNothing)
{
    const int before = Requests();
    EXPECT_EQ(connectToSite("Z:/nonexistent/class.xml", "u", "p", "1", nullptr, nullptr, nullptr, nullptr),
              qzv::kFileNotOpened);
    EXPECT_EQ(Requests(), before);
}

TEST_F(ServicePost, ARefusedConnectionIsTheWinInetError)
{
    // a port nobody listens on: the listener is closed before the post
    SOCKET s = INVALID_SOCKET;
    WSADATA data;
    // Winsock has to be started before any socket call and cleaned up after the last one.
    ASSERT_EQ(WSAStartup(MAKEWORD(2, 0), &data), 0);
    s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The zeroed sin_port asks the system to choose a free port, and getsockname then reads which
    // one it gave.
    ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    int length = sizeof address;
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    // Closing the socket before the post leaves that port with no listener.
    closesocket(s);
    WSACleanup();
    // The host stays localhost from SetUp; only the port changes, and ntohs turns it from network
    // byte order.
    WritePrivateProfileStringA("qzv", "port", std::to_string(ntohs(address.sin_port)).c_str(), ini_.c_str());
    EXPECT_EQ(Post(), ERROR_INTERNET_CANNOT_CONNECT);
}

}  // namespace
