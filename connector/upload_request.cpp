// The post of one class file to the Lessonvault service over WinINet, certificate checked.
#include <windows.h>
#include <wininet.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "connector/qzv.h"
#include "connector/service_form.h"

namespace {

// Where the service lives unless qzv.ini beside the program names another host and port.
const char kDefaultHost[] = "upload.lessonvault.net";
const INTERNET_PORT kDefaultPort = INTERNET_DEFAULT_HTTPS_PORT;
const char kServicePath[] = "/import/gradesUploadExternal.php";
// The reply is a short decimal code; more than this is not an answer worth reading.
const DWORD kReplyCap = 64 * 1024;

// The host and port to connect to, taken from qzv.ini or the defaults.
struct ServiceAddress {
    std::string host;
    INTERNET_PORT port;
};

ServiceAddress ReadServiceAddress()
{
    // The 16 spare bytes leave room to swap a program name shorter than "qzv.ini" for that name.
    char path[MAX_PATH + 16];
    DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    ServiceAddress address{kDefaultHost, kDefaultPort};
    // A length of MAX_PATH means the path was truncated, so the defaults are used instead of a
    // wrong ini path.
    if (length == 0 || length >= MAX_PATH)
        return address;
    char* slash = strrchr(path, '\\');
    // With no backslash the whole buffer becomes just "qzv.ini".
    strcpy(slash ? slash + 1 : path, "qzv.ini");
    char host[256];
    // A missing host key yields kDefaultHost.
    GetPrivateProfileStringA("qzv", "host", kDefaultHost, host, sizeof host, path);
    address.host = host;
    UINT port = GetPrivateProfileIntA("qzv", "port", kDefaultPort, path);
    // A port of 0 or one above 65535 leaves the default in place.
    if (port > 0 && port <= 65535)
        address.port = static_cast<INTERNET_PORT>(port);
    return address;
}

// Appends the file's bytes in binary mode; false when the file cannot be opened or a read error
// occurs partway.
bool ReadWholeFile(const char* filePath, std::string& bytes)
{
    FILE* file = fopen(filePath, "rb");
    if (!file)
        return false;
    char buffer[8192];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, got);
    const bool complete = !ferror(file);
    fclose(file);
    return complete;
}

// Owns one WinINet handle and closes it on destruction; copying is deleted so a handle is never
// closed twice.
class InternetHandle {
public:
    explicit InternetHandle(HINTERNET handle) : handle_(handle) {}
    ~InternetHandle()
    {
        if (handle_)
            InternetCloseHandle(handle_);
    }
    InternetHandle(const InternetHandle&) = delete;
    InternetHandle& operator=(const InternetHandle&) = delete;
    HINTERNET get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }

private:
    HINTERNET handle_;
};

int LastError()
{
    return static_cast<int>(GetLastError());
}

// The length the service announced for its reply, 0 when it named none.
DWORD AnnouncedLength(HINTERNET request)
{
    DWORD length = 0;
    DWORD size = sizeof length;
    // When the query fails, 0 is returned, so the length check in ReadAnswer never marks the reply
    // as cut.
    if (!HttpQueryInfoA(request, HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, &length, &size, nullptr))
        return 0;
    return length;
}

// The reply of a 200 read to its end (up to the cap): its decimal answer.
int ReadAnswer(HINTERNET request)
{
    // Stays 0 until a step fails; the first failure ends the loop and is kept.
    int result = 0;
    std::string reply;
    bool ended = false;
    // A reply that reaches kReplyCap leaves ended false, so it is parsed as far as it was read
    // without the length check.
    while (!ended && reply.size() < kReplyCap) {
        DWORD available = 0;
        if (!InternetQueryDataAvailable(request, &available, 0, 0)) {
            result = qzv::kReplySizeUnknown;
            break;
        }
        if (available == 0) {
            ended = true;
            break;
        }
        // Clips each read to the room left under the cap.
        if (available > kReplyCap - reply.size())
            available = kReplyCap - static_cast<DWORD>(reply.size());
        // nothrow turns a failed allocation into kNoMemoryForReply instead of an exception
        // crossing the exported C function.
        char* chunk = new (std::nothrow) char[available + 1];
        if (!chunk) {
            result = qzv::kNoMemoryForReply;
            break;
        }
        DWORD got = 0;
        const bool read = InternetReadFile(request, chunk, available, &got);
        if (read)
            reply.append(chunk, got);
        delete[] chunk;
        if (!read) {
            result = qzv::kReplyUnreadable;
            break;
        }
        // A read returning 0 bytes also marks the end of the data.
        ended = got == 0;
    }
    // WinINet may end a dropped connection like the end of the data: "3" cut from "32" is
    // no answer.
    if (ended && reply.size() < AnnouncedLength(request))
        result = qzv::kReplyUnreadable;
    // Passing result lets any read failure override whatever number the partial reply holds.
    return qzv::ReadServiceAnswer(reply, result);
}

}  // namespace

extern "C" int __cdecl connectToSite(const char* filePath, const char* userName, const char* password,
                                     const char* classId, const char* proxyHost, const char* proxyPort,
                                     const char* proxyUser, const char* proxyPassword)
{
    std::string fileBytes;
    // A null path and a file that cannot be read both give kFileNotOpened.
    if (!filePath || !ReadWholeFile(filePath, fileBytes))
        return qzv::kFileNotOpened;
    // Null strings post as empty values; the file is posted with each CR LF reduced to LF.
    std::string body = qzv::BuildServiceForm(classId ? classId : "", userName ? userName : "",
                                             password ? password : "", qzv::TextModeBytes(fileBytes));

    // A proxy is used only when both host and port are given; otherwise the system's configured
    // settings apply.
    const bool viaProxy = proxyHost && proxyPort;
    const std::string proxyName = viaProxy ? std::string(proxyHost) + ":" + proxyPort : std::string();
    InternetHandle session(InternetOpenA("QZV/1.0",
                                         viaProxy ? INTERNET_OPEN_TYPE_PROXY : INTERNET_OPEN_TYPE_PRECONFIG,
                                         viaProxy ? proxyName.c_str() : nullptr, nullptr, 0));
    if (!session)
        return LastError();
    // The ini file is read again on each call, so a change to it takes effect on the next upload.
    const ServiceAddress service = ReadServiceAddress();
    InternetHandle connection(InternetConnectA(session.get(), service.host.c_str(), service.port, nullptr,
                                               nullptr, INTERNET_SERVICE_HTTP, 0, 0));
    if (!connection)
        return LastError();
    // Credentials are set only when both user and password are given.
    if (proxyUser && proxyPassword) {
        if (!InternetSetOptionA(connection.get(), INTERNET_OPTION_PROXY_USERNAME, const_cast<char*>(proxyUser),
                                static_cast<DWORD>(strlen(proxyUser))) ||
            !InternetSetOptionA(connection.get(), INTERNET_OPTION_PROXY_PASSWORD,
                                const_cast<char*>(proxyPassword), static_cast<DWORD>(strlen(proxyPassword))))
            return LastError();
    }
    // INTERNET_FLAG_SECURE makes the request use TLS on the connection.
    InternetHandle request(HttpOpenRequestA(connection.get(), "POST", kServicePath, nullptr, nullptr, nullptr,
                                            INTERNET_FLAG_SECURE, 0));
    if (!request)
        return LastError();
    static const char kContentType[] = "Content-Type: application/x-www-form-urlencoded\r\n";
    // A length of -1 lets WinINet measure the header string up to its NUL.
    if (!HttpAddRequestHeadersA(request.get(), kContentType, static_cast<DWORD>(-1),
                                HTTP_ADDREQ_FLAG_ADD | HTTP_ADDREQ_FLAG_REPLACE))
        return LastError();
    // A certificate error is the answer: the security flags are never relaxed, so the
    // teacher's password reaches only a server the system trusts.
    if (!HttpSendRequestA(request.get(), nullptr, 0, &body[0], static_cast<DWORD>(body.size())))
        return LastError();

    DWORD status = 0;
    DWORD size = sizeof status;
    if (!HttpQueryInfoA(request.get(), HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr))
        return LastError();
    // Any status other than 200 is itself the result, such as 404 or 500.
    if (status != HTTP_STATUS_OK)
        return static_cast<int>(status);
    return ReadAnswer(request.get());
}
