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

// Keeps an SMTP password for the class as the program kept it before passwords were kept per
// login: named after the class id and the server, with the user name beside it.
void StoreServerBoundEmailPassword(uint32_t classId, const char* server, const char* user,
                                   const char* password);

// The name of the credential that keeps the SMTP password of the class id and the login:
// the user name in hexadecimal after the server.
std::string EmailCredentialName(uint32_t classId, const char* server, const char* user);

// The SMTP credentials kept for the class id and the server, in either form, each as
// "user / password", in order of the user names and joined by "; "; "<none>".
std::string KeptEmailLogin(uint32_t classId, const char* server);

// The names of the program's credentials in the store.
std::vector<std::string> ProgramCredentialNames();
