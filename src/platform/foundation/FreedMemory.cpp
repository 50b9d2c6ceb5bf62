#include "platform/foundation/FreedMemory.h"

#include <malloc.h>

namespace platform {

void settleFreedMemory() {
  // Sorts the blocks set aside and hands whole free pages back; with only a
  // slice's frees waiting, a fraction of a millisecond.
  ::malloc_trim(0);
}

}  // namespace platform
