// The GUI program loads libraries built without RTTI: the web view's script engine is one. Such a
// library lets go of its shared objects through the program's own copy of the standard library's
// shared-pointer code (the dynamic linker binds the library's calls to the program's copy). In
// the sanitizer build that copy checked the dynamic type of the control block, found no type
// information in the library's object and stopped the program: the script engine did so when it
// ended a page's script machine, in whichever test was pumping events at that moment.
#include <gtest/gtest.h>

#include "no_rtti/no_rtti_library.h"

namespace {

TEST(NoRttiLibrary, LetsGoOfASharedObjectThatAWeakReferenceStillWatches) {
  EXPECT_TRUE(no_rtti::LetGoWithAWeakReferenceLeft());
}

}  // namespace
