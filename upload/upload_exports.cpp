/*
 * Exposes the C entry points that compress named files, post them as one multipart form and open
 * the page the reply names in the default browser, plus two that open fixed portal pages. The
 * three send entry points turn their path arguments into a list and share sendFilesCore, which
 * checks arguments, builds one UploadEntry per file, resolves the upload URL, optionally deletes
 * the files, transmits and opens the browser. Inside, errors travel as VorskException; they leave
 * as an int32 code, with the text copied into the caller's buffer when there is one.
 */
#include <windows.h>
#include <shellapi.h>
#include <sys/stat.h>

#include <map>
#include <string>
#include <vector>

#include "upload/upload_form.h"
#include "upload/vorskdyn.h"
#include "upload/wininet_client.h"

namespace {

const char kLibraryWord[] = "vorsk";
const char kIniExtension[] = "ini";
// The portal's own host; the "posturl" setting beside the program replaces it.
const char kDefaultUploadUrl[] = "https://portal.calvex.example/AdminDataUpload.page";

// An explicit override wins; otherwise the posturl key of the vorsk section in vorsk.ini in the
// running program's folder, and failing that the built-in URL. For C:\app\run.exe the file read is
// C:\app\vorsk.ini.
std::string uploadUrl(const char* urlOverride) {
  if (urlOverride) return urlOverride;
  HMODULE program = GetModuleHandleA(nullptr);
  if (!program) throw VorskException{kVorskNoModule, std::string("Unable to retrieve handle for ") + kLibraryWord + "."};
  char path[MAX_PATH];
  DWORD length = GetModuleFileNameA(program, path, MAX_PATH);
  // A length of MAX_PATH means the path was cut, so it is refused like 0.
  if (length == 0 || length >= MAX_PATH) {
    throw VorskException{kVorskNoModulePath, std::string("Unable to retrieve path to ") + kLibraryWord + "."};
  }
  std::string ini(path, length);
  ini = ini.substr(0, ini.find_last_of("\\/") + 1) + kLibraryWord + "." + kIniExtension;
  char value[260] = "";
  GetPrivateProfileStringA(kLibraryWord, "posturl", "", value, sizeof value, ini.c_str());
  return value[0] ? value : kDefaultUploadUrl;
}

void openInBrowser(const std::string& url) {
  // A page from the portal's reply or our setting; nothing else may reach the shell.
  if (!isWebUrl(url)) throw VorskException{kVorskBadReply, "Incorrect response received from server."};
  // ShellExecute reports success as a value above 32; the values refused here go into the message.
  INT_PTR result = reinterpret_cast<INT_PTR>(
      ShellExecuteA(GetDesktopWindow(), nullptr, url.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  if (result > 32 || result == 2) return;
  throw VorskException{kVorskNoBrowser, "Failed to open browser. (" + std::to_string(result) + ")"};
}

UploadEntry entryForFile(const std::string& path, const std::string& format) {
  struct _stat64 status;
  if (_stat64(path.c_str(), &status) != 0) {
    throw VorskException{kVorskNoFileStatus, "Cannot retrieve information for file '" + path + "' (stat)"};
  }
  UploadEntry entry;
  entry.path = path;
  entry.format = format;
  entry.fileName = fileNameOfPath(path);
  entry.size = static_cast<uint32_t>(status.st_size);
  entry.compressed = compressFile(path);
  return entry;
}

std::string transmitFiles(const std::vector<UploadEntry>& entries, const std::string& url) {
  // The boundary is picked after compression because it is checked against the compressed bytes
  // too.
  std::string boundary = uniqueBoundary(entries);
  WininetClient client;
  HttpReply reply = client.post(url, uploadContentTypeHeader(boundary), uploadBody(entries, boundary));
  return pageUrlOfReply(reply.text, reply.status, url);
}

int32_t sendFilesCore(const char* formatText, const std::vector<std::string>* paths, bool deleteFiles, bool noBrowser,
                      const char* urlOverride, char* errorText, uint16_t errorTextSize) {
  // Without a buffer no text can go back, so only the code is returned.
  if (!errorText) return kVorskBadArguments;
  std::vector<std::string> formats = splitList(formatText);
  if (formats.empty()) {
    copyErrorText(errorText, errorTextSize, "Missing format name.");
    return kVorskBadArguments;
  }
  if (!paths) {
    copyErrorText(errorText, errorTextSize, "Missing file path(s)");
    return kVorskBadArguments;
  }
  try {
    std::vector<UploadEntry> entries;
    // File i gets format i, and files past the end of the format list reuse the last one: formats
    // a;b with three files give a, b, b.
    for (size_t i = 0; i < paths->size(); ++i) entries.push_back(entryForFile((*paths)[i], formatFor(formats, i)));
    std::string url = uploadUrl(urlOverride);
    // Files go only after every one is compressed and the URL resolved, so a failure up to here
    // leaves them in place; the entries already hold the bytes to send.
    if (deleteFiles) {
      for (const UploadEntry& e : entries) DeleteFileA(e.path.c_str());
    }
    std::string page = transmitFiles(entries, url);
    if (!noBrowser) openInBrowser(page);
    return kVorskOk;
  } catch (const VorskException& e) {
    copyErrorText(errorText, errorTextSize, e.message);
    return e.code;
  } catch (...) {
    copyErrorText(errorText, errorTextSize, "Error occurred while compressing data for transmission");
    return kVorskCompressFailed;
  }
}

int32_t openPortalPage(const char* page, const std::map<std::string, std::string>& pairs) {
  try {
    UrlParts parts;
    // The page keeps the upload URL's scheme and host but gets its own path.
    if (!crackUrl(uploadUrl(nullptr), parts)) return kVorskBadUrl;
    openInBrowser(portalPageUrl(parts.scheme, parts.host, page, pairs));
    return kVorskOk;
  } catch (const VorskException& e) {
    return e.code;
  } catch (...) {
    return kVorskNoBrowser;
  }
}

bool given(const char* text) { return text && *text; }

}  // namespace

extern "C" {

int32_t VORSK_CALL sendFilesToCalvex(const char* formats, const char* paths, int32_t deleteFiles, char* errorText,
                                     int32_t errorTextSize) {
  return sendFilesToCalvex2(formats, paths, nullptr, nullptr, nullptr, deleteFiles, errorText, errorTextSize);
}

int32_t VORSK_CALL sendFilesToCalvex2(const char* formats, const char* paths, const char*, const char*, const char*,
                                      int32_t deleteFiles, char* errorText, int32_t errorTextSize) {
  std::vector<std::string> list;
  try {
    // Paths beyond kMaxUploadPaths are dropped; a null paths gives an empty list, and passing
    // nullptr on lets sendFilesCore report the missing paths.
    list = splitList(paths, kMaxUploadPaths);
  } catch (...) {
    copyErrorText(errorText, static_cast<uint16_t>(errorTextSize), "Missing file path(s)");
    return kVorskBadArguments;
  }
  return sendFilesCore(formats, paths ? &list : nullptr, static_cast<uint16_t>(deleteFiles) != 0, false, nullptr,
                       errorText, static_cast<uint16_t>(errorTextSize));
}

int32_t VORSK_CALL vorskSendFiles(const char* formats, const char* const* paths, int32_t deleteFiles,
                                  int32_t noBrowser, const char* urlOverride, char* errorText, int32_t errorTextSize) {
  std::vector<std::string> list;
  if (paths) {
    // paths is a null-terminated array, and no count limit applies here.
    for (const char* const* p = paths; *p; ++p) list.push_back(*p);
  }
  return sendFilesCore(formats, paths ? &list : nullptr, static_cast<uint16_t>(deleteFiles) != 0,
                       static_cast<uint16_t>(noBrowser) != 0, urlOverride, errorText,
                       static_cast<uint16_t>(errorTextSize));
}

int32_t VORSK_CALL vorskClassDataSync(const char* schoolId, const char* classId, const char* fileExt,
                                      const char* mimeType) {
  // A school id needs a class id; a class alone, or neither, is accepted.
  if (given(schoolId) && !given(classId)) return kVorskSchoolWithoutClass;
  std::map<std::string, std::string> pairs;
  if (given(classId)) pairs["classid"] = classId;
  if (given(schoolId)) pairs["schoolid"] = schoolId;
  if (given(fileExt)) pairs["fileext"] = fileExt;
  if (given(mimeType)) pairs["mimetype"] = mimeType;
  // The map orders the query by key: classid 7 and schoolid 3 give ?classid=7&schoolid=3.
  return openPortalPage("/login/ClassDataSync.page", pairs);
}

int32_t VORSK_CALL vorskOpenGradebooks(void) { return openPortalPage("/login/Gradebooks.page", {}); }

}  // extern "C"
