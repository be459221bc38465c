// What the library sets up once, on the first call of any export: Winsock in the Windows
// tree (the library never calls its clean-up), nothing in the host tree.
#pragma once

void StartLibrary();
