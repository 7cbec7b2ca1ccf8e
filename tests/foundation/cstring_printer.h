// Shows CString values as text in test failures.
#pragma once

#include <ostream>

#include "platform/base/cstring.h"

inline void PrintTo(const CString& s, std::ostream* os) { *os << '"' << s.ToUtf8() << '"'; }
