// Every question a caller may ask of a message and of each of its parts (an attached
// message is read as a message of its own, three deep), for the tests and the fuzz entry
// that put awkward messages through the reader and the writer.
#pragma once

#include "mail/core/message.h"

#include <string>

// Returns the message written out as stored; `sizesAgree` tells whether the size each
// message (the attached ones too) announced is that of the form written for transport.
std::string ExerciseMessage(QLMessage& message, bool& sizesAgree);

// A message read from bytes and written out as stored, then what was written read and
// written again: the second writing must be the first.
struct Rewrites {
    bool read = false;       // the bytes read as a message
    bool sizesAgree = true;  // every message sent as many bytes as it announced
    std::string first;
    std::string second;      // empty when the first writing does not read as a message
};
Rewrites RewriteTwice(const std::string& bytes);
