// The checks of a point-of-interest file beyond its signature, size, version and
// map file: every triple, table, offset and count the readers use, so that no
// reader goes outside the mapped file and no decoding can run without end.
#pragma once

#include <cstddef>

#include "platform/base/types.h"

namespace quen {

// True when the header's triples lie in the file; every name list of the name
// pools ends inside its pool with texts of at least a language code; every icon
// lies in the icon data; the decoding tree, walked from an inner root, is a
// tree (no node reached twice) whose children lie inside it and whose leaves
// name tokens that end inside the token texts; and the category table and each
// entry's tables, grid rows, columns and points lie in the file and in their
// entry, sorted as the searches read them. `size` is at least the header's.
bool PoiStructureSound(const BYTE* file, size_t size);

}  // namespace quen
