// Page names computed by tests/tools/page_name_vectors.py with Python's hashlib.
#pragma once

#include <cstddef>

struct PageNameVector {
    const char* salt;
    const char* name;
    const char* id;
    const char* pageName;
};

extern const PageNameVector kPageNameVectors[];
extern const size_t kPageNameVectorCount;
