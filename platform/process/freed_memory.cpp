#include "freed_memory.h"

#include <malloc.h>

namespace process {

void returnFreedMemory() {
    // Every arena, the pages inside the heap as well as its top.
    ::malloc_trim(0);
}

} // namespace process
