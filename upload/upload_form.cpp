/*
 * Builds the parts of an upload that need no platform calls: splitting ;-lists, picking a boundary
 * absent from every entry, writing the multipart/form-data body, turning the portal's reply into a
 * page URL or an error, building portal page URLs and copying error text into caller buffers.
 * uniqueBoundary, uploadContentTypeHeader and uploadBody work together: one boundary goes into the
 * header and every part. Failures are thrown as VorskException carrying the codes the exports
 * return.
 */
#include "upload/upload_form.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

const char kBoundaryAlphabet[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRXTUVWXYZ";
constexpr int kBoundaryTries = 32;
constexpr size_t kBoundaryLength = 16;

std::string partName(size_t index, const char* suffix) {
  char name[32];
  // %2.2d pads the index to at least two digits: index 3 with suffix name gives file03name.
  std::snprintf(name, sizeof name, "file%2.2d%s", static_cast<int>(index), suffix);
  return name;
}

void appendPlainPart(std::string& body, const std::string& boundary, const std::string& name,
                     const std::string& value) {
  body += "--" + boundary + "\r\n";
  body += "Content-Disposition: form-data; name=\"" + name + "\"\r\n\r\n";
  body += value + "\r\n";
}

void appendFilePart(std::string& body, const std::string& boundary, const std::string& name,
                    const std::string& fileName, const std::string& bytes) {
  body += "--" + boundary + "\r\n";
  body += "Content-Disposition: form-data; name=\"" + name + "\"; filename=\"" + fileName + "\"\r\n";
  body += "Content-Type: application/octet-stream\r\n\r\n";
  // The compressed bytes go in unchanged; the boundary check keeps them from ending the part
  // early.
  body += bytes + "\r\n";
}

std::string lowerCase(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

std::string percentEncoded(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                 c == '-' || c == '_' || c == '.' || c == '~';
    if (plain) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      // Every other byte becomes % and two upper-case hex digits: a space (0x20) gives %20, and
      // bytes above 127 are encoded one by one.
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

}  // namespace

std::vector<std::string> splitList(const char* text, size_t limit) {
  std::vector<std::string> pieces;
  if (!text) return pieces;
  std::string piece;
  for (const char* p = text;; ++p) {
    if (*p == ';' || *p == '\0') {
      // Empty pieces, from ;; or a trailing ;, are dropped, and pieces past limit are skipped
      // while the scan goes on: "a;;b;" gives a and b.
      if (!piece.empty() && pieces.size() < limit) pieces.push_back(piece);
      piece.clear();
      if (*p == '\0') break;
    } else {
      piece += *p;
    }
  }
  return pieces;
}

const std::string& formatFor(const std::vector<std::string>& formats, size_t index) {
  // The list must not be empty, since back() on an empty vector is undefined; sendFilesCore checks
  // this first.
  return index < formats.size() ? formats[index] : formats.back();
}

std::string fileNameOfPath(const std::string& path) {
  // A colon also cuts, so C:name.txt gives name.txt.
  size_t cut = path.find_last_of("\\/:");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string uniqueBoundary(const std::vector<UploadEntry>& entries) {
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  for (int attempt = 0; attempt < kBoundaryTries; ++attempt) {
    std::string candidate;
    for (size_t i = 0; i < kBoundaryLength; ++i) candidate += kBoundaryAlphabet[std::rand() % 62];
    bool clash = false;
    for (const UploadEntry& e : entries) {
      // A candidate is refused if it appears anywhere in an entry's texts, its compressed bytes or
      // its size written in decimal.
      for (const std::string* text : {&e.fileName, &e.format, &e.path, &e.compressed}) {
        clash = clash || text->find(candidate) != std::string::npos;
      }
      clash = clash || std::to_string(e.size).find(candidate) != std::string::npos;
    }
    if (!clash) return candidate;
  }
  throw VorskException{kVorskNoBoundary, "Unable to compute unique boundary string for data."};
}

std::string uploadContentTypeHeader(const std::string& boundary) {
  // The portal expects the comma, not the usual semicolon.
  return "Content-Type: multipart/form-data, boundary=" + boundary;
}

std::string uploadBody(const std::vector<UploadEntry>& entries, const std::string& boundary) {
  std::string body;
  for (size_t i = 0; i < entries.size(); ++i) {
    const UploadEntry& e = entries[i];
    appendPlainPart(body, boundary, partName(i, "name"), e.fileName);
    appendPlainPart(body, boundary, partName(i, "format"), e.format);
    appendPlainPart(body, boundary, partName(i, "length"), std::to_string(e.size));
    // The filename attribute carries the full path, while the name part carries the file name
    // alone.
    appendFilePart(body, boundary, partName(i, "compressed"), e.path, e.compressed);
  }
  body += "--" + boundary + "--\r\n";
  return body;
}

bool isWebUrl(const std::string& url) {
  std::string lower = lowerCase(url);
  return lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
}

std::string incorrectResponse(const std::string& url, const std::string& response, const std::string& status) {
  std::string statusLine = status.empty() ? "" : "\r\nstatus:     " + status;
  return "Incorrect response received from server.\r\nserver:     " + url + statusLine + "\r\nresponse: " + response;
}

std::string pageUrlOfReply(const std::string& wholeReply, uint32_t status, const std::string& url) {
  // Anything after the first NUL byte in the reply is ignored.
  std::string reply = wholeReply.substr(0, wholeReply.find('\0'));
  // An error page is no answer, whatever page it names.
  bool answered = status >= 200 && status <= 299;
  size_t marker = reply.find("url:");
  if (answered && marker != std::string::npos) {
    const char* separators = " \t\r\n";
    size_t start = reply.find_first_not_of(separators, marker + 4);
    if (start != std::string::npos) {
      std::string token = reply.substr(start, reply.find_first_of(separators, start) - start);
      if (isWebUrl(token)) return token;
    }
  }
  std::string shown = reply.empty() ? "'Empty Response'" : reply;
  int32_t code = kVorskBadReply;
  size_t message = reply.find("VorskMessage:");
  if (message != std::string::npos) {
    // 13 is the length of "VorskMessage:", so the text between it and the next --> is the portal's
    // own message, thrown as that text alone.
    size_t textStart = message + 13;
    size_t end = reply.find("-->", textStart);
    if (end != std::string::npos) {
      shown = "'" + reply.substr(textStart, end - textStart) + "'";
      code = kVorskPortalMessage;
    }
  }
  // The cut comes after quoting, so a long message loses its closing quote.
  if (shown.size() > kMaxShownReply) shown.resize(kMaxShownReply);
  if (code == kVorskPortalMessage) throw VorskException{code, shown};
  throw VorskException{code, incorrectResponse(url, shown, answered ? "" : std::to_string(status))};
}

std::string portalPageUrl(const std::string& scheme, const std::string& host, const std::string& page,
                          const std::map<std::string, std::string>& pairs) {
  std::string url = scheme + "://" + host + page;
  char separator = '?';
  for (const auto& [key, value] : pairs) {
    url += separator + percentEncoded(key) + "=" + percentEncoded(value);
    separator = '&';
  }
  return url;
}

void copyErrorText(char* buffer, uint16_t size, const std::string& text) {
  if (!buffer || size == 0) return;
  // At most size - 1 characters go in, leaving room for the zero: size 10 and a 20-character text
  // copy 9.
  size_t n = text.size() < size_t{size} - 1 ? text.size() : size_t{size} - 1;
  text.copy(buffer, n);
  buffer[n] = '\0';
}

bool wininetVersionAccepted(uint16_t major, uint16_t minor) {
  // 4.72 and every major version above 4 pass; 4.71 does not.
  return major > 4 || (major == 4 && minor >= 72);
}
