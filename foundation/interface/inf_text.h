// What the two interface files ("QuenloMSG.Inf" and "Quenlo.Inf") share: the
// whole file read into memory, a block found by its marker, and the block's
// lines converted from the system's code page and trimmed.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/types.h"

// Reads the rest of an open file. False when its size cannot be had; a short
// read keeps what was read.
bool ReadInfFileBytes(HANDLE file, std::vector<char>& bytes);

// The text after the first `marker` up to the next "{:" or the end; false when
// the marker is missing.
bool FindInfBlock(std::string_view file, std::string_view marker, std::string_view& block);

// The text without white space at both ends.
std::u16string TrimInfText(std::u16string_view text);

// Calls `line` for every line of the block (lines end with CR LF; a lone CR or
// LF stays in the line), converted and trimmed of white space at both ends.
// Lines of 0 or 1 characters, comments ("//") and lines of `maxChars` or more
// bytes (too long for the file's conversion buffer) are skipped.
void ForEachInfLine(std::string_view block, size_t maxChars, const std::function<void(std::u16string&)>& line);
