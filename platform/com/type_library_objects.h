// The objects behind CreateTypeLibrary: one library and one type-information
// object per type (plus the vtable sides of dual interfaces and the built-in
// IUnknown and IDispatch). Descriptions are built once and handed out as they
// are: their Release... calls free nothing. Type-information objects count on
// their library, so the library lives while any of them is held.
#pragma once

#include <atomic>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/com/typeinfo.h"

namespace quen::com::detail {

class TypeLibraryObject;

struct FunctionData {
  std::u16string name;
  std::vector<std::u16string> paramNames;
  std::vector<ELEMDESC> params;
  FUNCDESC desc{};
};

struct VariableData {
  std::u16string name;
  VARDESC desc{};
};

struct ImplTypeData {
  HREFTYPE ref = 0;
  INT flags = 0;
};

// Hidden types (vtable sides, built-ins) have no index in the library.
constexpr UINT kHiddenType = UINT(-1);

class TypeInfoObject final : public ITypeInfo {
 public:
  explicit TypeInfoObject(TypeLibraryObject* library) : m_library(library) {}

  HRESULT QueryInterface(REFIID riid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT GetTypeAttr(TYPEATTR** attr) override;
  HRESULT GetTypeComp(ITypeComp** comp) override;
  HRESULT GetFuncDesc(UINT index, FUNCDESC** desc) override;
  HRESULT GetVarDesc(UINT index, VARDESC** desc) override;
  HRESULT GetNames(MEMBERID id, BSTR* names, UINT maxNames, UINT* count) override;
  HRESULT GetRefTypeOfImplType(UINT index, HREFTYPE* ref) override;
  HRESULT GetImplTypeFlags(UINT index, INT* flags) override;
  HRESULT GetIDsOfNames(LPOLESTR* names, UINT count, MEMBERID* ids) override;
  HRESULT Invoke(void* object, MEMBERID id, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                 UINT* argError) override;
  HRESULT GetDocumentation(MEMBERID id, BSTR* name, BSTR* doc, DWORD* helpContext, BSTR* helpFile) override;
  HRESULT GetDllEntry(MEMBERID id, INVOKEKIND kind, BSTR* dll, BSTR* name, WORD* ordinal) override;
  HRESULT GetRefTypeInfo(HREFTYPE ref, ITypeInfo** info) override;
  HRESULT AddressOfMember(MEMBERID id, INVOKEKIND kind, void** address) override;
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) override;
  HRESULT GetMops(MEMBERID id, BSTR* mops) override;
  HRESULT GetContainingTypeLib(ITypeLib** library, UINT* index) override;
  void ReleaseTypeAttr(TYPEATTR* attr) override;
  void ReleaseFuncDesc(FUNCDESC* desc) override;
  void ReleaseVarDesc(VARDESC* desc) override;

  // A type node that lives as long as this object (for nested type descriptions).
  TYPEDESC* KeepType(const TYPEDESC& type);
  VARIANT* KeepValue(const VARIANT& value);

  TypeLibraryObject* m_library;
  UINT m_index = kHiddenType;
  std::u16string m_name;
  std::u16string m_help;
  TYPEATTR m_attr{};
  std::vector<FunctionData> m_functions;
  std::vector<VariableData> m_variables;
  std::vector<ImplTypeData> m_implTypes;
  HREFTYPE m_vtableSide = HREFTYPE(-1);  // the dispatch side of a dual interface: its vtable side

 private:
  const FunctionData* FindFunction(MEMBERID id) const;
  std::deque<TYPEDESC> m_typeNodes;
  std::deque<VARIANT> m_values;
};

class TypeLibraryObject final : public ITypeLib {
 public:
  HRESULT QueryInterface(REFIID riid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;
  UINT GetTypeInfoCount() override;
  HRESULT GetTypeInfo(UINT index, ITypeInfo** info) override;
  HRESULT GetTypeInfoType(UINT index, TYPEKIND* kind) override;
  HRESULT GetTypeInfoOfGuid(REFGUID guid, ITypeInfo** info) override;
  HRESULT GetLibAttr(TLIBATTR** attr) override;
  HRESULT GetTypeComp(ITypeComp** comp) override;
  HRESULT GetDocumentation(INT index, BSTR* name, BSTR* doc, DWORD* helpContext, BSTR* helpFile) override;
  HRESULT IsName(LPOLESTR name, ULONG hash, BOOL* found) override;
  HRESULT FindName(LPOLESTR name, ULONG hash, ITypeInfo** infos, MEMBERID* ids, USHORT* found) override;
  void ReleaseTLibAttr(TLIBATTR* attr) override;

  // Every type by its HREFTYPE: the library's own types first (their index is
  // their HREFTYPE), then the hidden ones.
  std::vector<std::unique_ptr<TypeInfoObject>> m_types;
  UINT m_ownCount = 0;
  std::u16string m_name;
  std::u16string m_help;
  TLIBATTR m_attr{};

 private:
  std::atomic<ULONG> m_refs{0};
};

// Hands out what the caller asked for: a new BSTR or nothing.
void PutText(BSTR* target, const std::u16string& text);

}  // namespace quen::com::detail
