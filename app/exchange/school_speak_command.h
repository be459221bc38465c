// The parameters the SchoolSpeak upload tool is started with. Each value is one argument as
// the Windows rules split a command line (the Java runtime's among them): enclosed in double
// quotes, a double quote inside escaped and the backslashes before it or before the closing
// quote doubled, so that no value can end its argument early or add a switch. Plain code,
// built in both trees.
#pragma once

#include <string>

// Appends value to line as one quoted argument.
void AppendQuotedArgument(std::string* line, const char* value);

// -action "GradeUpload" -file "..." -app "Tallowbrook 6.3" [-username "..."] [-password "..."]
std::string BuildSchoolSpeakUploadParameters(const char* file, const char* userName,
                                             const char* password);

// -action "GradeFileSave" -file "..." -dontdeletefiles -dontopenbrowser -app "Tallowbrook 6.3"
// [-class "..."] [-username "..."] [-password "..."]
std::string BuildSchoolSpeakFileSaveParameters(const char* file, const char* classId,
                                               const char* userName, const char* password);
