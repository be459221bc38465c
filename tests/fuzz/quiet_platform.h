// The machine a fuzz entry of the program's readers runs on: a clock that stands still, the
// month/day/year locale, message boxes answered OK without being shown, no error texts, and
// protected classes opened without a prompt, so that every input reads the same way each
// time and a reader is followed to the end of what it reads.
#pragma once

// Installs it once; each entry calls it first.
void UseQuietPlatform();
