// The headers nearly every test source reads, compiled once per tree and read by every test
// program's sources before their own includes: reading GoogleTest and these standard headers
// was about half of each test source's compile.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>
