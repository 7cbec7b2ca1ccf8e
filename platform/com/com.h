// The component-object runtime for hosts and modules: result codes, GUIDs, the
// interfaces, type information, BSTR, VARIANT, SAFEARRAY and the client
// functions. One copy lives in the platform library, so every module and host
// shares its allocator.
#pragma once

#include "platform/com/bstr.h"
#include "platform/com/guid.h"
#include "platform/com/hresult.h"
#include "platform/com/interfaces.h"
#include "platform/com/marshal.h"
#include "platform/com/runtime.h"
#include "platform/com/safearray.h"
#include "platform/com/typeinfo.h"
#include "platform/com/variant.h"
