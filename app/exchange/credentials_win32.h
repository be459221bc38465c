// The class's two passwords, kept out of the class file in the user's Windows credential
// store: the SMTP password and the password of the school services (the export settings'
// one), each a generic credential named after the class's unique id; the SMTP one also after
// the server it is for, with the user name it logs in, so that a class file naming another
// server never gets it. The class file's password fields stay in the format and are written
// as zeros; a password that a file written earlier still holds is moved into the store when
// the class is opened (Windows tree only).
#pragma once

#include <cstddef>
#include <cstdint>

// Keeps the SMTP password for the class id, bound to the server and the user name it logs
// in; an empty password removes the server's credential. The class's password kept before
// passwords were bound to a server is removed. False when the store refused it.
bool StoreEmailPassword(uint32_t classId, const char* server, const char* user,
                        const char* password);

// The password kept for the class id and the server, when it was kept for the user name (any
// user name for a null one), into password (size bytes with the terminator); false, with
// password empty, when there is none.
bool ReadEmailPassword(uint32_t classId, const char* server, const char* user, char* password,
                       size_t size);

// Removes the SMTP password kept for the class id and the server when it was kept for the
// user name; one kept for another user name stays. False when the store refused.
bool DeleteEmailPassword(uint32_t classId, const char* server, const char* user);

// The save of the open class: the SMTP passwords kept for its id and servers other than the
// one it now names and undoServer, the one its undo step can name again (null for none), are
// removed. Until then a server left behind keeps its password, for Undo and for the file
// that still names it.
void DeleteEmailPasswordsOfOtherServers(const char* undoServer);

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
// the class's server and user name, unless the store already keeps one for that server, and
// is cleared from the settings; the class is marked modified so that the next save writes
// the field as zeros. When the store refuses it the class keeps it as it was.
void MoveEmailPasswordToStore();

// Save As gives the class a new id: the password of its server goes with it.
void CopyEmailPassword(uint32_t fromClassId, uint32_t toClassId);

// The same for the password kept for the server and user name.
void CopyEmailPasswordOfLogin(uint32_t fromClassId, uint32_t toClassId, const char* server,
                              const char* user);

// The same for the school services' password (gExportSettings.password). Storing a password
// gives the class a unique id when it has none, and marks the class modified so that the file
// holds that id.
bool StoreServicePassword(const char* password);
void GetClassServicePassword(char* password, size_t size);
void MoveServicePasswordToStore();
void CopyServicePassword(uint32_t fromClassId, uint32_t toClassId);

// Overwrites a buffer that held a password, in a way the compiler keeps.
void ErasePassword(void* buffer, size_t size);
