// The upload's plain parts: argument lists, the multipart body, the portal's reply and the
// browser page addresses. No platform calls, so the host tree tests them too.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "upload/vorsk_exception.h"

constexpr size_t kMaxUploadPaths = 100;
constexpr size_t kMaxShownReply = 128;

struct UploadEntry {
  std::string path;
  std::string format;
  std::string fileName;
  std::string compressed;
  uint32_t size = 0;
};

// ";"-separated pieces, empty ones dropped; at most `limit` of them.
std::vector<std::string> splitList(const char* text, size_t limit = SIZE_MAX);

// The format of path number `index`: the last format repeats for the paths beyond the list.
const std::string& formatFor(const std::vector<std::string>& formats, size_t index);

// Name and extension of a path, drive and folders dropped.
std::string fileNameOfPath(const std::string& path);

// A 16-character boundary found in none of the entries' texts or bytes; 103 after 32 tries.
std::string uniqueBoundary(const std::vector<UploadEntry>& entries);

std::string uploadContentTypeHeader(const std::string& boundary);
std::string uploadBody(const std::vector<UploadEntry>& entries, const std::string& boundary);

// The 102 text: the server's URL, the reply's status when given, and what it answered.
std::string incorrectResponse(const std::string& url, const std::string& response, const std::string& status = "");

// The page URL that a reply of HTTP status 2xx names, or the 102/119 failure the reply stands
// for; the 102 text names any other status.
std::string pageUrlOfReply(const std::string& reply, uint32_t status, const std::string& url);

// Only web pages go to the shell's open action: anything else could name a program or a share.
bool isWebUrl(const std::string& url);

// "scheme://host/page?key=value&..." with the pairs in key order, keys and values
// percent-encoded.
std::string portalPageUrl(const std::string& scheme, const std::string& host, const std::string& page,
                          const std::map<std::string, std::string>& pairs);

// The text into the caller's buffer, cut to fit with its terminating zero; size 0 writes nothing.
void copyErrorText(char* buffer, uint16_t size, const std::string& text);

// WinINet of Internet Explorer 4.01 (file version 4.72) or later.
bool wininetVersionAccepted(uint16_t major, uint16_t minor);

// One file into one zlib stream at level 9.
std::string compressFile(const std::string& path);
