// The class's two passwords, kept out of the class file in the user's Windows credential
// store: the SMTP password and the password of the school services (the export settings'
// one), each a generic credential per class named after the class's unique id. The class
// file's password fields stay in the format and are written as zeros; a password that a
// file written earlier still holds is moved into the store when the class is opened
// (Windows tree only).
#pragma once

#include <cstddef>
#include <cstdint>

// Keeps the password for the class id; an empty password removes the credential. False when
// the store refused it.
bool StoreEmailPassword(uint32_t classId, const char* password);

// The password kept for the class id into password (size bytes with the terminator); false,
// with password empty, when there is none.
bool ReadEmailPassword(uint32_t classId, char* password, size_t size);

// The open class's password: the one in the store, else one the class still holds because
// the store refused it when the class was opened.
void GetClassEmailPassword(char* password, size_t size);

// The opening of a class: a password found in the class's settings goes into the store and
// is cleared from the settings, and the class is marked modified so that the next save
// writes the field as zeros. When the store refuses it the class keeps it as it was.
void MoveEmailPasswordToStore();

// Save As gives the class a new id: the password goes with it.
void CopyEmailPassword(uint32_t fromClassId, uint32_t toClassId);

// The same for the school services' password (gExportSettings.password). Storing gives the
// class a unique id when it has none.
bool StoreServicePassword(const char* password);
void GetClassServicePassword(char* password, size_t size);
void MoveServicePasswordToStore();
void CopyServicePassword(uint32_t fromClassId, uint32_t toClassId);

// Overwrites a buffer that held a password, in a way the compiler keeps.
void ErasePassword(void* buffer, size_t size);
