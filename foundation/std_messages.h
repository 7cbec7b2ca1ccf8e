// The interface message file "QuenloMSG.Inf": every visible text of the system,
// looked up by its key ("IDS_APPLICATIONNAME" and the like).
//
// File format (8-bit text in the system's code page): everything before the
// marker "{:Standard Messages:}" is ignored; the block ends at the next "{:" or
// at the end of the file. Lines are separated by CR LF (a lone CR or LF stays in
// the line) and trimmed; lines of 0 or 1 characters and lines starting with "//"
// are skipped. Every other line is KEY="text": the key is everything before the
// first "=", the text runs from the second character after it to the line's
// last character but one (the quotes are removed by position).
#pragma once

#include <cstddef>

#include "platform/base/cstring.h"
#include "platform/base/types.h"

// The first part of every record of the interface tables: its key as written
// in the file. The tables are arrays of InfRecord pointers.
struct InfRecord {
  CString key;
};

struct StdMessage : InfRecord {
  CString text;
};

// At most this many entries are loaded; the rest of the file is ignored.
constexpr int kMaxStdMessages = 2048;

// Loads the message table from interface folder + "\QuenloMSG.Inf". On a
// missing file, a missing block or no memory: a message box, all interface
// resources freed (FreeInterfaceData), and error 33 "Bad file data..." reported.
void LoadInterfaceStrings();
// Parses the file's bytes into the table (replacing it); false when the block
// marker is missing. LoadInterfaceStrings reads the file and calls this.
bool ParseInterfaceStrings(const char* bytes, size_t size);
// Frees the table; texts handed out before become invalid.
void FreeInterfaceStrings();

// The text of the key, upper-cased before the lookup. An unknown key is
// reported once (error 33, "Unknown Standard Msg code is found: " + KEY) and
// gives the visible placeholder "[KEY]"; after a failed interface load it is
// not reported again. The pointer stays valid until the
// table is freed or loaded again.
const WCHAR* GetStdMsgParms(const WCHAR* key);

// Compares two table elements (each an InfRecord pointer; a search key is
// passed shaped the same way) by their keys, code unit by code unit,
// case-sensitively. The sort and the binary search of every interface table.
int CompareInfKeys(const void* a, const void* b);

// The number of loaded entries.
int StdMessageCount();
