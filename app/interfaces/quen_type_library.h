// The module's type library QUENDLLLib 1.0: the records with the layout of
// quendll.h, IMAGE_TYPE, IQuen (from its dispatch table), IQuen2, both event
// interfaces and the class Quen. Made once, on first use, and kept while the
// module is loaded.
#pragma once

#include "platform/com/type_library.h"

// The library (not AddRef'd for the caller); null when memory is short.
ITypeLib* QuenTypeLibrary();

// Its description, for registration and tests.
const quen::com::LibraryDescription& QuenLibraryDescription();
