// A shared library built without RTTI (-fno-rtti), as the web view's script engine is, for the
// test of the sanitizer build in tests/gui/no_rtti_library_test.cpp.
#pragma once

namespace no_rtti {

// Makes a shared object, keeps a weak reference to it and lets go of the last owner, all inside
// the library: the release takes the standard library's out-of-line path for a control block
// that weak references still hold, which the dynamic linker may bind to the program's own copy.
// True when the weak reference then sees the object gone.
bool LetGoWithAWeakReferenceLeft();

}  // namespace no_rtti
