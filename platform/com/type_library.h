// Type libraries made from a description that a module writes in code: its
// records with their fields' offsets, enumerations, interfaces (custom, dual or
// dispatch-only) and classes. The library object lives in the platform library,
// so a host may keep it after the module that described it is gone.
//
// Interfaces list their methods in vtable order after their base's; a method's
// parameters include its result argument (PARAMFLAG_FOUT | PARAMFLAG_FRETVAL).
// A dual interface (TKIND_DISPATCH with TYPEFLAG_FDUAL, based on IDispatch) is
// handed out as its dispatch side, where the result argument becomes the
// function's result; GetRefTypeOfImplType(-1) leads to its vtable side, where
// every function returns HRESULT. Functions state their vtable slot (oVft) on
// both sides.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/com/dispatch.h"
#include "platform/com/typeinfo.h"

namespace quen::com {

// A type as the library states it: an automation type code, a pointer to or a
// SAFEARRAY of another type, or a type of the library (or IUnknown, IDispatch) by name.
struct TypeSpec {
  VARTYPE vt = VT_EMPTY;
  std::u16string name;                    // VT_USERDEFINED
  std::shared_ptr<const TypeSpec> inner;  // VT_PTR and VT_SAFEARRAY
};
TypeSpec TypeOf(VARTYPE vt);
TypeSpec PointerTo(TypeSpec type);
TypeSpec SafeArrayOf(TypeSpec type);
TypeSpec NamedType(std::u16string name);

struct ParamDescription {
  std::u16string name;
  TypeSpec type;
  USHORT flags = PARAMFLAG_FIN;
};

struct MethodDescription {
  std::u16string name;
  MEMBERID id = 0;  // the dispatch id, or the member id of a custom method
  std::vector<ParamDescription> params;
  INVOKEKIND invoke = INVOKE_FUNC;
  TypeSpec result = TypeOf(VT_HRESULT);  // of the vtable side
};

struct FieldDescription {
  std::u16string name;
  TypeSpec type;
  ULONG offset = 0;
};

struct ConstantDescription {
  std::u16string name;
  LONG value = 0;
};

struct ImplementedDescription {
  std::u16string name;  // an interface of the library
  INT flags = 0;        // IMPLTYPEFLAG_
};

struct TypeDescription {
  TYPEKIND kind = TKIND_RECORD;
  std::u16string name;
  GUID guid = GUID_NULL;
  std::u16string help;
  WORD flags = 0;  // TYPEFLAG_
  // Interfaces.
  std::u16string base;  // "IUnknown", "IDispatch" or an interface of the library
  std::vector<MethodDescription> methods;
  // Records: the size and alignment of one record and its fields in order.
  ULONG size = 0;
  WORD alignment = 0;
  std::vector<FieldDescription> fields;
  // Enumerations.
  std::vector<ConstantDescription> constants;
  // Classes.
  std::vector<ImplementedDescription> implemented;
};

struct LibraryDescription {
  GUID guid = GUID_NULL;
  std::u16string name;
  std::u16string help;
  WORD major = 1;
  WORD minor = 0;
  LCID lcid = 0;
  std::vector<TypeDescription> types;
};

// Checks the description and makes the library (one reference). It must hold:
// names resolve to types of the right kind; a record's fields lie in order,
// each at an offset aligned to its type and inside the record, whose size is a
// multiple of its alignment (the natural layout of the platform); names are
// unique. E_INVALIDARG with `error` set otherwise.
HRESULT CreateTypeLibrary(const LibraryDescription& description, ITypeLib** library, std::string* error = nullptr);

// The methods of a dispatch table as a type library states them, in the
// table's order: in parameters by value, out, in-and-out and result parameters
// as pointers, arrays as SAFEARRAYs of their element type; parameter names from
// the entries.
std::vector<MethodDescription> DescribeDispatchTable(const DispatchTable& table);

}  // namespace quen::com
