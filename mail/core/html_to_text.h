// The reduction of an HTML body to plain UTF-16 text: tags, declarations and comments are
// dropped, character entities are decoded, the rest is converted through the body's set.
#pragma once

#include "mail/core/buffers.h"
#include "mail/core/character_set.h"

#include <cstddef>

// Appends the text of the HTML.
void HtmlToText(const char* html, std::size_t length, const CS::CharacterSet* set, mbyte_string& output);
// Reads one entity; the position is just after its "&" and moves past the entity and a
// following ";". A name must match one of the table (lt, gt, amp, quot and the HTML 4.01
// names of U+00A0 to U+00FF) exactly; "#" and decimal digits give the unit of that number
// (its low 16 bits). Anything else gives "&" and leaves the position where it was, so the
// text after the "&" is read again as text.
char16_t DecodeHtmlEntity(const char*& position, const char* end);
