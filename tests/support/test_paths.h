// Where this build's program and the test fixtures lie. The build writes the two names into one
// generated source of its own folder (test_paths.cpp.in), so that no other test object carries an
// absolute path of the clone or build folder and the compiler cache serves every clone alike.
#pragma once

// The program file the end-to-end tests run (this build's `ai`).
const char* TestProgramFile();
// tests/fixtures of the source tree.
const char* FixturesFolder();
