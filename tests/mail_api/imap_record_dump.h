// One readable line of everything an IMAP response record holds, read as a caller reads
// it: every word the record's kind gives meaning to, every text, and every handle through
// its object (string lists by their strings, sequence sets by their text form).
#pragma once

#include "mail/api/quelto_imap.h"

#include <string>

std::string DumpImapRecord(const QuelImapResponseRecord& record);
// UTF-8 of a record text; "null" for none.
std::string RecordTextUtf8(const QuelWChar* text);
