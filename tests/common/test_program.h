// The start of every test program that runs against the model's scripted platform: one
// FakePlatform for the whole run (TestPlatform() of tests/model/fake_platform.h), installed in
// place of the process's own, which StartupPlatform() keeps for the tests of the real one.
// A program links test_program.cpp and calls InitTestProgram first in its main.
#pragma once

// Takes GoogleTest's arguments, then installs the scripted platform, reset.
void InitTestProgram(int* argc, char** argv);
