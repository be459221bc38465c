// IMAP response texts and the records they give (as DumpImapRecord writes them): the
// table of the parser's tests and the corpus of its fuzz target.
#pragma once

#include <string>
#include <vector>

struct ImapResponseCase {
    const char* tag;  // the command's tag
    std::string text; // as the reader keeps it: literals as "{n}" CR LF and the bytes
    std::string dump;
};

const std::vector<ImapResponseCase>& ImapResponseCases();
