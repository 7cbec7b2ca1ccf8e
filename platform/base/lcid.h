// Locale identifiers: the module knows only the two defaults, which the date
// functions and the dispatch calls both take.
#pragma once

#include "platform/base/types.h"

typedef DWORD LCID;
constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;
constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
