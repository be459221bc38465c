// Files on disk as the Windows tests of the service exports read and write them, and the
// facts (ports, folders, accounts) of the peers they talk to.
#pragma once

#include <string>

// A path as the test gets it (Z: and slashes) with backslashes.
std::string Backslashed(std::string path);
std::string ReadFileBytes(const std::string& path);
// Replaces the file's contents.
void WriteFileBytes(const std::string& path, const std::string& bytes);
bool Exists(const std::string& path);
// NAME's value in peersDir's peers.txt; "0", and the test fails, when the peers did not
// start.
std::string PeerFact(const std::string& peersDir, const std::string& name);
