// The upload's plain parts: argument lists, the multipart body, the reply rules, the error
// text buffer, the WinINet version rule and compression.
#include "upload/upload_form.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>

namespace {

// The 1 MiB output buffer holds every input these tests inflate (at most 100000 bytes); a larger
// result would make uncompress fail and the EXPECT report it.
std::string inflated(const std::string& compressed) {
  std::string out(1 << 20, '\0');
  uLongf size = out.size();
  EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                       reinterpret_cast<const Bytef*>(compressed.data()), compressed.size()),
            Z_OK);
  // uncompress leaves the real length in size, so the string is cut from 1 MiB down to the data.
  out.resize(size);
  return out;
}

// Puts both outcomes into one shape: code 0 with the page address as the message, or the
// exception's code and message.
int codeOf(const std::string& reply, uint32_t status, std::string* message) {
  try {
    *message = pageUrlOfReply(reply, status, "https://localhost/up");
    return 0;
  } catch (const VorskException& e) {
    *message = e.message;
    return e.code;
  }
}

TEST(UploadForm, FormatsRepeatTheLastAndSeparatorsAloneAreMissing) {
  // Empty entries between and after separators are dropped, so "csv;;html;" yields two formats,
  // and formatFor past the end repeats the last one.
  auto two = splitList("csv;;html;");
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(formatFor(two, 0), "csv");
  EXPECT_EQ(formatFor(two, 1), "html");
  EXPECT_EQ(formatFor(two, 2), "html");
  EXPECT_TRUE(splitList(";;;").empty());
  EXPECT_TRUE(splitList(nullptr).empty());
}

TEST(UploadForm, PathListKeepsTheFirstHundred) {
  std::string paths;
  for (int i = 0; i < 105; ++i) paths += "C:\\f" + std::to_string(i) + ";";
  // Of 105 paths only the first kMaxUploadPaths are kept: f0 to f99, so the last is "C:\f99".
  auto list = splitList(paths.c_str(), kMaxUploadPaths);
  ASSERT_EQ(list.size(), 100u);
  EXPECT_EQ(list.back(), "C:\\f99");
  EXPECT_EQ(fileNameOfPath("C:\\reports\\class 7.es"), "class 7.es");
  EXPECT_EQ(fileNameOfPath("D:name.txt"), "name.txt");
  EXPECT_EQ(fileNameOfPath("plain"), "plain");
}

TEST(UploadForm, BodyNamesEachFilesFourPartsWithTwoDigits) {
  // With 100 entries the indexes run from 00 to 99, which checks that part names always use two
  // digits; each file contributes name, format, length and compressed parts.
  std::vector<UploadEntry> entries(100);
  for (size_t i = 0; i < entries.size(); ++i) {
    entries[i] = {"C:\\d\\f" + std::to_string(i) + ".txt", "es_rpt_01", "f" + std::to_string(i) + ".txt",
                  std::string("z\0\x01", 3), 12};
  }
  std::string boundary = uniqueBoundary(entries);
  ASSERT_EQ(boundary.size(), 16u);
  EXPECT_EQ(boundary.find_first_not_of("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRXTUVWXYZ"),
            std::string::npos);
  std::string body = uploadBody(entries, boundary);
  const std::string dash = "--" + boundary + "\r\n";
  EXPECT_NE(body.find(dash + "Content-Disposition: form-data; name=\"file00name\"\r\n\r\nf0.txt\r\n"), std::string::npos);
  EXPECT_NE(body.find(dash + "Content-Disposition: form-data; name=\"file07format\"\r\n\r\nes_rpt_01\r\n"),
            std::string::npos);
  EXPECT_NE(body.find(dash + "Content-Disposition: form-data; name=\"file99length\"\r\n\r\n12\r\n"), std::string::npos);
  EXPECT_NE(body.find(dash + "Content-Disposition: form-data; name=\"file99compressed\"; filename=\"C:\\d\\f99.txt\"\r\n"
                             "Content-Type: application/octet-stream\r\n\r\n" + std::string("z\0\x01", 3) + "\r\n"),
            std::string::npos);
  // The closing delimiter is "--" + boundary + "--\r\n": 2 + 16 + 4 = 22 characters, that is
  // boundary.size() + 6.
  EXPECT_EQ(body.substr(body.size() - boundary.size() - 6), "--" + boundary + "--\r\n");
  EXPECT_EQ(uploadContentTypeHeader(boundary), "Content-Type: multipart/form-data, boundary=" + boundary);
  // An empty entry list still makes a well-formed body holding only the closing delimiter.
  EXPECT_EQ(uploadBody({}, boundary), "--" + boundary + "--\r\n");
}

TEST(UploadForm, BoundaryFoundInEveryCandidateGivesUp) {
  // Every candidate of this second and the next, drawn as the search draws them, sits in
  // the bytes: the search must give up rather than send an ambiguous body.
  const char alphabet[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRXTUVWXYZ";
  std::vector<UploadEntry> entries(1);
  std::time_t now = std::time(nullptr);
  // Seeding with both this second and the next covers the clock ticking over between building the
  // data and the search.
  for (std::time_t seed : {now, now + 1}) {
    std::srand(static_cast<unsigned>(seed));
    // 32 × 16 = 512 characters per seed, with a '|' after every 16th (i % 16 == 15), so the data
    // holds 32 runs of 16 characters for each seed.
    for (int i = 0; i < 32 * 16; ++i) {
      // rand() % 62 picks one of the 62 characters before the array's terminator.
      entries[0].compressed += alphabet[std::rand() % 62];
      if (i % 16 == 15) entries[0].compressed += '|';
    }
  }
  try {
    uniqueBoundary(entries);
    FAIL() << "a boundary found inside the data";
  } catch (const VorskException& e) {
    EXPECT_EQ(e.code, 103);
    EXPECT_EQ(e.message, "Unable to compute unique boundary string for data.");
  }
}

TEST(UploadForm, RepliesGiveThePageOrTheRightFailure) {
  const std::string longReply(200, 'x');
  const std::string refused = "Incorrect response received from server.\r\nserver:     https://localhost/up\r\n";
  struct Case {
    std::string reply;
    int code;
    std::string message;
    // Cases without a status are answered with 200.
    uint32_t status = 200;
  } cases[] = {
      {"ok url: https://localhost:4443/x more words", 0, "https://localhost:4443/x"},
      {"url:\r\n\thttp://portal/page\r\n", 0, "http://portal/page"},
      {"text url:", 102, "Incorrect response received from server.\r\nserver:     https://localhost/up\r\nresponse: text url:"},
      {"url:   ", 102, "Incorrect response received from server.\r\nserver:     https://localhost/up\r\nresponse: url:   "},
      {"url: notepad.exe", 102, "Incorrect response received from server.\r\nserver:     https://localhost/up\r\nresponse: url: notepad.exe"},
      {"url: \\\\share\\run.exe", 102, "Incorrect response received from server.\r\nserver:     https://localhost/up\r\nresponse: url: \\\\share\\run.exe"},
      {"url: file:///C:/x.exe", 102, "Incorrect response received from server.\r\nserver:     https://localhost/up\r\nresponse: url: file:///C:/x.exe"},
      {"<!-- VorskMessage:Class not found -->", 119, "'Class not found '"},
      {"VorskMessage: no end", 102, "Incorrect response received from server.\r\nserver:     https://localhost/up\r\nresponse: VorskMessage: no end"},
      {"", 102, "Incorrect response received from server.\r\nserver:     https://localhost/up\r\nresponse: 'Empty Response'"},
      {std::string("\0url: https://a/", 16), 102, "Incorrect response received from server.\r\nserver:     https://localhost/up\r\nresponse: 'Empty Response'"},
      {longReply, 102, "Incorrect response received from server.\r\nserver:     https://localhost/up\r\nresponse: " + std::string(128, 'x')},
      {"VorskMessage:" + longReply + "-->", 119, "'" + std::string(127, 'x')},
      // only a 2xx answer names the page; an error page's own message still counts
      {"url: https://localhost/x", 0, "https://localhost/x", 201},
      {"<h1>Internal error</h1> url: https://portal/pa", 102,
       refused + "status:     500\r\nresponse: <h1>Internal error</h1> url: https://portal/pa", 500},
      {"", 102, refused + "status:     302\r\nresponse: 'Empty Response'", 302},
      {"url: https://portal/x", 102, refused + "status:     0\r\nresponse: url: https://portal/x", 0},
      {"<!-- VorskMessage:Try later-->", 119, "'Try later'", 503},
  };
  // Each failure message names the status and the reply, so a failing row in the table can be
  // found.
  for (const Case& c : cases) {
    std::string message;
    // The 200-character reply shows only its first 128 characters after "response: ", and a server
    // message is cut to 127; a reply starting with a NUL counts as empty.
    EXPECT_EQ(codeOf(c.reply, c.status, &message), c.code) << c.status << " " << c.reply;
    EXPECT_EQ(message, c.message) << c.status << " " << c.reply;
  }
}

TEST(UploadForm, PortalPagesEncodeTheirValuesInKeyOrder) {
  // With no values the address carries no "?" at all.
  EXPECT_EQ(portalPageUrl("https", "portal", "/login/Gradebooks.page", {}), "https://portal/login/Gradebooks.page");
  // The values come out sorted by key (classid, fileext, mimetype, schoolid) and percent-encoded:
  // space becomes %20, & becomes %26, = becomes %3D and / becomes %2F.
  EXPECT_EQ(portalPageUrl("https", "portal", "/login/ClassDataSync.page",
                          {{"schoolid", "S 1&x=y"}, {"classid", "7b"}, {"mimetype", "text/html"}, {"fileext", "es"}}),
            "https://portal/login/ClassDataSync.page?classid=7b&fileext=es&mimetype=text%2Fhtml&schoolid=S%201%26x%3Dy");
}

TEST(UploadForm, ErrorTextIsCutToTheBufferAndSizeZeroWritesNothing) {
  char buffer[8];
  std::memset(buffer, '#', sizeof buffer);
  copyErrorText(buffer, 0, "text");
  EXPECT_EQ(buffer[0], '#');
  // Size 5 leaves room for four characters plus the terminator: "abcd", with buffer[5] still '#'.
  copyErrorText(buffer, 5, "abcdefgh");
  EXPECT_STREQ(buffer, "abcd");
  EXPECT_EQ(buffer[5], '#');
  // Size 1 leaves room only for the terminator, so the text is empty.
  copyErrorText(buffer, 1, "abc");
  EXPECT_STREQ(buffer, "");
  copyErrorText(nullptr, 5, "abc");  // no buffer: nothing happens
}

TEST(UploadForm, WininetVersionFrom472) {
  struct {
    uint16_t major, minor;
    bool accepted;
  } cases[] = {{3, 99, false}, {4, 71, false}, {4, 72, true}, {5, 0, true}, {11, 0, true}};
  for (const auto& c : cases) EXPECT_EQ(wininetVersionAccepted(c.major, c.minor), c.accepted) << c.major << "." << c.minor;
}

TEST(UploadForm, CompressFileRoundTripsAndNamesMissingFiles) {
  std::string path = ::testing::TempDir() + "compress_input.bin";
  std::string data;
  // The multiplier and modulus spread byte values over 0 to 250, so this input is 100000 bytes
  // that are not all the same.
  for (int i = 0; i < 100000; ++i) data += static_cast<char>((i * 7919) % 251);
  // Empty, one-byte and large inputs all have to round-trip, and each still starts with the two
  // header bytes.
  for (const std::string& content : {std::string(), std::string("x"), data}) {
    std::ofstream(path, std::ios::binary).write(content.data(), content.size());
    std::string compressed = compressFile(path);
    ASSERT_GE(compressed.size(), 2u);
    EXPECT_EQ(static_cast<unsigned char>(compressed[0]), 0x78);
    EXPECT_EQ(static_cast<unsigned char>(compressed[1]), 0xDA);  // level 9
    EXPECT_EQ(inflated(compressed), content);
  }
  // Removing the file makes the next call meet a missing input: code 105, with the path in the
  // message.
  std::remove(path.c_str());
  try {
    compressFile(path);
    FAIL() << "a missing file compressed";
  } catch (const VorskException& e) {
    EXPECT_EQ(e.code, 105);
    EXPECT_EQ(e.message, "Unable to open input file '" + path + "'.");
  }
}

}  // namespace
