#include "no_rtti/no_rtti_library.h"

#include <memory>

namespace no_rtti {

namespace {

struct Held {
  int value = 1;
};

}  // namespace

bool LetGoWithAWeakReferenceLeft() {
  auto owner = std::make_shared<Held>();
  const std::weak_ptr<Held> watcher = owner;
  owner.reset();
  return watcher.expired();
}

}  // namespace no_rtti
