// The dispatch table of IQuen: each method's name, dispatch id (its position),
// parameters with their names and the result argument. Calls by name go
// through it to the vtable methods, and the type library states IQuen from it,
// so the two cannot disagree.
#pragma once

#include "platform/com/dispatch.h"

const quen::com::DispatchTable& IQuenDispatchTable();
