/*
 * Sends one HTTP request through WinINet functions looked up at run time, and turns each failure
 * into a VorskException that carries a result code and readable text. post sets the order: connect
 * loads the library, opens a session, checks the version of wininet.dll, connects to the host and
 * probes the server root for proxy authentication. sendRequest then opens the request, writes the
 * body in 1 KB pieces, sends again while the proxy asks for credentials, and reads the reply.
 * close releases the connection and the session. The loaded module, its function pointers and the
 * three handles are state shared by all the methods, and since loadWininet refuses a second load,
 * a client can connect only once.
 */
#include "upload/wininet_client.h"

#include "upload/upload_form.h"
#include "upload/vorsk_exception.h"

namespace {

// Body bytes handed to each InternetWriteFile call; a 2500-byte body goes out as 1024, 1024 and
// 452.
constexpr DWORD kWriteSize = 1024;
// How many times sendRequest sends the whole request while the proxy keeps asking for credentials,
// before it gives up.
constexpr int kSendAttempts = 10;
// Upper bound on the GET probes probeProxy sends to the server root.
constexpr int kProbeSends = 3;
// Cap, in bytes, on the reply text that readReply gathers.
constexpr size_t kMaxReply = 64 * 1024;
// InternetErrorDlg shows its dialog only for errors, and what the user enters there is applied to
// the handle it was given.
constexpr DWORD kProxyDialogFlags =
    FLAGS_ERROR_UI_FILTER_FOR_ERRORS | FLAGS_ERROR_UI_FLAGS_CHANGE_OPTIONS | FLAGS_ERROR_UI_FLAGS_GENERATE_DATA;

// Resolves an export by name into a typed function pointer; the pointer is null when the module
// lacks that export, so callers test it before use.
template <typename T>
void lookUp(HMODULE module, T& entry, const char* name) {
  entry = reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// A numeric header of the reply, 0 when it has none.
DWORD numberHeader(decltype(&HttpQueryInfoA) query, HINTERNET request, DWORD header) {
  DWORD value = 0;
  DWORD size = sizeof value;
  // HTTP_QUERY_FLAG_NUMBER returns the header as a DWORD; a failed query, such as for an absent
  // header, yields 0, so a status or length of 0 means unknown.
  if (!query(request, header | HTTP_QUERY_FLAG_NUMBER, &value, &size, nullptr)) return 0;
  return value;
}

DWORD statusCode(decltype(&HttpQueryInfoA) query, HINTERNET request) {
  return numberHeader(query, request, HTTP_QUERY_STATUS_CODE);
}

// Reports a reply that ended early, with the reason appended after "cut short, ".
VorskException cutShort(const std::string& url, const std::string& why) {
  return VorskException{kVorskBadReply, incorrectResponse(url, "cut short, " + why)};
}

// True for the WinINet codes of certificate and secure-channel failures, which errorLine words
// apart from the rest.
bool isCertificateError(DWORD error) {
  switch (error) {
    case ERROR_INTERNET_SEC_CERT_DATE_INVALID:
    case ERROR_INTERNET_SEC_CERT_CN_INVALID:
    case ERROR_INTERNET_INVALID_CA:
    case ERROR_INTERNET_SEC_CERT_ERRORS:
    case ERROR_INTERNET_SEC_CERT_NO_REV:
    case ERROR_INTERNET_SEC_CERT_REV_FAILED:
    case ERROR_INTERNET_SECURITY_CHANNEL_ERROR:
    case ERROR_INTERNET_SEC_INVALID_CERT:
    case ERROR_INTERNET_SEC_CERT_REVOKED:
      return true;
    default:
      return false;
  }
}

// The system's error code, and what a certificate refusal means: the teacher must learn that
// the server was not trusted, not that it said nothing.
std::string errorLine(DWORD error) {
  std::string code = "(error " + std::to_string(error) + ")";
  if (isCertificateError(error)) return "The secure connection failed: the server's certificate was not accepted " + code;
  return "WinINet " + code;
}

// step is a tag such as "(start)" or "(write)" appended straight after the fixed sentence,
// followed by the URL and the error line, separated by "\n\r".
std::string sendFailure(const char* step, const std::string& url, DWORD error) {
  return std::string("Failed to send information to server") + step + "\n\rserver: " + url + "\n\r" + errorLine(error);
}

}  // namespace

// Uses its own short-lived load of wininet, separate from any client's module, so a URL can be
// checked without a client.
bool crackUrl(const std::string& url, UrlParts& parts) {
  HMODULE module = LoadLibraryA("wininet");
  if (!module) return false;
  decltype(&InternetCrackUrlA) crack = nullptr;
  lookUp(module, crack, "InternetCrackUrlA");
  // Each part gets a 260-byte buffer, and the length passed leaves room for the terminator; a
  // longer part makes the crack fail, so the result is false.
  char scheme[260] = "", host[260] = "", path[260] = "";
  URL_COMPONENTSA components{};
  components.dwStructSize = sizeof components;
  components.lpszScheme = scheme;
  components.dwSchemeLength = sizeof scheme - 1;
  components.lpszHostName = host;
  components.dwHostNameLength = sizeof host - 1;
  components.lpszUrlPath = path;
  components.dwUrlPathLength = sizeof path - 1;
  // A missing export gives false instead of a call through a null pointer.
  bool ok = crack && crack(url.c_str(), 0, 0, &components);
  // The library can be released before the parts are copied, because they sit in local buffers.
  FreeLibrary(module);
  if (!ok) return false;
  parts.scheme = scheme;
  parts.host = host;
  parts.path = path;
  parts.port = components.nPort;
  parts.secure = components.nScheme == INTERNET_SCHEME_HTTPS;
  // Only web requests: a file, ftp or other scheme never reaches the HTTP service.
  return components.nScheme == INTERNET_SCHEME_HTTP || parts.secure;
}

std::string describeUrl(const UrlParts& parts) {
  return "scheme: " + parts.scheme + " \n\rserver: " + parts.host + " \n\rpath:    " + parts.path +
         " \n\rport:    " + std::to_string(parts.port);
}

WininetClient::WininetClient() = default;

// The request closes first, then the connection and the session, child before parent; the module
// is freed last, after any use of its function pointers.
WininetClient::~WininetClient() {
  closeRequest();
  close();
  if (module_) FreeLibrary(module_);
}

// If connect or sendRequest throws, the session and connection stay open until close or the
// destructor releases them.
HttpReply WininetClient::post(const std::string& url, const std::string& header, const std::string& body) {
  connect(url);
  HttpReply reply = sendRequest(url, "POST", header, body);
  close();
  return reply;
}

// All twelve lookups must succeed, so an incomplete library throws before any function is called.
// A second call on the same client throws, which limits each client to one connect.
void WininetClient::loadWininet() {
  if (module_) throw VorskException{kVorskNoBoundary, "wininet already loaded."};
  module_ = LoadLibraryA("wininet");
  if (!module_) throw VorskException{kVorskNoBoundary, "Error loading wininet - check wininet version."};
  lookUp(module_, httpEndRequest_, "HttpEndRequestA");
  lookUp(module_, httpOpenRequest_, "HttpOpenRequestA");
  lookUp(module_, httpQueryInfo_, "HttpQueryInfoA");
  lookUp(module_, httpSendRequest_, "HttpSendRequestA");
  lookUp(module_, httpSendRequestEx_, "HttpSendRequestExA");
  lookUp(module_, internetCloseHandle_, "InternetCloseHandle");
  lookUp(module_, internetConnect_, "InternetConnectA");
  lookUp(module_, internetErrorDlg_, "InternetErrorDlg");
  lookUp(module_, internetOpen_, "InternetOpenA");
  lookUp(module_, internetReadFile_, "InternetReadFile");
  lookUp(module_, internetWriteFile_, "InternetWriteFile");
  lookUp(module_, internetQueryDataAvailable_, "InternetQueryDataAvailable");
  bool complete = httpEndRequest_ && httpOpenRequest_ && httpQueryInfo_ && httpSendRequest_ && httpSendRequestEx_ &&
                  internetCloseHandle_ && internetConnect_ && internetErrorDlg_ && internetOpen_ &&
                  internetReadFile_ && internetWriteFile_ && internetQueryDataAvailable_;
  if (!complete) throw VorskException{kVorskNoBoundary, "Error loading wininet - check wininet version."};
}

// Reads the version resource of wininet.dll and takes major and minor from the high and low words
// of dwFileVersionMS; wininetVersionAccepted decides, and a refusal shows all four parts joined by
// dots.
void WininetClient::checkWininetVersion() {
  DWORD ignored = 0;
  DWORD size = GetFileVersionInfoSizeA("wininet.dll", &ignored);
  // A size of 0 means the file or its resource could not be read; the buffer is then empty and the
  // test below throws.
  std::string data(size, '\0');
  if (size == 0 || !GetFileVersionInfoA("wininet.dll", 0, size, data.data())) {
    throw VorskException{kVorskOldWininet, "GetFileVersionInfo failed"};
  }
  VS_FIXEDFILEINFO* info = nullptr;
  UINT infoSize = 0;
  // The path "\\" asks for the root block, which is the VS_FIXEDFILEINFO.
  if (!VerQueryValueA(data.data(), "\\", reinterpret_cast<void**>(&info), &infoSize) || !info) {
    throw VorskException{kVorskOldWininet, "VerQueryValue failed"};
  }
  WORD major = HIWORD(info->dwFileVersionMS), minor = LOWORD(info->dwFileVersionMS);
  if (wininetVersionAccepted(major, minor)) return;
  throw VorskException{kVorskOldWininet,
                       "Old/unsupported version of Internet Explorer\r\n\r\nNeed Internet Explorer version 4.01 or "
                       "higher.\r\n\r\n(NOTE: wininet.dll version is " +
                           std::to_string(major) + "." + std::to_string(minor) + "." +
                           std::to_string(HIWORD(info->dwFileVersionLS)) + "." +
                           std::to_string(LOWORD(info->dwFileVersionLS)) + ")"};
}

UrlParts WininetClient::splitUrl(const std::string& url) {
  UrlParts parts;
  if (!crackUrl(url, parts)) throw VorskException{kVorskBadUrl, "URL format error.\n\rurl: '" + url + "'"};
  return parts;
}

// Opens a request for parts.path on the current connection with keep-alive semantics; it returns
// null on failure, with the reason left in GetLastError.
HINTERNET WininetClient::openRequest(const char* verb, const UrlParts& parts) {
  // An https URL travels over TLS with the certificate checked: no flag ever waives that.
  DWORD flags = INTERNET_FLAG_KEEP_CONNECTION | (parts.secure ? INTERNET_FLAG_SECURE : 0);
  return httpOpenRequest_(connection_, verb, parts.path.c_str(), nullptr, nullptr, nullptr, flags, 0);
}

void WininetClient::connect(const std::string& url) {
  loadWininet();
  // The preconfigured system settings, proxy included, are tried first, and a direct session is
  // opened only when that fails.
  session_ = internetOpen_(agent_.c_str(), INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
  if (!session_) session_ = internetOpen_(agent_.c_str(), INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
  if (!session_) throw VorskException{kVorskNoSession, "Failed to establish internet session.\n\rurl: " + url};
  // The version check runs after the session opens, so a refused version throws with the session
  // held until close.
  checkWininetVersion();
  UrlParts parts = splitUrl(url);
  connection_ = internetConnect_(session_, parts.host.c_str(), parts.port, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0);
  if (!connection_) {
    throw VorskException{kVorskNoConnection, "Failed to connect to server.\n\rurl: " + url + "\n\r" + describeUrl(parts)};
  }
  // The root probe settles proxy credentials before any body is sent.
  probeProxy(url);
}

// Any status other than 407 passes. On a 407 the credential dialog is shown, and only a retry
// answer sends the probe again; a cancel, or a 407 on the third send, throws kVorskProxyRefused.
void WininetClient::probeProxy(const std::string& url) {
  UrlParts parts = splitUrl(url);
  UrlParts root = parts;
  root.path = "/";
  HINTERNET probe = openRequest("GET", root);
  if (!probe) {
    throw VorskException{kVorskNoRequest,
                         "Failed to connect to server (tstart).\n\rurl: " + url + "\n\r" + describeUrl(parts)};
  }
  bool passed = false;
  for (int send = 0; send < kProbeSends; ++send) {
    httpSendRequest_(probe, nullptr, 0, nullptr, 0);
    if (statusCode(httpQueryInfo_, probe) != HTTP_STATUS_PROXY_AUTH_REQ) {
      passed = true;
      break;
    }
    DWORD answer = internetErrorDlg_(GetDesktopWindow(), probe, ERROR_INTERNET_INCORRECT_PASSWORD, kProxyDialogFlags, nullptr);
    if (answer != ERROR_INTERNET_FORCE_RETRY) break;
  }
  internetCloseHandle_(probe);
  if (!passed) {
    throw VorskException{kVorskProxyRefused, "Failed to authenticate to proxy.\n\rurl: " + url + "\n\r" + describeUrl(parts)};
  }
}

HttpReply WininetClient::sendRequest(const std::string& url, const char* verb, const std::string& header,
                                     const std::string& body) {
  verb_ = verb;
  try {
    UrlParts parts = splitUrl(url);
    request_ = openRequest(verb, parts);
    if (!request_) {
      std::string why = errorLine(GetLastError());
      throw VorskException{kVorskNoRequest,
                           "Failed to connect to server (open).\n\rurl: " + url + "\n\r" + describeUrl(parts) + "\n\r" + why};
    }
    // Each pass sends the headers and the whole body again. The loop ends only when HttpEndRequest
    // succeeds: a 407 with ERROR_INTERNET_FORCE_RETRY starts another pass, any other failure
    // throws, and the tenth failed pass throws "(retries)".
    for (int attempt = 1;; ++attempt) {
      INTERNET_BUFFERSA buffers{};
      buffers.dwStructSize = sizeof buffers;
      // An empty header string is passed as a null pointer, so no extra headers are sent.
      buffers.lpcszHeader = header.empty() ? nullptr : header.c_str();
      buffers.dwHeadersLength = static_cast<DWORD>(header.size());
      buffers.dwHeadersTotal = static_cast<DWORD>(header.size());
      // dwBufferTotal gives WinINet the body length up front, before the writes that follow.
      buffers.dwBufferTotal = static_cast<DWORD>(body.size());
      if (!httpSendRequestEx_(request_, &buffers, nullptr, 0, 0)) {
        throw VorskException{kVorskSendFailed, sendFailure("(start)", url, GetLastError())};
      }
      for (size_t at = 0; at < body.size(); at += kWriteSize) {
        DWORD piece = static_cast<DWORD>(body.size() - at < kWriteSize ? body.size() - at : kWriteSize);
        DWORD written = 0;
        if (!internetWriteFile_(request_, body.data() + at, piece, &written)) {
          throw VorskException{kVorskSendFailed, sendFailure("(write)", url, GetLastError())};
        }
      }
      if (httpEndRequest_(request_, nullptr, 0, 0)) break;
      DWORD error = GetLastError();
      if (statusCode(httpQueryInfo_, request_) != HTTP_STATUS_PROXY_AUTH_REQ || error != ERROR_INTERNET_FORCE_RETRY) {
        throw VorskException{kVorskSendFailed, sendFailure("(end)", url, error)};
      }
      if (attempt >= kSendAttempts) throw VorskException{kVorskSendFailed, sendFailure("(retries)", url, error)};
    }
    HttpReply reply;
    // The status is read before the body.
    reply.status = statusCode(httpQueryInfo_, request_);
    reply.text = readReply(url);
    closeRequest();
    return reply;
  } catch (const VorskException&) {
    closeRequest();
    throw;
  }
}

std::string WininetClient::readReply(const std::string& url) {
  // The portal may send its answer in several pieces: read to the end, within a bound. A
  // reply cut short could name half a page: it is no answer.
  std::string reply;
  char buffer[4096];
  DWORD got = 0;
  bool ended = false;
  // Reads 4 KB at a time until a read returns 0 bytes or 64 KB have gathered; a failing read
  // throws.
  while (!ended && reply.size() < kMaxReply) {
    if (!internetReadFile_(request_, buffer, sizeof buffer, &got)) throw cutShort(url, errorLine(GetLastError()));
    reply.append(buffer, got);
    ended = got == 0;
  }
  // WinINet may end a dropped connection like the end of the data: the announced length tells.
  DWORD announced = numberHeader(httpQueryInfo_, request_, HTTP_QUERY_CONTENT_LENGTH);
  if (ended && reply.size() < announced) {
    throw cutShort(url, std::to_string(reply.size()) + " of " + std::to_string(announced) + " bytes");
  }
  // The last read can push the total past the cap by up to 4095 bytes.
  if (reply.size() > kMaxReply) reply.resize(kMaxReply);
  // The text stops at the first NUL; without one, find returns npos and the whole string is kept.
  return reply.substr(0, reply.find('\0'));
}

void WininetClient::closeRequest() {
  // Nulling the handle means a later call, or the destructor, does not close it again.
  if (request_) internetCloseHandle_(request_);
  request_ = nullptr;
}

void WininetClient::close() {
  // Connection before session, child before parent; both are reset, so a later call does nothing
  // more.
  if (connection_) internetCloseHandle_(connection_);
  if (session_) internetCloseHandle_(session_);
  connection_ = nullptr;
  session_ = nullptr;
}
