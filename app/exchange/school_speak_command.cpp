/*
 * Builds the command lines that start the SchoolSpeak tool for an upload or a file save. Each line
 * opens with the quoted action, and AppendSwitch adds each switch name followed by its value
 * quoted through AppendQuotedArgument. Optional switches are skipped when their value is empty.
 */
#include "app/exchange/school_speak_command.h"

namespace {

const char APP_NAME[] = "Tallowbrook 6.3";

void AppendSwitch(std::string* line, const char* name, const char* value)
{
    line->append(" ");
    line->append(name);
    line->append(" ");
    AppendQuotedArgument(line, value);
}

// Switches whose value may be left empty are left out with it.
void AppendOptionalSwitch(std::string* line, const char* name, const char* value)
{
    if (value[0] != 0)
        AppendSwitch(line, name, value);
}

}  // namespace

void AppendQuotedArgument(std::string* line, const char* value)
{
    line->push_back('"');
    // Backslashes are counted, not written, until the next character shows whether they come
    // before a quote.
    size_t backslashes = 0;
    for (const char* c = value; *c != 0; c++) {
        if (*c == '\\') {
            backslashes++;
            continue;
        }
        if (*c == '"') {
            // For a\"b, the one pending backslash becomes three and then the quote follows, giving
            // a\\\"b.
            line->append(backslashes * 2 + 1, '\\');
        } else {
            line->append(backslashes, '\\');
        }
        backslashes = 0;
        line->push_back(*c);
    }
    // For a value ending in C:\dir\, the trailing backslash is doubled so the closing quote is not
    // escaped.
    line->append(backslashes * 2, '\\');
    line->push_back('"');
}

std::string BuildSchoolSpeakUploadParameters(const char* file, const char* userName,
                                             const char* password)
{
    std::string line = "-action ";
    AppendQuotedArgument(&line, "GradeUpload");
    AppendSwitch(&line, "-file", file);
    AppendSwitch(&line, "-app", APP_NAME);
    AppendOptionalSwitch(&line, "-username", userName);
    AppendOptionalSwitch(&line, "-password", password);
    return line;
}

std::string BuildSchoolSpeakFileSaveParameters(const char* file, const char* classId,
                                               const char* userName, const char* password)
{
    std::string line = "-action ";
    AppendQuotedArgument(&line, "GradeFileSave");
    AppendSwitch(&line, "-file", file);
    // These flags take no value, so they are appended unquoted.
    line.append(" -dontdeletefiles -dontopenbrowser");
    AppendSwitch(&line, "-app", APP_NAME);
    AppendOptionalSwitch(&line, "-class", classId);
    AppendOptionalSwitch(&line, "-username", userName);
    AppendOptionalSwitch(&line, "-password", password);
    return line;
}
