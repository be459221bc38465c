// The class's two passwords, kept out of the class file in the user's Windows credential
// store: the SMTP password and the password of the school services (the export settings'
// one), each a generic credential named after the class's unique id; the SMTP one also after
// the login it is for, the server and the user name, so that a class file naming another
// server never gets it and each user name keeps its own. The class file's password fields
// stay in the format and are written as zeros; a password that a file written earlier still
// holds is moved into the store when the class is opened (Windows tree only).
#pragma once

#include <cstddef>
#include <cstdint>

#include "app/model/class_tables.h"

// Keeps the SMTP password for the class id and the login, the server and the user name; an
// empty password removes the login's credential. The class's password kept before passwords
// were bound to a server is removed, and so is the login's kept before they were kept per
// login. False when the store refused it.
bool StoreEmailPassword(uint32_t classId, const char* server, const char* user,
                        const char* password);

// The password kept for the class id and the login, also one kept for the server and the
// user name before passwords were kept per login, into password (size bytes with the
// terminator); false, with password empty, when there is none.
bool ReadEmailPassword(uint32_t classId, const char* server, const char* user, char* password,
                       size_t size);

// Removes the SMTP password kept for the class id and the login; other user names of the
// server keep theirs. False when the store refused.
bool DeleteEmailPassword(uint32_t classId, const char* server, const char* user);

// The save of the open class: the SMTP passwords kept for its id and logins other than the
// one it now names and the one its undo step can name again (undone; null for none) are
// removed. Until then a login left behind, another server or another user name, keeps its
// password, for Undo and for the file that still names it.
void DeleteEmailPasswordsOfOtherLogins(const EmailSettings* undone);

// Two logins are one: the same server, told apart without regard to case as the store does,
// and the same user name.
bool IsSameEmailLogin(const char* server, const char* user, const char* otherServer,
                      const char* otherUser);

// The open class's password for the server and user name: the one in the store, else one the
// class still holds, because the store refused it when the class was opened, when they are
// the class's own. False, with password empty, when there is none: a password kept for
// another server or user name, or before passwords were bound to a server, is never given.
bool GetEmailPasswordOfLogin(const char* server, const char* user, char* password, size_t size);

// The same for the server and user name the class names.
bool GetClassEmailPassword(char* password, size_t size);

// The opening of a class: a password found in the class's settings goes into the store for
// the class's server and user name, unless the store already keeps one for that login, and
// is cleared from the settings; the class is marked modified so that the next save writes
// the field as zeros. When the store refuses it the class keeps it as it was.
void MoveEmailPasswordToStore();

// A class given a new id (by Save As, or by HotSync when another file holds its id) keeps
// its passwords under it: the SMTP password of the login it names and of the login its undo
// step can name again (undone; null for none), and the school services' password.
void CopyClassPasswords(uint32_t fromClassId, uint32_t toClassId, const EmailSettings* undone);

// The same for the school services' password (gExportSettings.password). Storing a password
// gives the class a unique id when it has none, and marks the class modified so that the file
// holds that id.
bool StoreServicePassword(const char* password);
void GetClassServicePassword(char* password, size_t size);
void MoveServicePasswordToStore();

// Overwrites a buffer that held a password, in a way the compiler keeps.
void ErasePassword(void* buffer, size_t size);
