// File > Export to SchoolSpeak and File > Save to SchoolSpeak: the grades file or the class
// file handed to SchoolSpeak's upload tool, "SchoolSpeakClient\UploadTool.jar" under the
// program's folder, started through the system's association for .jar files. The program
// does not wait for the tool (Windows tree only). The commands themselves are declared with
// the window's other exchange commands (exchange_services_win32.h).
#pragma once

#include <windows.h>

// The tool's path under the program's folder.
extern const char SCHOOL_SPEAK_TOOL[];

// The temporary grades file: the uploads' temporary file with the extension "xml".
int CreateSchoolSpeakTempFile(HWND window);

// Start the tool on gExportPath (the grades file) or on the class file.
void RunSchoolSpeakUpload(HWND window);
void RunSchoolSpeakFileSave(HWND window);
