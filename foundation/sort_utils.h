// Sorting and searching helpers shared by the map engine and the interface tables.
#pragma once

#include <cstddef>
#include <cstdint>

// Sorts array[first..last] ascending in place (a quicksort with the middle
// element as pivot). Nothing happens when last <= first.
void QuickSortInts(int32_t* array, int first, int last);

// Compares an array element with the key: negative, zero or positive like a
// string comparison of the element against the key.
typedef int (*ElementComparator)(const void* element, const void* key);

// Binary search in an array sorted either ascending or descending (the order is
// read from its first and last elements). Returns the index of a matching
// element or -1; an empty array never calls the comparator.
int BinarySearchAnyOrder(const void* key, const void* base, size_t count, size_t size, ElementComparator compare);
