// Validation of a freshly mapped map/tab pair, run by the open before anything
// in the files is used.
#pragma once

#include <cstddef>

#include "platform/base/cstring.h"
#include "platform/base/types.h"

namespace quen {

// The tests run in order; the first that fails gives its message (shown by the
// caller with the caption "MapOpen Error:") and false. `mapPath` and `tabPath`
// are the paths as the caller gave them.
bool ValidateMapPair(const BYTE* map, size_t mapSize, const BYTE* tab, size_t tabSize, const CString& mapPath,
                     const CString& tabPath, CString& message);

}  // namespace quen
