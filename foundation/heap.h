// Heap relief after large frees (route search, map buffers, labels, address search).
#pragma once

// The handheld's allocator needed rounds of allocations to give memory back;
// here it only asks the C library to return free pages to the system, when
// enough was freed since it last did for the walk over the heap to pay.
void CompactHeapMemory();
