// The homework-site connector qzv.dll: posts one class file to the Lessonvault service.
// Both functions are exported by name (qzv.def), urlencode under its decorated C++ name.
#pragma once

#ifdef __cplusplus
#include <string>
#endif

#ifdef _WIN32
#ifdef __cplusplus
extern "C" {
#endif

// Returns the service's answer code (0: accepted), 64 (file not opened), 128, 256, 512 (the
// reply could not be sized, held or read), 1024 (a reply that holds no number), 2048 (an
// empty reply), an HTTP status, or the WinINet error of the failed step. proxyHost and
// proxyPort count only together, as do proxyUser and proxyPassword.
int __cdecl connectToSite(const char* filePath, const char* userName, const char* password, const char* classId,
                          const char* proxyHost, const char* proxyPort, const char* proxyUser,
                          const char* proxyPassword);

#ifdef __cplusplus
}
#endif
#endif

#ifdef __cplusplus
// One byte encoded for a form value: a blank becomes "+", "&" "%26".
std::string urlencode(char c);
#endif
