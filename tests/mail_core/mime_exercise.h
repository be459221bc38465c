// Every question a caller may ask of a message and of each of its parts (an attached
// message is read as a message of its own, three deep), for the tests and the fuzz entry
// that put awkward messages through the reader and the writer.
#pragma once

#include "mail/core/message.h"

#include <string>

// Returns the message written out as stored; `sizesAgree` tells whether the size each
// message (the attached ones too) announced is that of the form written for transport.
std::string ExerciseMessage(QLMessage& message, bool& sizesAgree);
