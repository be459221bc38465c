/*
 * Holds the open class's file title and the first folder its dialogs open in. It also builds the
 * strings around them: the file name taken from a path, an extension test that ignores case, and
 * the path taken from a command line. The remaining builders make the window title, the
 * not-a-class message and the save prompt. Each builder writes into the caller's buffer of the
 * given size through the bounded copy and append helpers.
 */
#include "app/model/document_names.h"

#include <cstring>

#include "app/model/text_utils.h"

char gClassFileTitle[256];
const char UNTITLED_FILE_TITLE[] = "Untitled.tbk";
char gDocumentsFolder[260];

const char* FileNameOfPath(const char* path)
{
    const char* name = path;
    // Each separator moves the start past it, so the last one wins: C:\Class\Math 3.tbk gives Math
    // 3.tbk, and C:x.tbk gives x.tbk. A path with no separator is returned whole.
    for (const char* p = path; *p != 0; p++) {
        if (*p == '\\' || *p == '/' || *p == ':')
            name = p + 1;
    }
    return name;
}

bool HasFileExtension(const char* path, const char* extension)
{
    size_t length = strlen(path);
    size_t extensionLength = strlen(extension);
    if (length < extensionLength)
        return false;
    // Only a tail as long as the extension is compared, so "MATH 3.TBK" matches ".tbk".
    const char* tail = path + length - extensionLength;
    for (size_t i = 0; i < extensionLength; i++) {
        if (ToLowerChar(static_cast<unsigned char>(tail[i])) !=
            ToLowerChar(static_cast<unsigned char>(extension[i])))
            return false;
    }
    return true;
}

bool CopyCommandLinePath(const char* commandLine, char* path, size_t size)
{
    if (size == 0)
        return false;
    size_t length = 0;
    for (const char* c = commandLine; *c != 0; c++) {
        if (*c == '"')
            continue;
        // length + 1 keeps a byte for the terminator. A line that does not fit leaves path empty
        // rather than cut short.
        if (length + 1 >= size) {
            path[0] = 0;
            return false;
        }
        path[length++] = *c;
    }
    path[length] = 0;
    // Blanks around the path are no part of it: a file name cannot end in one.
    while (length > 0 && path[length - 1] == ' ')
        path[--length] = 0;
    size_t start = 0;
    while (path[start] == ' ')
        start++;
    // The move carries the terminator too. Once the quotes are dropped and the trailing blanks are
    // cut, "  a.tbk " becomes "a.tbk".
    memmove(path, path + start, length - start + 1);
    return true;
}

void MakeWindowTitle(const char* fileTitle, char* title, size_t size)
{
    CopyStringSafe(title, size, fileTitle);
    StripClassExtension(title);
    AppendStringSafe(title, size, " - Tallowbrook");
}

void MakeNotAClassMessage(const char* fileName, char* text, size_t size)
{
    if (fileName[0] != 0) {
        CopyStringSafe(text, size, "The file '");
        AppendStringSafe(text, size, fileName);
        AppendStringSafe(text, size, "' is not a Tallowbrook class. You must use the appropriate ");
    } else {
        CopyStringSafe(text, size,
                       "This file is not a Tallowbrook class. You must use the appropriate ");
    }
    AppendStringSafe(text, size, "application to open it. For example, .pdf files must be opened ");
    AppendStringSafe(text, size, "using Adobe Acrobat Reader.");
}

void MakeSavePromptText(const char* fileTitle, char* text, size_t size)
{
    CopyStringSafe(text, size, "\"");
    AppendStringSafe(text, size, fileTitle);
    AppendStringSafe(text, size, "\" has been changed. Do you want to save your changes?");
}
