// Range searches over tables sorted by their first byte: the row tables of road
// blocks and area block indexes, the X-index entries of one row, the column
// tables of area block indexes, and the grid tables of point-of-interest files.
#pragma once

#include <cstdint>

// When some entries of [first, last] have a key byte within [low, high]: true
// with the first and the last of them. False when none does, when high < low or
// when last < first.
bool FindKeyRange(const void* table, int32_t entrySize, int32_t first, int32_t last, uint8_t low, uint8_t high,
                  int32_t& outFirst, int32_t& outLast);
bool FindRowRange(const void* table, int32_t first, int32_t last, uint8_t low, uint8_t high, int32_t& outFirst,
                  int32_t& outLast);  // 4-byte entries
bool FindColumnRange(const void* table, int32_t first, int32_t last, uint8_t low, uint8_t high, int32_t& outFirst,
                     int32_t& outLast);  // 10-byte X-index entries
bool FindAreaColumnRange(const void* table, int32_t first, int32_t last, uint8_t low, uint8_t high, int32_t& outFirst,
                         int32_t& outLast);  // 8-byte column entries
