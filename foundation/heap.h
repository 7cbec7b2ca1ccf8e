// Heap relief after large frees (route search, map buffers, labels, address search).
#pragma once

// The handheld's allocator needed rounds of allocations to give memory back;
// here it only asks the C library to return free pages to the system.
void CompactHeapMemory();
