// The credentials the program keeps in the test prefix's store, removed between tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Removes every credential the program keeps in the store.
void DeleteProgramCredentials();

// Keeps an SMTP password for the class as the program kept it before passwords were bound
// to a server: named after the class id alone, with no user name.
void StoreUntiedEmailPassword(uint32_t classId, const char* password);

// The SMTP credential kept for the class id and the server, as "user / password"; "<none>".
std::string KeptEmailLogin(uint32_t classId, const char* server);

// The names of the program's credentials in the store.
std::vector<std::string> ProgramCredentialNames();
