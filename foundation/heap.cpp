#include "foundation/heap.h"

#include <malloc.h>

void CompactHeapMemory() { malloc_trim(0); }
