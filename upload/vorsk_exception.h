// The upload library's one error: a result code for the export and the text its caller sees.
#pragma once

#include <cstdint>
#include <string>

struct VorskException {
  int32_t code;
  std::string message;
};

// Result codes of the exports (0 is success).
enum VorskResult : int32_t {
  kVorskOk = 0,
  kVorskBadArguments = 101,
  kVorskBadReply = 102,
  kVorskNoBoundary = 103,  // also: WinINet missing or loaded twice
  kVorskNoFileStatus = 104,
  kVorskCannotOpen = 105,
  kVorskCannotRead = 106,
  kVorskBadUrl = 107,
  kVorskNoSession = 108,
  kVorskNoConnection = 109,
  kVorskNoRequest = 110,
  kVorskSendFailed = 111,
  kVorskNoModule = 112,
  kVorskNoModulePath = 113,
  kVorskNoBrowser = 114,
  kVorskCompressorInit = 115,
  kVorskCompressFailed = 116,
  kVorskOldWininet = 117,
  kVorskProxyRefused = 118,
  kVorskPortalMessage = 119,
  kVorskSchoolWithoutClass = 120,
};
