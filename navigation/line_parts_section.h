// The line parts section of the graph file (graph_file_format.h): found at
// load, its check verified when the parts are first needed, and written by the
// map builder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "navigation/line_parts_analysis.h"

// A 64-bit check of `size` bytes (a multiple of 4): a multiply-and-rotate hash
// in four lanes, quick enough to run over a graph of millions of lines at its
// first use, and certain to change when any word does.
uint64_t LinePartsCheck(const uint8_t* bytes, size_t size);

// The section as it lies in the file.
struct LinePartsSection {
  const uint8_t* ways = nullptr;   // a byte per line
  const uint8_t* apart = nullptr;  // apartCount pairs of ints (line, piece)
  int32_t apartCount = 0;
  uint64_t check = 0;
  size_t begin = 0;  // where it starts in the file
};

// The section that ends at `end` of the file's bytes and starts no earlier than
// `after`, for `lineCount` lines; false when its lengths do not fit together
// (a damaged file).
bool FindLinePartsSection(const uint8_t* file, size_t after, size_t end, int lineCount, LinePartsSection& section);

// Appends the section of `parts` to a file whose line arrays start at
// `linesAt`, its length a multiple of 4.
void AppendLinePartsSection(std::vector<uint8_t>& file, size_t linesAt, const LineParts& parts);
