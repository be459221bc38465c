// The upload's HTTP client: WinINet loaded by name, one POST per client.
#pragma once

#include <windows.h>
#include <wininet.h>

#include <string>

// The parts as crackUrl fills them; secure is true only for the https scheme, and port holds the
// explicit port or the scheme's default.
struct UrlParts {
  std::string scheme;
  std::string host;
  std::string path;
  INTERNET_PORT port = 0;
  bool secure = false;
};

// A reply read to its end: its HTTP status and its text.
struct HttpReply {
  // 0 when the status header could not be read.
  DWORD status = 0;
  // Capped at 64 KB and cut at the first NUL by readReply.
  std::string text;
};

// False when the URL doesn't parse or WinINet can't be loaded.
bool crackUrl(const std::string& url, UrlParts& parts);
std::string describeUrl(const UrlParts& parts);

// Owns its wininet module, twelve function pointers resolved from it, and one session, connection
// and request. Call connect, then sendRequest, then close, or call post to do all three. Copying
// is deleted because a copy would close the same handles and free the module twice.
class WininetClient {
 public:
  WininetClient();
  virtual ~WininetClient();
  WininetClient(const WininetClient&) = delete;
  WininetClient& operator=(const WininetClient&) = delete;

  HttpReply post(const std::string& url, const std::string& header, const std::string& body);
  void connect(const std::string& url);
  HttpReply sendRequest(const std::string& url, const char* verb, const std::string& header,
                        const std::string& body);
  void closeRequest();
  void close();

 private:
  void loadWininet();
  void checkWininetVersion();
  void probeProxy(const std::string& url);
  UrlParts splitUrl(const std::string& url);
  HINTERNET openRequest(const char* verb, const UrlParts& parts);
  std::string readReply(const std::string& url);

  // Null until loadWininet runs; once it is set, another load throws.
  HMODULE module_ = nullptr;
  decltype(&HttpEndRequestA) httpEndRequest_ = nullptr;
  decltype(&HttpOpenRequestA) httpOpenRequest_ = nullptr;
  decltype(&HttpQueryInfoA) httpQueryInfo_ = nullptr;
  decltype(&HttpSendRequestA) httpSendRequest_ = nullptr;
  decltype(&HttpSendRequestExA) httpSendRequestEx_ = nullptr;
  decltype(&InternetCloseHandle) internetCloseHandle_ = nullptr;
  decltype(&InternetConnectA) internetConnect_ = nullptr;
  decltype(&InternetErrorDlg) internetErrorDlg_ = nullptr;
  decltype(&InternetOpenA) internetOpen_ = nullptr;
  decltype(&InternetReadFile) internetReadFile_ = nullptr;
  decltype(&InternetWriteFile) internetWriteFile_ = nullptr;
  decltype(&InternetQueryDataAvailable) internetQueryDataAvailable_ = nullptr;
  // Closed by closeRequest and close, and by the destructor if still open.
  HINTERNET session_ = nullptr;
  HINTERNET connection_ = nullptr;
  HINTERNET request_ = nullptr;
  std::string verb_;
  // User-agent string passed to InternetOpenA.
  std::string agent_ = "vorsk";
};
