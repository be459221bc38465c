// What the tests of the portal upload share, in the library's tests and in the program's:
// the facts of the peers they started, and the browser recorder (browser_recorder.c) standing
// in for the prefix's browser, so that no real browser starts.
#pragma once

#include <string>

// The value of NAME in the peers.txt of the folder the peers were started in; throws when
// it is missing (the peers did not start).
std::string UploadPeerFact(const std::string& peersFolder, const std::string& name);

// Registers the recorder as the browser of http and https addresses: it appends each address
// it is asked to open to the log.
void RegisterBrowserRecorder(const std::string& recorder, const std::string& log);

// What the recorder logged, one address a line; waits a while for it, as the shell starts
// the recorder and returns. Empty when nothing was opened.
std::string RecordedBrowsing(const std::string& log);
