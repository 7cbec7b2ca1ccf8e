// Table-driven IDispatch for dual interfaces: one entry per method gives its
// name, dispatch id and parameters (direction and automation type); the call
// itself goes through the interface's own vtable method, so that a host calling
// by name and a host calling the vtable reach the same code.
//
//   static const quen::com::DispatchTable kTable({
//       quen::com::Method<&IThing::Add, In<VT_I4>, In<VT_I4>, RetVal<VT_I4>>(u"Add", 1),
//       quen::com::Method<&IThing::Name, Out<VT_VARIANT>>(u"Name", 2),
//   });
//   class Thing : public quen::com::DispatchImpl<IThing> { ... Thing() : DispatchImpl(kTable) {} };
//
// The parameters' C++ types are checked against the entry when it is compiled:
// In<VT_I4> takes LONG, In<VT_R8> DOUBLE, In<VT_BSTR> BSTR, In<VT_BOOL>
// VARIANT_BOOL, In<VT_VARIANT> VARIANT (or const VARIANT*), In<VT_ARRAY|T>
// SAFEARRAY*; Out, InOut and RetVal take a pointer to the same.
//
// Invoke answers, for a call the entry does not fit:
//   DISP_E_UNKNOWNINTERFACE  riid is not IID_NULL
//   DISP_E_MEMBERNOTFOUND    unknown dispatch id, or a method called as a property
//                            (or the reverse), or a property put
//   DISP_E_NONAMEDARGS       named arguments (none are supported)
//   DISP_E_BADPARAMCOUNT     not one argument per parameter (the result excluded)
//   DISP_E_PARAMNOTOPTIONAL  an argument left out (VT_ERROR DISP_E_PARAMNOTFOUND)
//   DISP_E_TYPEMISMATCH      an argument that does not convert to its parameter's
//                            type, an array of another element type, an out
//                            argument that is not a VT_BYREF of the type or of VARIANT
//   DISP_E_OVERFLOW          a number out of the parameter type's range
//   E_POINTER                an out argument whose reference is null
//   DISP_E_EXCEPTION         the method failed; EXCEPINFO.scode holds its HRESULT
// and sets *argError to the argument's index in rgvarg for the argument errors.
// On success out arguments receive their values (the former contents are
// freed) and the result, when asked for, is written over *result.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/com/apartment.h"
#include "platform/com/interfaces.h"
#include "platform/com/safearray.h"
#include "platform/com/variant.h"

namespace quen::com {

enum class ParamDir : uint8_t { In, Out, InOut, RetVal };

struct DispParam {
  VARTYPE vt;
  ParamDir dir;
};

template <VARTYPE V>
struct In {
  static constexpr DispParam param{V, ParamDir::In};
};
template <VARTYPE V>
struct Out {
  static constexpr DispParam param{V, ParamDir::Out};
};
template <VARTYPE V>
struct InOut {
  static constexpr DispParam param{V, ParamDir::InOut};
};
template <VARTYPE V>
struct RetVal {
  static constexpr DispParam param{V, ParamDir::RetVal};
};

// One argument during a call: its value as the method sees it.
struct DispSlot {
  VARIANT value;
};

using DispThunk = HRESULT (*)(void* object, DispSlot* slots);

struct DispMethod {
  std::u16string name;
  DISPID id = 0;
  WORD kind = DISPATCH_METHOD;  // DISPATCH_METHOD or DISPATCH_PROPERTYGET
  std::vector<DispParam> params;
  std::vector<std::u16string> paramNames;  // empty, or one per parameter (for type information)
  DispThunk thunk = nullptr;
  const std::type_info* itf = nullptr;  // the interface whose vtable the thunk calls
};

namespace detail {

// Where a parameter's value lives in a VARIANT, by the parameter's C++ type.
template <class T>
struct Field;
#define QUEN_DISP_FIELD(Type, member, ...)                                     \
  template <>                                                                  \
  struct Field<Type> {                                                         \
    static Type& Get(VARIANT& v) { return v.member; }                          \
    static constexpr bool Accepts(VARTYPE vt) {                                \
      for (VARTYPE t : {__VA_ARGS__}) if (t == vt) return true;                \
      return false;                                                            \
    }                                                                          \
  };
QUEN_DISP_FIELD(LONG, lVal, VARTYPE(VT_I4), VARTYPE(VT_INT), VARTYPE(VT_ERROR))
QUEN_DISP_FIELD(ULONG, ulVal, VARTYPE(VT_UI4), VARTYPE(VT_UINT))
QUEN_DISP_FIELD(SHORT, iVal, VARTYPE(VT_I2), VARTYPE(VT_BOOL))
QUEN_DISP_FIELD(USHORT, uiVal, VARTYPE(VT_UI2))
QUEN_DISP_FIELD(BYTE, bVal, VARTYPE(VT_UI1))
QUEN_DISP_FIELD(CHAR, cVal, VARTYPE(VT_I1))
QUEN_DISP_FIELD(FLOAT, fltVal, VARTYPE(VT_R4))
QUEN_DISP_FIELD(DOUBLE, dblVal, VARTYPE(VT_R8))
QUEN_DISP_FIELD(BSTR, bstrVal, VARTYPE(VT_BSTR))
QUEN_DISP_FIELD(IDispatch*, pdispVal, VARTYPE(VT_DISPATCH))
QUEN_DISP_FIELD(IUnknown*, punkVal, VARTYPE(VT_UNKNOWN))
#undef QUEN_DISP_FIELD
template <>
struct Field<SAFEARRAY*> {
  static SAFEARRAY*& Get(VARIANT& v) { return v.parray; }
  static constexpr bool Accepts(VARTYPE vt) { return (vt & VT_ARRAY) != 0; }
};
template <>
struct Field<VARIANT> {
  static VARIANT& Get(VARIANT& v) { return v; }
  static constexpr bool Accepts(VARTYPE vt) { return vt == VT_VARIANT; }
};

template <class T, class P>
constexpr bool Matches() {
  constexpr DispParam p = P::param;
  if constexpr (p.dir == ParamDir::In) {
    if constexpr (std::is_same_v<T, const VARIANT*> || std::is_same_v<T, VARIANT*>) {
      return p.vt == VT_VARIANT;
    } else {
      return Field<T>::Accepts(p.vt);
    }
  } else if constexpr (std::is_pointer_v<T>) {
    return Field<std::remove_pointer_t<T>>::Accepts(p.vt);
  } else {
    return false;
  }
}

template <class T>
decltype(auto) Extract(DispSlot& slot) {
  if constexpr (std::is_same_v<T, const VARIANT*> || std::is_same_v<T, VARIANT*>) {
    return &slot.value;
  } else if constexpr (std::is_pointer_v<T> && !std::is_same_v<T, BSTR> && !std::is_same_v<T, SAFEARRAY*> &&
                       !std::is_same_v<T, IDispatch*> && !std::is_same_v<T, IUnknown*>) {
    return &Field<std::remove_pointer_t<T>>::Get(slot.value);
  } else {
    return static_cast<T>(Field<T>::Get(slot.value));
  }
}

template <class M>
struct MethodTraits;
template <class C, class... A>
struct MethodTraits<HRESULT (C::*)(A...)> {
  using Class = C;
  static constexpr size_t kArity = sizeof...(A);
  template <auto Fn, size_t... I>
  static HRESULT Call(void* object, DispSlot* slots, std::index_sequence<I...>) {
    return (static_cast<C*>(object)->*Fn)(Extract<A>(slots[I])...);
  }
  template <class... P>
  static constexpr bool AllMatch() {
    return (Matches<A, P>() && ...);
  }
};

template <auto Fn, class... P>
DispMethod MakeEntry(std::u16string name, DISPID id, WORD kind, std::vector<std::u16string> paramNames) {
  using Traits = MethodTraits<decltype(Fn)>;
  static_assert(Traits::kArity == sizeof...(P), "one parameter entry per method parameter");
  static_assert(Traits::template AllMatch<P...>(), "a parameter's C++ type does not fit its entry");
  DispMethod m;
  m.name = std::move(name);
  m.id = id;
  m.kind = kind;
  m.params = {P::param...};
  m.paramNames = std::move(paramNames);
  m.thunk = [](void* object, DispSlot* slots) {
    return Traits::template Call<Fn>(object, slots, std::make_index_sequence<sizeof...(P)>());
  };
  m.itf = &typeid(typename Traits::Class);
  return m;
}

}  // namespace detail

// `paramNames`, when given, names every parameter in order.
template <auto Fn, class... P>
DispMethod Method(std::u16string name, DISPID id, std::vector<std::u16string> paramNames = {}) {
  return detail::MakeEntry<Fn, P...>(std::move(name), id, DISPATCH_METHOD, std::move(paramNames));
}

template <auto Fn, class... P>
DispMethod PropertyGet(std::u16string name, DISPID id, std::vector<std::u16string> paramNames = {}) {
  return detail::MakeEntry<Fn, P...>(std::move(name), id, DISPATCH_PROPERTYGET, std::move(paramNames));
}

class DispatchTable {
 public:
  // Names are unique without regard to case, ids unique, parameter names one
  // per parameter when given; a table that breaks this is a programming error
  // and stops the program.
  explicit DispatchTable(std::vector<DispMethod> methods);

  // No type information is offered: 0, and DISP_E_BADINDEX for any index.
  HRESULT GetTypeInfoCount(UINT* count) const;
  HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) const;
  // Method names without regard to case; parameter names are not known.
  HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, DISPID* ids) const;

  template <class Itf>
  HRESULT Invoke(Itf* object, DISPID id, REFIID riid, WORD flags, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO* exception, UINT* argError) const {
    return InvokeOn(object, typeid(Itf), id, riid, flags, params, result, exception, argError);
  }

  const std::vector<DispMethod>& methods() const { return m_methods; }
  const DispMethod* Find(DISPID id) const;

 private:
  HRESULT InvokeOn(void* object, const std::type_info& itf, DISPID id, REFIID riid, WORD flags, DISPPARAMS* params,
                   VARIANT* result, EXCEPINFO* exception, UINT* argError) const;

  std::vector<DispMethod> m_methods;
  std::unordered_map<std::u16string, size_t> m_byName;  // upper-cased names
  std::unordered_map<DISPID, size_t> m_byId;
};

// IDispatch of a dual interface `Itf`, answered from a table, for an
// apartment-threaded object: another thread than the object's gets
// RPC_E_WRONG_THREAD from every method (and from the object's own methods,
// which check OnOwnThread first).
template <class Itf>
class DispatchImpl : public Itf {
 public:
  HRESULT GetTypeInfoCount(UINT* count) override {
    QUEN_APARTMENT_CHECK(m_apartmentThread);
    return m_dispatchTable.GetTypeInfoCount(count);
  }
  HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override {
    QUEN_APARTMENT_CHECK(m_apartmentThread);
    return m_dispatchTable.GetTypeInfo(index, lcid, info);
  }
  HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    QUEN_APARTMENT_CHECK(m_apartmentThread);
    return m_dispatchTable.GetIDsOfNames(riid, names, count, ids);
  }
  HRESULT Invoke(DISPID id, REFIID riid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO* exception, UINT* argError) override {
    QUEN_APARTMENT_CHECK(m_apartmentThread);
    return m_dispatchTable.Invoke(static_cast<Itf*>(this), id, riid, flags, params, result, exception, argError);
  }
  // Whether the calling thread is the object's.
  bool OnOwnThread() const { return m_apartmentThread.IsCurrent(); }

 protected:
  explicit DispatchImpl(const DispatchTable& table) : m_dispatchTable(table) {}

 private:
  const DispatchTable& m_dispatchTable;
  ApartmentThread m_apartmentThread;
};

// For hosts: calls `name` with `args` given first to last (they are handed over
// last first, as Invoke wants them). `result` may be null; *argError, when the
// call reports one, is the index in `args` of the argument at fault. Out
// arguments are VT_BYREF variants that point to the caller's storage.
HRESULT InvokeByName(IDispatch* object, std::u16string_view name, std::vector<VARIANT>& args, VARIANT* result,
                     EXCEPINFO* exception = nullptr, UINT* argError = nullptr, WORD flags = DISPATCH_METHOD);

}  // namespace quen::com
