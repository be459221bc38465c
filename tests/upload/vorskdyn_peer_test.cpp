// vorskdyn.dll through its exports against the HTTPS recorder on loopback, the browser
// replaced by a recorder registered for http and https in this prefix.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/upload/browser_recording.h"

namespace fs = std::filesystem;

namespace {

using SendFiles = int32_t(__stdcall*)(const char*, const char* const*, int32_t, int32_t, const char*, char*, int32_t);
using SendFiles2 = int32_t(__stdcall*)(const char*, const char*, const char*, const char*, const char*, int32_t, char*,
                                       int32_t);
using ClassDataSync = int32_t(__stdcall*)(const char*, const char*, const char*, const char*);
using OpenGradebooks = int32_t(__stdcall*)();

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void writeFile(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Every peer fact is read from the one folder the peers were started in; a missing name throws.
std::string peerFact(const std::string& name) { return UploadPeerFact(UPLOAD_PEERS_DIR, name); }

class VorskdynPeer : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The library and the browser recorder are set up once for all tests; the registry entries
    // stay in place between tests.
    library_ = LoadLibraryA(VORSKDYN_DLL);
    ASSERT_NE(library_, nullptr);
    browserLog_ = fs::path(UPLOAD_WORK_DIR) / "browser.log";
    RegisterBrowserRecorder(BROWSER_RECORDER, browserLog_.string());
  }

  void SetUp() override {
    // The log is removed so that browsed() sees only what this test opened; RecordedBrowsing waits
    // for the file to appear again.
    fs::remove(browserLog_);
    port_ = peerFact("https_port");
    // Each test gets a fresh folder named after it, so files left by an earlier run cannot be
    // uploaded or found by mistake.
    files_ = fs::path(UPLOAD_WORK_DIR) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(files_);
    fs::create_directories(files_);
  }

  template <typename F>
  F entry(const char* name) {
    // The cast goes through void* to turn the returned function pointer into the exact stdcall
    // type F.
    return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(library_, name)));
  }

  std::string url(const std::string& name) { return "https://localhost:" + port_ + "/portal/" + name; }

  void reply(const std::string& name, const std::string& text) {
    writeFile(fs::path(UPLOAD_PEERS_DIR) / "https" / "replies" / name, text);
  }

  int32_t send(const std::vector<std::string>& paths, const char* formats, const std::string& target,
               std::string* error, bool deleteFiles = false) {
    // The export takes a NULL-terminated array of C strings; they point into paths, which outlives
    // the call.
    std::vector<const char*> array;
    for (const std::string& p : paths) array.push_back(p.c_str());
    array.push_back(nullptr);
    char text[512] = "";
    // deleteFiles goes across as 0 or 1; the 512-byte buffer receives any error text and starts
    // empty, so success leaves error empty.
    int32_t result = entry<SendFiles>("_vorskSendFiles@28")(formats, array.data(), deleteFiles, 0, target.c_str(), text,
                                                            sizeof text);
    *error = text;
    return result;
  }

  // The parts folder of the POST to /portal/NAME, empty when none arrived.
  static fs::path postedParts(const std::string& peerDir, const std::string& name) {
    // The recorder keeps each request as a .head file beside a .parts folder of the same name.
    fs::path requests = fs::path(UPLOAD_PEERS_DIR) / peerDir / "requests";
    if (!fs::exists(requests)) return {};
    for (const auto& item : fs::directory_iterator(requests)) {
      if (item.path().extension() != ".head") continue;
      // The space after the name keeps "files" from matching a request for a longer name that
      // starts with it.
      if (readFile(item.path()).rfind("POST /portal/" + name + " ", 0) == 0) {
        // item.path() is const, so it is copied before its extension is swapped.
        return fs::path(item.path()).replace_extension(".parts");
      }
    }
    return {};
  }

  std::string browsed() { return RecordedBrowsing(browserLog_.string()); }

  std::string file(const std::string& name, const std::string& content) {
    fs::path path = files_ / name;
    writeFile(path, content);
    return path.string();
  }

  static HMODULE library_;
  static fs::path browserLog_;
  std::string port_;
  fs::path files_;
};

// Static members shared by every test of both fixtures in this file.
HMODULE VorskdynPeer::library_ = nullptr;
fs::path VorskdynPeer::browserLog_;

TEST_F(VorskdynPeer, FilesArriveCompressedUnderTheirNamesAndTheBrowserOpensTheNamedPage) {
  std::string big;
  // 70000 bytes of letters make one file large next to the others.
  for (int i = 0; i < 70000; ++i) big += static_cast<char>('a' + (i * 31) % 26);
  std::vector<std::pair<std::string, std::string>> files = {{"one.txt", "first"}, {"two.htm", big}, {"empty.dat", ""}};
  std::vector<std::string> paths;
  for (const auto& [name, content] : files) paths.push_back(file(name, content));
  // The page lies on the recorder's own port, and the reply is the page the browser must open.
  std::string page = "https://localhost:" + port_ + "/x";
  reply("files", "<html>url: " + page + " thanks</html>");
  std::string error;
  // Two formats for three files: the third file repeats "html".
  ASSERT_EQ(send(paths, "es_rpt_01;html", url("files"), &error), 0) << error;
  EXPECT_EQ(browsed(), page + "\n");
  fs::path parts = postedParts("https", "files");
  ASSERT_FALSE(parts.empty());
  const char* formats[] = {"es_rpt_01", "html", "html"};
  for (size_t i = 0; i < files.size(); ++i) {
    // "file0" + index works only because there are fewer than ten files: index 2 gives "file02".
    std::string prefix = "file0" + std::to_string(i);
    EXPECT_EQ(readFile(parts / (prefix + "name")), files[i].first);
    EXPECT_EQ(readFile(parts / (prefix + "format")), formats[i]);
    EXPECT_EQ(readFile(parts / (prefix + "length")), std::to_string(files[i].second.size()));
    // The recorder's .inflated copy of the compressed part must equal the original content, empty
    // file included.
    EXPECT_EQ(readFile(parts / (prefix + "compressed.inflated")), files[i].second) << prefix;
    EXPECT_TRUE(fs::exists(files_ / files[i].first)) << "kept without deleteFiles";
  }
  std::string head = readFile(fs::path(parts).replace_extension(".head"));
  EXPECT_NE(head.find("Content-Type: multipart/form-data, boundary="), std::string::npos) << head;
  EXPECT_NE(head.find("User-Agent: vorsk"), std::string::npos) << head;
}

TEST_F(VorskdynPeer, RepliesDecideTheResult) {
  struct Case {
    const char* name;
    std::string reply;
    int32_t code;
    // Only this prefix of the error text is compared, since the rest depends on the case.
    std::string error;  // its start
    std::string browsed;
  } cases[] = {
      {"notepad", "url: notepad.exe", 102, "Incorrect response received from server.\r\n", ""},
      {"split", "<html>\n--PAUSE--\nurl: https://localhost/later\n", 0, "", "https://localhost/later\n"},
      {"message", "<!-- VorskMessage:Unknown school-->", 119, "'Unknown school'", ""},
      {"nothing", "", 102, "Incorrect response received from server.\r\nserver:     " + url("nothing") +
                               "\r\nresponse: 'Empty Response'", ""},
      // an error page names no page to open, whatever it holds
      {"failed", "--STATUS 500--\n<h1>Internal error</h1>\nurl: https://localhost/pa", 102,
       "Incorrect response received from server.\r\nserver:     " + url("failed") + "\r\nstatus:     500\r\n", ""},
      // the connection drops halfway through the page's address
      {"cut", "url: https://localhost/pa\n--CUT--\nge", 102,
       "Incorrect response received from server.\r\nserver:     " + url("cut") + "\r\nresponse: cut short, ", ""},
  };
  for (const Case& c : cases) {
    // Each case removes the log so that only its own browsing counts.
    fs::remove(browserLog_);
    reply(c.name, c.reply);
    std::string error;
    EXPECT_EQ(send({file("a.txt", "a")}, "txt", url(c.name), &error), c.code) << c.name;
    EXPECT_EQ(error.substr(0, c.error.size()), c.error) << c.name;
    // RecordedBrowsing would wait about five seconds (100 × 50 ms) for a log that never comes, so
    // a case expecting no browsing waits 300 ms and checks that the log is absent.
    if (c.browsed.empty()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      EXPECT_FALSE(fs::exists(browserLog_)) << c.name;
    } else {
      EXPECT_EQ(browsed(), c.browsed) << c.name;
    }
  }
}

TEST_F(VorskdynPeer, UntrustedCertificateStopsTheUpload) {
  // The untrusted port is another fact of the started peers, and its requests are kept under
  // "https_untrusted".
  std::string target = "https://localhost:" + peerFact("https_untrusted_port") + "/portal/untrusted";
  std::string error;
  EXPECT_EQ(send({file("a.txt", "secret grades")}, "txt", target, &error), 111);
  // the teacher learns that the server was not trusted, not that it sent nothing
  EXPECT_EQ(error.rfind("Failed to send information to server", 0), 0u) << error;
  EXPECT_NE(error.find("The secure connection failed: the server's certificate was not accepted (error 120"),
            std::string::npos)
      << error;
  // An empty result means no POST reached that server.
  EXPECT_TRUE(postedParts("https_untrusted", "untrusted").empty()) << "the upload reached a server of unknown identity";
  EXPECT_FALSE(fs::exists(browserLog_));
}

TEST_F(VorskdynPeer, OnlyWebAddressesAreUploadTargets) {
  for (const char* target : {"ftp://localhost/portal/x", "file:///C:/windows/x"}) {
    std::string error;
    EXPECT_EQ(send({file("a.txt", "a")}, "txt", target, &error), 107) << target;
    // The library separates the message's lines with "\n\r", and the target is quoted.
    EXPECT_EQ(error, std::string("URL format error.\n\rurl: '") + target + "'");
  }
}

TEST_F(VorskdynPeer, PostUrlSettingAndDeletedFiles) {
  // the setting lies beside the program that loaded the library
  char program[MAX_PATH];
  // A null module gives the path of this test program, which loaded the library.
  GetModuleFileNameA(nullptr, program, MAX_PATH);
  fs::path ini = fs::path(program).parent_path() / "vorsk.ini";
  // The file's posturl sends uploads to the "setting" reply, since the call below passes no
  // target.
  writeFile(ini, "[vorsk]\r\nposturl=" + url("setting") + "\r\n");
  reply("setting", "url: https://localhost/done");
  // The empty entries between and after the paths are skipped, so b.txt becomes the second file,
  // file01.
  std::string paths = file("a.txt", "aa") + ";;" + file("b.txt", "bbb") + ";";
  char error[256] = "untouched";
  int32_t result = entry<SendFiles2>("sendFilesToCalvex2")("fmt", paths.c_str(), nullptr, nullptr, nullptr,
                                                           0x10000 | 1, error, sizeof error);
  EXPECT_EQ(result, 0) << error;
  // On success the error buffer is left as it was.
  EXPECT_STREQ(error, "untouched") << "written on success";
  // With this flag value both files are gone after the upload succeeds.
  EXPECT_FALSE(fs::exists(files_ / "a.txt"));
  EXPECT_FALSE(fs::exists(files_ / "b.txt"));
  fs::path parts = postedParts("https", "setting");
  ASSERT_FALSE(parts.empty());
  EXPECT_EQ(readFile(parts / "file01compressed.inflated"), "bbb");
  EXPECT_EQ(browsed(), "https://localhost/done\n");

  // the portal pages keep the setting's scheme and host, not its port
  fs::remove(browserLog_);
  EXPECT_EQ(entry<ClassDataSync>("vorskClassDataSync")("S 1", "7&b", "es", "text/html"), 0);
  // The class id "7&b" is encoded as 7%26b; the parameters come in key order.
  EXPECT_EQ(browsed(), "https://localhost/login/ClassDataSync.page?classid=7%26b&fileext=es&mimetype=text%2Fhtml&schoolid=S%201\n");
  fs::remove(browserLog_);
  EXPECT_EQ(entry<OpenGradebooks>("vorskOpenGradebooks")(), 0);
  EXPECT_EQ(browsed(), "https://localhost/login/Gradebooks.page\n");
  // Removing the setting keeps later tests on the targets they pass themselves.
  fs::remove(ini);
}

TEST_F(VorskdynPeer, MissingFileDeletesNothing) {
  std::string kept = file("kept.txt", "k");
  std::string missing = (files_ / "missing.txt").string();
  std::string error;
  // One path exists and one does not: the upload stops at the stat with 104 before anything is
  // sent, so even with deleteFiles the existing file stays.
  EXPECT_EQ(send({kept, missing}, "txt", url("never"), &error, true), 104);
  EXPECT_EQ(error, "Cannot retrieve information for file '" + missing + "' (stat)");
  EXPECT_TRUE(fs::exists(files_ / "kept.txt"));
  EXPECT_TRUE(postedParts("https", "never").empty());
}

// The prefix's proxy for the tests below: tinyproxy asking for a user name and password.
// WinINet reads these settings whenever a session opens, for every program of the prefix, so
// these tests run alone (their own ctest entry) and put the settings back afterwards.
const char kInternetSettings[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";

// One answer to the proxy dialog: the user name and password typed, then OK; or Cancel.
struct ProxyAnswer {
  bool ok;
  std::string user, password;
};

// State shared by the timer callback and the proxy tests; all of it lives on the test thread.
std::deque<ProxyAnswer> gProxyAnswers;
int gProxyDialogs;
std::string gProxyDialogText;
bool gPasswordHidden;

// "#32770" is the system class of dialog boxes; returning FALSE stops the search at the first one
// that is visible.
BOOL CALLBACK FindShownDialog(HWND window, LPARAM found) {
  char name[16] = "";
  GetClassNameA(window, name, sizeof name);
  if (strcmp(name, "#32770") != 0 || !IsWindowVisible(window)) return TRUE;
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}

// Collects each control's text, one per line, so a test can check that the dialog names the proxy.
BOOL CALLBACK CollectText(HWND control, LPARAM) {
  char text[256] = "";
  GetWindowTextA(control, text, sizeof text);
  gProxyDialogText += std::string(text) + "\n";
  return TRUE;
}

// WM_CHAR is sent for each character so the edit receives it as typed text; an lParam of 1 is a
// repeat count of one.
void Type(HWND edit, const std::string& text) {
  SetFocus(edit);
  for (char c : text) SendMessageA(edit, WM_CHAR, static_cast<unsigned char>(c), 1);
}

// Runs on a thread timer, which the dialog's own modal loop dispatches: the dialog that
// WinINet shows on this thread takes the next answer; one too many is cancelled.
void CALLBACK AnswerProxyDialog(HWND, UINT, UINT_PTR, DWORD) {
  HWND dialog = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindShownDialog, reinterpret_cast<LPARAM>(&dialog));
  // The timer fires every 50 ms; until a dialog is shown there is nothing to answer.
  if (!dialog) return;
  ++gProxyDialogs;
  gProxyDialogText.clear();
  EnumChildWindows(dialog, CollectText, 0);
  // Once the queue is empty, each further dialog is cancelled.
  ProxyAnswer answer = gProxyAnswers.empty() ? ProxyAnswer{false, "", ""} : gProxyAnswers.front();
  if (!gProxyAnswers.empty()) gProxyAnswers.pop_front();
  HWND user = FindWindowExA(dialog, nullptr, "Edit", nullptr);
  // The password field is taken to be the second Edit, searched from after the user field.
  HWND password = user ? FindWindowExA(dialog, user, "Edit", nullptr) : nullptr;
  // Records whether the password field hides what is typed, so a test can check it.
  gPasswordHidden = password && (GetWindowLongA(password, GWL_STYLE) & ES_PASSWORD);
  // The user name and password are typed only when the answer is OK and both fields were found.
  if (answer.ok && password) {
    Type(user, answer.user);
    Type(password, answer.password);
  }
  // Clicking OK or Cancel closes the modal dialog and lets WinINet go on.
  SendMessageA(GetDlgItem(dialog, answer.ok ? IDOK : IDCANCEL), BM_CLICK, 0, 0);
}

class VorskdynProxy : public VorskdynPeer {
 protected:
  void SetUp() override {
    VorskdynPeer::SetUp();
    proxyPort_ = peerFact("http_proxy_auth_port");
    // The settings key is created if the prefix lacks it and stays open until TearDown.
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kInternetSettings, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &settings_, nullptr),
              0);
    // The current values are saved before being replaced, so TearDown can put back exactly what
    // was there.
    keptEnable_ = keep("ProxyEnable");
    keptServer_ = keep("ProxyServer");
    DWORD one = 1;
    std::string server = "localhost:" + proxyPort_;
    // Turns the proxy on for the current user, pointing at the recorder's proxy with
    // authentication.
    RegSetValueExA(settings_, "ProxyEnable", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one);
    RegSetValueExA(settings_, "ProxyServer", 0, REG_SZ, reinterpret_cast<const BYTE*>(server.c_str()),
                   static_cast<DWORD>(server.size() + 1));
    // Counters from an earlier test must not count for this one.
    gProxyDialogs = 0;
    gPasswordHidden = false;
    // the recorder numbers its requests afresh when it starts: no earlier probe may count
    for (const fs::path& head : probes()) fs::remove(head);
  }

  // TearDown runs even after a failed test, so the prefix's proxy settings always go back.
  void TearDown() override {
    restore("ProxyEnable", keptEnable_);
    restore("ProxyServer", keptServer_);
    RegCloseKey(settings_);
  }

  struct Kept {
    bool present = false;
    DWORD type = 0;
    std::string data;
  };

  Kept keep(const char* name) {
    Kept kept;
    char data[1024];
    DWORD size = sizeof data;
    // A value that is read is kept with its type and bytes; otherwise it counts as absent, and
    // restore deletes it.
    if (RegQueryValueExA(settings_, name, nullptr, &kept.type, reinterpret_cast<BYTE*>(data), &size) == 0) {
      kept.present = true;
      kept.data.assign(data, size);
    }
    return kept;
  }

  void restore(const char* name, const Kept& kept) {
    if (!kept.present) {
      RegDeleteValueA(settings_, name);
      return;
    }
    RegSetValueExA(settings_, name, 0, kept.type, reinterpret_cast<const BYTE*>(kept.data.data()),
                   static_cast<DWORD>(kept.data.size()));
  }

  // An upload of one file with the dialog given these answers.
  int32_t sendThroughProxy(const std::string& name, const std::vector<ProxyAnswer>& answers, std::string* error) {
    gProxyAnswers.assign(answers.begin(), answers.end());
    // A timer with no window belongs to the thread: it runs AnswerProxyDialog every 50 ms while
    // the upload blocks in the dialog's modal loop.
    UINT_PTR timer = SetTimer(nullptr, 0, 50, AnswerProxyDialog);
    int32_t result = send({file("grades.txt", "grades of the class")}, "txt", url(name), error);
    KillTimer(nullptr, timer);
    // Every answer given must have been used by a dialog.
    EXPECT_TRUE(gProxyAnswers.empty()) << gProxyAnswers.size() << " answers were not asked for";
    return result;
  }

  // The heads of the requests for the server's root (the proxy probes) that reached the
  // recorder.
  static std::vector<fs::path> probes() {
    std::vector<fs::path> found;
    fs::path requests = fs::path(UPLOAD_PEERS_DIR) / "https" / "requests";
    if (!fs::exists(requests)) return found;
    for (const auto& item : fs::directory_iterator(requests)) {
      // Requests for "/" are the proxy probes; an upload is a POST to /portal/NAME.
      if (item.path().extension() == ".head" && readFile(item.path()).rfind("GET / ", 0) == 0) {
        found.push_back(item.path());
      }
    }
    return found;
  }

  // The expected error text: "\n\r" between fields, and a space after the scheme, server and path.
  std::string refusal(const std::string& name) {
    return "Failed to authenticate to proxy.\n\rurl: " + url(name) + "\n\rscheme: https \n\rserver: localhost \n\rpath:    /portal/" +
           name + " \n\rport:    " + port_;
  }

  HKEY settings_ = nullptr;
  Kept keptEnable_, keptServer_;
  std::string proxyPort_;
};

TEST_F(VorskdynProxy, DeclinedProxyDialogGives118AndNothingPassesTheProxy) {
  reply("declined", "url: https://localhost/declined");
  std::string error;
  // A single Cancel gives 118 with the refusal text.
  EXPECT_EQ(sendThroughProxy("declined", {{false, "", ""}}, &error), 118);
  EXPECT_EQ(error, refusal("declined"));
  EXPECT_EQ(gProxyDialogs, 1);
  // The dialog's text must name the proxy's host and port, so the answer was given to the proxy's
  // dialog.
  EXPECT_NE(gProxyDialogText.find("localhost:" + proxyPort_), std::string::npos) << "not the proxy's dialog: "
                                                                                  << gProxyDialogText;
  EXPECT_TRUE(gPasswordHidden) << "the password field shows what is typed";
  // Nothing may reach the server: no probe, no POST, no page opened.
  EXPECT_TRUE(probes().empty()) << "a request passed the proxy";
  EXPECT_TRUE(postedParts("https", "declined").empty());
  // Allows for a late browser start before checking that nothing was opened.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(fs::exists(browserLog_));
}

// The right user name and password typed into the dialog let the probe through: it reaches
// the server over the proxy's tunnel, and the proxy no longer stops the upload. The POST that
// follows opens a tunnel of its own with HttpSendRequestEx, and Wine's WinINet sends that
// CONNECT without the credentials and without reporting the proxy's 407 (no status, the
// proxy's page as the body), so under Wine the file itself does not arrive through this
// proxy.
TEST_F(VorskdynProxy, RightCredentialsLetTheProbeThroughTheTunnel) {
  reply("right", "url: https://localhost:" + port_ + "/through");
  std::string error;
  // The right user name and password come from the facts the peers were started with.
  int32_t result = sendThroughProxy("right", {{true, peerFact("http_proxy_user"), peerFact("http_proxy_password")}},
                                    &error);
  EXPECT_EQ(gProxyDialogs, 1);
  std::vector<fs::path> passed = probes();
  // Exactly one probe passed the proxy's tunnel and reached the server.
  ASSERT_EQ(passed.size(), 1u) << "the probe did not pass the proxy";
  std::string head = readFile(passed[0]);
  EXPECT_NE(head.find("User-Agent: vorsk"), std::string::npos) << head;
  // The proxy credentials must stop at the proxy and never reach the server.
  EXPECT_EQ(head.find("Proxy-Authorization"), std::string::npos) << "the proxy's password reached the server";
  // Only the proxy's refusal is ruled out; the upload's own result is not checked, as the comment
  // above explains.
  EXPECT_NE(result, 118) << error;
}

}  // namespace
