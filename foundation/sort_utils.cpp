#include "foundation/sort_utils.h"

#include <utility>

void QuickSortInts(int32_t* array, int first, int last) {
  // Recurse into the left part, loop on the right one.
  while (first < last) {
    const int32_t pivot = array[first + (last - first) / 2];
    int i = first, j = last;
    while (i <= j) {
      while (array[i] < pivot) ++i;
      while (array[j] > pivot) --j;
      if (i <= j) {
        std::swap(array[i], array[j]);
        ++i;
        --j;
      }
    }
    if (first < j) QuickSortInts(array, first, j);
    first = i;
  }
}

int BinarySearchAnyOrder(const void* key, const void* base, size_t count, size_t size, ElementComparator compare) {
  if (count == 0 || !base || !compare) return -1;
  const auto* bytes = static_cast<const unsigned char*>(base);
  auto element = [&](size_t i) { return bytes + i * size; };
  const bool ascending = compare(element(0), element(count - 1)) < 0;
  long low = 0, high = static_cast<long>(count) - 1;
  while (low <= high) {
    const long middle = low + (high - low) / 2;
    const int c = compare(element(static_cast<size_t>(middle)), key);
    if (c == 0) return static_cast<int>(middle);
    if ((c < 0) == ascending) {
      low = middle + 1;
    } else {
      high = middle - 1;
    }
  }
  return -1;
}
