// Names of the students' pages in an exported web site, and the file-name form of a text.
//
// A student's page is named by a SHA-256 digest, so that only somebody who knows the
// student's name and ID code finds it, and two students never share a page by accident.
// The site's login page computes the same name in its script from what the student types;
// both sides must follow this form to the byte:
//   1. Name key: the characters of the name that are ASCII letters, blanks, commas, hyphens
//      or periods, in order; every other character is left out (so "O'Brien" is "OBrien").
//      ID key: the same over the ID code, with ASCII digits kept as well. Case is kept.
//   2. Hash input: salt, ":", name key, ":", ID key; the salt is the export's 32 lower-case
//      hex digits (16 random bytes drawn for each export). All of it is ASCII, so its UTF-8
//      and its code-page bytes are the same.
//   3. Page name: the 64 lower-case hex digits of SHA-256 over the input, then ".html".
//      The digest is the system's (through the export platform); when it fails, the export
//      stops with the system's error rather than leave the student out or name the page
//      some other way.
// A student whose ID key is empty gets no page. Example: salt
// "000102030405060708090a0b0c0d0e0f", name "Smith, Anna", ID "1001" hash the 49 bytes
// "000102030405060708090a0b0c0d0e0f:Smith, Anna:1001", which gives the page
// "c66294d387997325aec238365f78e5539356af5877489a62c61a92fa9479e300.html".
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "app/model/platform.h"

const size_t PAGE_SALT_BYTES = 16;
const size_t PAGE_SALT_SIZE = 2 * PAGE_SALT_BYTES + 1;  // hex digits and terminator
const size_t STUDENT_PAGE_NAME_SIZE = 64 + 5 + 1;       // hex digits, ".html", 0

// The salt of the web-site export being written; empty until one is drawn.
extern char gStudentPageSalt[PAGE_SALT_SIZE];

// Draws a new salt from the system's random source into gStudentPageSalt. 0 done; 1 when
// the system gave no random bytes (the message is shown, the salt left empty).
int NewStudentPageSalt(OwnerWindow window);

// The page file name of a student into out (STUDENT_PAGE_NAME_SIZE bytes at least), or out
// empty when the salt or the ID key is empty (such a student gets no page). 0 done; 1 when
// the system's hash failed (shown by ShowExportError, out empty).
int MakeStudentPageName(OwnerWindow window, const char* salt, const char* name, const char* id,
                        char* out, size_t size);

// Whether an ID code holds a character that takes part in a page name; a student whose ID
// holds none gets no page.
bool HasPageKey(const char* id);

// What a student's page name hashes behind the salt: the name key, ":" and the ID key; empty
// when the ID key is empty (no page). Two students of one key share a page under any salt,
// and only they do, so clashes are found before a salt is known.
std::string StudentPageKey(const char* name, const char* id);

// Looks for two keys (StudentPageKey) that are one and not empty: their indexes in *first
// and *second (first below second), or -1 in both when there are none.
void FindSharedPageKey(const std::vector<std::string>& keys, int* first, int* second);

// Looks for two used student slots whose pages would have the same name; the export is
// refused when there are. The two slots in *first and *second (first below second), or -1
// in both when none share a name.
void FindStudentPageNameClash(int* first, int* second);

// Turns text into file-name form in place: every byte that is not an ASCII letter or digit
// becomes "-", upper-case letters become lower case; the length stays.
void MakeFileName(char* text);

extern const char NO_RANDOM_SOURCE_MESSAGE[];
