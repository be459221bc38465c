// The names and texts of the open document: the file name shown in the title bar and in the
// save prompt, the path named on the command line, and the extension tests of the openers.
// Plain code, built in both trees; the commands themselves are in app/ui/document.h.
#pragma once

#include <cstddef>

// The open class's file name with its extension: "untitled" at start, "Untitled.tbk" for a
// new class; the title bar, the save and password prompts and the exports' default names
// show it.
extern char gClassFileTitle[256];
// The file name of a new class, and of one whose file the tables no longer hold.
extern const char UNTITLED_FILE_TITLE[];

// First folder of the class and export dialogs: the user's documents folder, emptied once a
// class has been opened or saved, or an export saved, through a dialog, so that later
// dialogs start where the system left.
extern char gDocumentsFolder[260];

// The name with its extension behind the last folder separator of a path.
const char* FileNameOfPath(const char* path);

// Whether the last four characters of a path are the extension given with its point
// (".tbk"), compared without regard to case.
bool HasFileExtension(const char* path, const char* extension);

// The path named on the command line: the text without any double-quote characters and
// without blanks around it. False, with path emptied, when it does not fit size bytes.
bool CopyCommandLinePath(const char* commandLine, char* path, size_t size);

// "Math 3 - Tallowbrook" for the file name "Math 3.tbk": the name without the class
// extension, then " - Tallowbrook".
void MakeWindowTitle(const char* fileTitle, char* title, size_t size);

// The message shown for a dropped or named file that is no class; an empty name gives the
// text that speaks of "This file".
void MakeNotAClassMessage(const char* fileName, char* text, size_t size);

// The save prompt: the file name between double quotes, then " has been changed. Do you want
// to save your changes?"
void MakeSavePromptText(const char* fileTitle, char* text, size_t size);
