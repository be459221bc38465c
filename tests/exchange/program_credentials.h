// The credentials the program keeps in the test prefix's store, removed between tests.
#pragma once

// Removes every credential the program keeps in the store.
void DeleteProgramCredentials();
