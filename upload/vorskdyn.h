// vorskdyn.dll: compresses files, posts them to the Calvex portal in one request and opens
// the browser on the page the portal names. Every export returns 0 on success.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define VORSK_CALL __stdcall

int32_t VORSK_CALL sendFilesToCalvex(const char* formats, const char* paths, int32_t deleteFiles, char* errorText,
                                     int32_t errorTextSize);
int32_t VORSK_CALL sendFilesToCalvex2(const char* formats, const char* paths, const char* unused1,
                                      const char* unused2, const char* unused3, int32_t deleteFiles,
                                      char* errorText, int32_t errorTextSize);
// Exported as "_vorskSendFiles@28".
int32_t VORSK_CALL vorskSendFiles(const char* formats, const char* const* paths, int32_t deleteFiles,
                                  int32_t noBrowser, const char* urlOverride, char* errorText, int32_t errorTextSize);
int32_t VORSK_CALL vorskClassDataSync(const char* schoolId, const char* classId, const char* fileExt,
                                      const char* mimeType);
int32_t VORSK_CALL vorskOpenGradebooks(void);

#ifdef __cplusplus
}
#endif
