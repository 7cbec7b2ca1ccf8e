/*
 * Implements the ITypeInfo and ITypeLib objects that the builder fills. Each TypeInfoObject counts
 * its references on the owning TypeLibraryObject, so the type infos and the library live and die
 * together. Descriptions are handed out as pointers into the stored data, and the matching release
 * calls do nothing. The library exposes only its first m_ownCount types by index and by GUID,
 * while HREFTYPE references reach every entry. Name lookups ignore case.
 */
#include "platform/com/type_library_objects.h"

#include "platform/base/textconv.h"
#include "platform/com/bstr.h"

namespace quen::com::detail {

namespace {

// Matches a view against a NUL-terminated string, ignoring case. Both must end together, so "Name"
// does not match "Names", and a null string matches nothing.
bool SameName(std::u16string_view a, const OLECHAR* b) {
  if (!b) return false;
  size_t i = 0;
  for (; i < a.size(); ++i) {
    if (b[i] == 0 || ToUpperW(a[i]) != ToUpperW(b[i])) return false;
  }
  return b[i] == 0;
}

}  // namespace

// Nothing is written when the caller passes no target.
void PutText(BSTR* target, const std::u16string& text) {
  if (target) *target = AllocBstr(text);
}

// ---------------------------------------------------------------------------
// Type information

HRESULT TypeInfoObject::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_ITypeInfo) {
    *object = static_cast<ITypeInfo*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

// References go to the library, so a type info held by a caller keeps the whole library and its
// other types alive.
ULONG TypeInfoObject::AddRef() { return m_library->AddRef(); }

ULONG TypeInfoObject::Release() { return m_library->Release(); }

// The attribute block is owned by this object, which is why ReleaseTypeAttr frees nothing.
HRESULT TypeInfoObject::GetTypeAttr(TYPEATTR** attr) {
  if (!attr) return E_POINTER;
  *attr = &m_attr;
  return S_OK;
}

HRESULT TypeInfoObject::GetTypeComp(ITypeComp** comp) {
  if (comp) *comp = nullptr;
  return E_NOTIMPL;
}

HRESULT TypeInfoObject::GetFuncDesc(UINT index, FUNCDESC** desc) {
  if (!desc) return E_POINTER;
  *desc = nullptr;
  if (index >= m_functions.size()) return TYPE_E_ELEMENTNOTFOUND;
  *desc = &m_functions[index].desc;
  return S_OK;
}

HRESULT TypeInfoObject::GetVarDesc(UINT index, VARDESC** desc) {
  if (!desc) return E_POINTER;
  *desc = nullptr;
  if (index >= m_variables.size()) return TYPE_E_ELEMENTNOTFOUND;
  *desc = &m_variables[index].desc;
  return S_OK;
}

const FunctionData* TypeInfoObject::FindFunction(MEMBERID id) const {
  for (const FunctionData& f : m_functions) {
    if (f.desc.memid == id) return &f;
  }
  return nullptr;
}

HRESULT TypeInfoObject::GetNames(MEMBERID id, BSTR* names, UINT maxNames, UINT* count) {
  if (!names || !count) return E_POINTER;
  *count = 0;
  std::vector<const std::u16string*> found;
  if (const FunctionData* f = FindFunction(id)) {
    found.push_back(&f->name);
    // A function reports its own name and then its parameters' names. On a dispatch side, a result
    // argument was removed, so it has no name here.
    for (const std::u16string& p : f->paramNames) found.push_back(&p);
  } else {
    for (const VariableData& v : m_variables) {
      if (v.desc.memid == id) found.push_back(&v.name);
    }
  }
  if (found.empty()) return TYPE_E_ELEMENTNOTFOUND;
  UINT n = 0;
  // At most maxNames strings are written, and `count` tells the caller how many of them it now
  // owns.
  for (; n < maxNames && n < found.size(); ++n) names[n] = AllocBstr(*found[n]);
  *count = n;
  return S_OK;
}

HRESULT TypeInfoObject::GetRefTypeOfImplType(UINT index, HREFTYPE* ref) {
  if (!ref) return E_POINTER;
  // UINT(-1) asks for a dual's vtable side. On any other type it falls through to the bounds check
  // and fails.
  if (index == UINT(-1) && m_vtableSide != HREFTYPE(-1)) {
    *ref = m_vtableSide;
    return S_OK;
  }
  if (index >= m_implTypes.size()) return TYPE_E_ELEMENTNOTFOUND;
  *ref = m_implTypes[index].ref;
  return S_OK;
}

HRESULT TypeInfoObject::GetImplTypeFlags(UINT index, INT* flags) {
  if (!flags) return E_POINTER;
  if (index >= m_implTypes.size()) return TYPE_E_ELEMENTNOTFOUND;
  *flags = m_implTypes[index].flags;
  return S_OK;
}

HRESULT TypeInfoObject::GetIDsOfNames(LPOLESTR* names, UINT count, MEMBERID* ids) {
  if (!names || !ids || count == 0) return E_INVALIDARG;
  for (UINT i = 0; i < count; ++i) ids[i] = MEMBERID_NIL;
  const FunctionData* function = nullptr;
  for (const FunctionData& f : m_functions) {
    // There is no break, so among functions with the same name the last one wins.
    if (SameName(f.name, names[0])) function = &f;
  }
  if (function) {
    ids[0] = function->desc.memid;
  } else {
    for (const VariableData& v : m_variables) {
      if (SameName(v.name, names[0])) ids[0] = v.desc.memid;
    }
    if (ids[0] == MEMBERID_NIL) return DISP_E_UNKNOWNNAME;
  }
  HRESULT hr = S_OK;
  for (UINT i = 1; i < count; ++i) {
    // Extra names apply only to a function; after a variable, each of them is unknown.
    if (!function) {
      hr = DISP_E_UNKNOWNNAME;
      continue;
    }
    for (size_t p = 0; p < function->paramNames.size(); ++p) {
      // A parameter's id is its position among the function's parameter names: the second named
      // parameter gets 1.
      if (SameName(function->paramNames[p], names[i])) ids[i] = static_cast<MEMBERID>(p);
    }
    // An unknown name leaves its slot at MEMBERID_NIL, but the remaining names are still looked
    // up.
    if (ids[i] == MEMBERID_NIL) hr = DISP_E_UNKNOWNNAME;
  }
  return hr;
}

HRESULT TypeInfoObject::Invoke(void*, MEMBERID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) { return E_NOTIMPL; }

HRESULT TypeInfoObject::GetDocumentation(MEMBERID id, BSTR* name, BSTR* doc, DWORD* helpContext, BSTR* helpFile) {
  if (helpContext) *helpContext = 0;
  if (helpFile) *helpFile = nullptr;
  if (doc) *doc = nullptr;
  // MEMBERID_NIL asks for the type itself; members report only their name.
  if (id == MEMBERID_NIL) {
    PutText(name, m_name);
    if (doc && !m_help.empty()) *doc = AllocBstr(m_help);
    return S_OK;
  }
  if (const FunctionData* f = FindFunction(id)) {
    PutText(name, f->name);
    return S_OK;
  }
  for (const VariableData& v : m_variables) {
    if (v.desc.memid != id) continue;
    PutText(name, v.name);
    return S_OK;
  }
  if (name) *name = nullptr;
  return TYPE_E_ELEMENTNOTFOUND;
}

HRESULT TypeInfoObject::GetDllEntry(MEMBERID, INVOKEKIND, BSTR* dll, BSTR* name, WORD* ordinal) {
  if (dll) *dll = nullptr;
  if (name) *name = nullptr;
  if (ordinal) *ordinal = 0;
  return TYPE_E_BADMODULEKIND;
}

HRESULT TypeInfoObject::GetRefTypeInfo(HREFTYPE ref, ITypeInfo** info) {
  if (!info) return E_POINTER;
  *info = nullptr;
  // Unlike the library's GetTypeInfo, a reference can reach any entry, built-ins and vtable sides
  // included.
  if (ref >= m_library->m_types.size()) return TYPE_E_ELEMENTNOTFOUND;
  *info = m_library->m_types[ref].get();
  (*info)->AddRef();
  return S_OK;
}

HRESULT TypeInfoObject::AddressOfMember(MEMBERID, INVOKEKIND, void** address) {
  if (address) *address = nullptr;
  return E_NOTIMPL;
}

HRESULT TypeInfoObject::CreateInstance(IUnknown*, REFIID, void** object) {
  if (object) *object = nullptr;
  return E_NOTIMPL;
}

HRESULT TypeInfoObject::GetMops(MEMBERID, BSTR* mops) {
  if (mops) *mops = nullptr;
  return S_OK;
}

HRESULT TypeInfoObject::GetContainingTypeLib(ITypeLib** library, UINT* index) {
  if (!library) return E_POINTER;
  *library = nullptr;
  if (m_index == kHiddenType) {
    // A vtable side answers for its dispatch side's library entry; built-ins
    // belong to no library of the module.
    UINT owner = kHiddenType;
    for (const auto& t : m_library->m_types) {
      // The owner is the type whose m_vtableSide points at this object. A built-in matches no type
      // and gets E_NOTIMPL.
      if (t->m_vtableSide != HREFTYPE(-1) && m_library->m_types[t->m_vtableSide].get() == this) owner = t->m_index;
    }
    if (owner == kHiddenType) return E_NOTIMPL;
    if (index) *index = owner;
  } else if (index) {
    *index = m_index;
  }
  *library = m_library;
  m_library->AddRef();
  return S_OK;
}

void TypeInfoObject::ReleaseTypeAttr(TYPEATTR*) {}
void TypeInfoObject::ReleaseFuncDesc(FUNCDESC*) {}
void TypeInfoObject::ReleaseVarDesc(VARDESC*) {}

TYPEDESC* TypeInfoObject::KeepType(const TYPEDESC& type) {
  m_typeNodes.push_back(type);
  // The address of the stored copy is returned, so the caller's pointer refers to data this type
  // info holds.
  return &m_typeNodes.back();
}

VARIANT* TypeInfoObject::KeepValue(const VARIANT& value) {
  m_values.push_back(value);
  return &m_values.back();
}

// ---------------------------------------------------------------------------
// Library

HRESULT TypeLibraryObject::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_ITypeLib) {
    *object = static_cast<ITypeLib*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG TypeLibraryObject::AddRef() { return ++m_refs; }

// The last release deletes the library and, with it, every type info it holds.
ULONG TypeLibraryObject::Release() {
  ULONG n = --m_refs;
  if (n == 0) delete this;
  return n;
}

UINT TypeLibraryObject::GetTypeInfoCount() { return m_ownCount; }

HRESULT TypeLibraryObject::GetTypeInfo(UINT index, ITypeInfo** info) {
  if (!info) return E_POINTER;
  *info = nullptr;
  // Only described types can be reached by index; built-ins and vtable sides sit beyond
  // m_ownCount.
  if (index >= m_ownCount) return TYPE_E_ELEMENTNOTFOUND;
  *info = m_types[index].get();
  (*info)->AddRef();
  return S_OK;
}

HRESULT TypeLibraryObject::GetTypeInfoType(UINT index, TYPEKIND* kind) {
  if (!kind) return E_POINTER;
  if (index >= m_ownCount) return TYPE_E_ELEMENTNOTFOUND;
  *kind = m_types[index]->m_attr.typekind;
  return S_OK;
}

HRESULT TypeLibraryObject::GetTypeInfoOfGuid(REFGUID guid, ITypeInfo** info) {
  if (!info) return E_POINTER;
  *info = nullptr;
  for (UINT i = 0; i < m_ownCount; ++i) {
    // A type whose GUID is GUID_NULL is never found this way, even when GUID_NULL is asked for.
    if (guid != GUID_NULL && m_types[i]->m_attr.guid == guid) return GetTypeInfo(i, info);
  }
  return TYPE_E_ELEMENTNOTFOUND;
}

HRESULT TypeLibraryObject::GetLibAttr(TLIBATTR** attr) {
  if (!attr) return E_POINTER;
  *attr = &m_attr;
  return S_OK;
}

HRESULT TypeLibraryObject::GetTypeComp(ITypeComp** comp) {
  if (comp) *comp = nullptr;
  return E_NOTIMPL;
}

HRESULT TypeLibraryObject::GetDocumentation(INT index, BSTR* name, BSTR* doc, DWORD* helpContext, BSTR* helpFile) {
  // Index -1 asks for the library itself; any other index passes on to that type's own
  // documentation.
  if (index == -1) {
    if (helpContext) *helpContext = 0;
    if (helpFile) *helpFile = nullptr;
    PutText(name, m_name);
    if (doc) *doc = m_help.empty() ? nullptr : AllocBstr(m_help);
    return S_OK;
  }
  if (index < 0 || static_cast<UINT>(index) >= m_ownCount) return TYPE_E_ELEMENTNOTFOUND;
  return m_types[static_cast<size_t>(index)]->GetDocumentation(MEMBERID_NIL, name, doc, helpContext, helpFile);
}

HRESULT TypeLibraryObject::IsName(LPOLESTR name, ULONG, BOOL* found) {
  if (!name || !found) return E_INVALIDARG;
  *found = FALSE;
  // The scan stops after the type in which a match was found. Matches count among type, function
  // and variable names, but not parameter names.
  for (UINT i = 0; i < m_ownCount && !*found; ++i) {
    const TypeInfoObject& t = *m_types[i];
    if (SameName(t.m_name, name)) *found = TRUE;
    for (const FunctionData& f : t.m_functions) {
      if (SameName(f.name, name)) *found = TRUE;
    }
    for (const VariableData& v : t.m_variables) {
      if (SameName(v.name, name)) *found = TRUE;
    }
  }
  return S_OK;
}

HRESULT TypeLibraryObject::FindName(LPOLESTR, ULONG, ITypeInfo**, MEMBERID*, USHORT* found) {
  if (found) *found = 0;
  return E_NOTIMPL;
}

void TypeLibraryObject::ReleaseTLibAttr(TLIBATTR*) {}

}  // namespace quen::com::detail
