#include "tests/upload/browser_recording.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

std::string UploadPeerFact(const std::string& peersFolder, const std::string& name) {
  std::ifstream in(peersFolder + "\\peers.txt");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(name + "=", 0) == 0) return line.substr(name.size() + 1);
  }
  throw std::runtime_error("no " + name + " in the peers' facts: the peers did not start");
}

namespace {

// The short (8.3) form of an existing path, with backslashes: from a clone in a long folder
// the full paths make a command longer than Wine's shell starts.
std::string ShortForm(std::string path) {
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  char shortPath[MAX_PATH];
  DWORD length = GetShortPathNameA(path.c_str(), shortPath, sizeof shortPath);
  return length > 0 && length < sizeof shortPath ? std::string(shortPath, length) : path;
}

}  // namespace

void RegisterBrowserRecorder(const std::string& recorder, const std::string& log) {
  // the log need not exist yet: its folder does
  const size_t slash = log.find_last_of("\\/");
  const std::string shortLog =
      slash == std::string::npos ? log : ShortForm(log.substr(0, slash)) + "\\" + log.substr(slash + 1);
  std::string command = "\"" + ShortForm(recorder) + "\" \"" + shortLog + "\" \"%1\"";
  // Wine's shell reads the machine's classes for URL schemes, so both roots.
  for (const char* scheme : {"http", "https"}) {
    std::string key = std::string("Software\\Classes\\") + scheme + "\\shell\\open\\command";
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
      HKEY handle;
      ASSERT_EQ(RegCreateKeyExA(root, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle, nullptr),
                ERROR_SUCCESS);
      RegSetValueExA(handle, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                     static_cast<DWORD>(command.size() + 1));
      RegCloseKey(handle);
    }
  }
}

std::string RecordedBrowsing(const std::string& log) {
  for (int i = 0; i < 100 && GetFileAttributesA(log.c_str()) == INVALID_FILE_ATTRIBUTES; ++i) Sleep(50);
  // the recorder may still be writing
  Sleep(100);
  std::ifstream in(log, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}
