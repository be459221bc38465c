// The text of an IMAP FETCH's data items and of a SEARCH's criteria (RFC 3501 sections
// 6.4.4 and 6.4.5), built from the caller's records. Every function appends to `text`;
// the results are 0 or QUEL_ERR_INVALID_ARGUMENT (or a sequence set's result), and on
// failure the top-level builders append nothing.
#pragma once

#include "mail/api/quelto.h"

#include <string>

// Search keys nest (NOT, OR, groups) at most this deep.
const int kMaxSearchKeyDepth = 64;

// " ALL", " FULL", " FAST", the caller's raw text after a blank, or the item list in
// parentheses.
int BuildFetchItemsText(const ImapFetchItems* items, std::string& text);
int AppendFetchItemList(unsigned int count, const ImapFetchItem* items, std::string& text);

// The criteria of a search record of form 1; every key begins with a blank.
int BuildSearchText(const QuelImapSearchRecord* search, std::string& text);
int BuildSearchCriteriaText(unsigned int count, const ImapSearchCriterion* keys, std::string& text);

// The us-ascii text as a quoted string, or as a synchronizing literal when it holds CR or
// LF; false for a text that is null, not us-ascii, or empty without IMAP_TEXT_MAY_BE_EMPTY.
bool AppendSearchString(const QuelWChar* value, std::string& text, int flags);
// "{n}" CR LF and the bytes.
void AppendSearchLiteral(const std::string& bytes, std::string& text);
