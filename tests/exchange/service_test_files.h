// What the tests of the service exports through the real window share: the build's paths
// written the system's way, files read back whole, and a fixture class opened as a teacher
// opens it.
#pragma once

#include <windows.h>

#include <string>

// The path with each '/' turned into '\' (the build gives its folders with '/').
std::string Backslashed(std::string path);

// The file's bytes; empty when it cannot be read.
std::string ReadFileBytes(const std::string& path);

// Replaces the file's contents.
void WriteFileBytes(const std::string& path, const std::string& bytes);

bool Exists(const std::string& path);

// The short (8.3) form of an existing path, or the path itself when the system has none.
// Commands the shell starts for a test keep within Wine's limit on a command line this way,
// however long the clone's folder is.
std::string ShortPathName(const std::string& path);

// NAME's value in peersDir's peers.txt; "0", and the test fails, when the peers did not
// start.
std::string PeerFact(const std::string& peersDir, const std::string& name);

// The message boxes of an export whose file could not be written: the warning of students
// without an ID, then the one error of the write.
void ExpectIdWarningThenWriteError();

// Copies the class file at source to copy and opens the copy through File > Open in the
// window; the message boxes asked so far are forgotten.
void OpenClassCopy(HWND window, const std::string& source, const std::string& copy);

// A path of the running program too long for the system's paths, for the platform to give
// (FakePlatform::programPath): the program's folder cannot be known.
std::string ProgramPathTooLong();

// The message a command shows when the program's folder cannot be known: the system's own
// text for a path too long.
std::string PathTooLongText();
