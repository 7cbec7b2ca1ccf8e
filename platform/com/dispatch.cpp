/*
 * Runs methods described by a DispatchTable for IDispatch-style calls. The table indexes its
 * methods by upper-cased name and by DISPID. InvokeOn checks the call and turns each caller
 * argument into a DispSlot: lent where the type already fits, otherwise coerced or copied. It then
 * runs the method's thunk over the slots, moves out and return values back to the caller and frees
 * the copies it made. InvokeByName is the client side: it resolves a name and reverses arguments
 * from natural order into the last-first form of DISPPARAMS.
 */
#include "platform/com/dispatch.h"

#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <new>

#include "platform/base/textconv.h"
#include "platform/com/variant_internal.h"

namespace quen::com {

namespace {

// Names are compared in this folded form, so lookups ignore case and the constructor treats "Open"
// and "OPEN" as one name.
std::u16string Folded(std::u16string_view name) {
  std::u16string s(name);
  for (char16_t& c : s) c = ToUpperW(c);
  return s;
}

// One argument's state through a call.
struct Arg {
  const DispParam* param = nullptr;
  VARIANT* target = nullptr;  // the caller's VT_BYREF argument, or the result
  UINT index = 0;             // position in rgvarg
  bool owned = false;         // slot.value holds copies that are freed after the call
};

// The caller's argument with one VT_BYREF|VT_VARIANT level read through.
const VARIANT* Plain(const VARIANT& arg) {
  if (arg.vt == (VT_BYREF | VT_VARIANT)) return arg.pvarVal;
  return &arg;
}

// This is the marker a caller leaves for an omitted optional argument. No parameter here is
// optional, so InvokeOn refuses it.
bool IsLeftOut(const VARIANT* v) { return v && v->vt == VT_ERROR && v->scode == DISP_E_PARAMNOTFOUND; }

// Element type check for array parameters: the variant's type and the array's own.
HRESULT CheckArray(const VARIANT& v, VARTYPE wanted) {
  // With wanted VT_ARRAY|VT_I4, the variant's type must be exactly that. A null array passes;
  // otherwise the array's own element type must be VT_I4 as well.
  if (v.vt != wanted) return DISP_E_TYPEMISMATCH;
  if (!v.parray) return S_OK;
  VARTYPE element = VT_EMPTY;
  if (FAILED(SafeArrayGetVartype(v.parray, &element)) || element != (wanted & VT_TYPEMASK)) {
    return DISP_E_TYPEMISMATCH;
  }
  return S_OK;
}

HRESULT PrepareIn(const DispParam& p, VARIANT& arg, DispSlot& slot, Arg& a) {
  if (p.vt == VT_VARIANT) {
    const VARIANT* v = Plain(arg);
    if (!v) return E_POINTER;
    // A VARIANT parameter receives the argument as it stands. It is a bitwise copy that the slot
    // does not own and never clears.
    slot.value = *v;  // lent for the call
    return S_OK;
  }
  const VARIANT* v = Plain(arg);
  if (!v) return E_POINTER;
  if (p.vt & VT_ARRAY) {
    VARIANT array = *v;
    if (array.vt == (VT_BYREF | p.vt)) {
      if (!array.pparray) return E_POINTER;
      array.vt = p.vt;
      array.parray = *v->pparray;
    }
    HRESULT hr = CheckArray(array, p.vt);
    if (FAILED(hr)) return hr;
    slot.value = array;
    return S_OK;
  }
  if (v->vt == p.vt) {
    slot.value = *v;  // already the parameter's type: lent, not copied
    return S_OK;
  }
  if ((v->vt & VT_BYREF) && !v->byref) return E_POINTER;
  // A coerced value is a new copy the slot owns and frees after the call. A bad variant type
  // reports as a type mismatch.
  HRESULT hr = VariantChangeType(&slot.value, v, 0, p.vt);
  if (FAILED(hr)) return hr == DISP_E_BADVARTYPE ? DISP_E_TYPEMISMATCH : hr;
  a.owned = true;
  return S_OK;
}

// The value an out parameter starts with: empty of its type, or for an in-and-out
// parameter a copy of what the caller's reference holds.
HRESULT PrepareOut(const DispParam& p, VARIANT& arg, DispSlot& slot, Arg& a) {
  // Out and in-and-out parameters need a reference to write back to, either of the parameter's own
  // type or to a VARIANT. A VARIANT parameter accepts only a VARIANT reference.
  if (!(arg.vt & VT_BYREF)) return DISP_E_TYPEMISMATCH;
  if (!arg.byref) return E_POINTER;
  VARTYPE base = arg.vt & ~VT_BYREF;
  if (base != VT_VARIANT && base != p.vt) return DISP_E_TYPEMISMATCH;
  if (p.vt == VT_VARIANT && base != VT_VARIANT) return DISP_E_TYPEMISMATCH;
  a.target = &arg;
  a.owned = true;
  if (p.dir == ParamDir::Out) {
    // A pure out value starts empty but carries the parameter's type tag, since the method writes
    // only the value.
    VariantInit(&slot.value);
    if (p.vt != VT_VARIANT) slot.value.vt = p.vt;
    return S_OK;
  }
  if (base == VT_VARIANT) {
    const VARIANT& current = *arg.pvarVal;
    if (p.vt == VT_VARIANT) return VariantCopy(&slot.value, &current);
    if (p.vt & VT_ARRAY) {
      const VARIANT* c = Plain(current);
      if (!c) return E_POINTER;
      HRESULT hr = CheckArray(*c, p.vt);
      return FAILED(hr) ? hr : VariantCopy(&slot.value, c);
    }
    HRESULT hr = VariantChangeType(&slot.value, &current, 0, p.vt);
    return hr == DISP_E_BADVARTYPE ? DISP_E_TYPEMISMATCH : hr;
  }
  if (p.vt & VT_ARRAY) {
    VARIANT array;
    VariantInit(&array);
    array.vt = p.vt;
    // A typed array reference is wrapped in a temporary VARIANT so CheckArray and VariantCopy can
    // work on it. The method gets the copy, not the caller's array.
    array.parray = *arg.pparray;
    HRESULT hr = CheckArray(array, p.vt);
    return FAILED(hr) ? hr : VariantCopy(&slot.value, &array);
  }
  return VariantCopyInd(&slot.value, &arg);
}

// Frees what a typed reference holds before a new value goes in.
void FreeReferenced(VARTYPE base, void* where) {
  if (base & VT_ARRAY) {
    SafeArrayDestroy(*static_cast<SAFEARRAY**>(where));
  } else if (base == VT_BSTR) {
    SysFreeString(*static_cast<BSTR*>(where));
  } else if (base == VT_UNKNOWN || base == VT_DISPATCH) {
    IUnknown* p = *static_cast<IUnknown**>(where);
    if (p) p->Release();
  }
}

// Moves the out value into the caller's reference.
void Deliver(VARIANT& value, VARIANT& target) {
  VARTYPE base = target.vt & ~VT_BYREF;
  if (base == VT_VARIANT) {
    // The caller's old VARIANT is cleared and the new value is moved in bitwise, so ownership
    // passes to the caller.
    VariantClear(target.pvarVal);
    *target.pvarVal = value;
    return;
  }
  FreeReferenced(base, target.byref);
  // A typed reference receives only the bytes of its type, copied from the start of the value
  // union: a pointer for an array, otherwise the element size SafeArrayElementSize reports.
  ULONG size = (base & VT_ARRAY) ? sizeof(SAFEARRAY*) : SafeArrayElementSize(base);
  std::memcpy(target.byref, &value.llVal, size);
}

}  // namespace

DispatchTable::DispatchTable(std::vector<DispMethod> methods) : m_methods(std::move(methods)) {
  for (size_t i = 0; i < m_methods.size(); ++i) {
    // A second method with the same folded name or the same DISPID stops the program, since one of
    // the two could never be reached.
    bool newName = m_byName.emplace(Folded(m_methods[i].name), i).second;
    bool newId = m_byId.emplace(m_methods[i].id, i).second;
    if (!newName || !newId) {
      std::fprintf(stderr, "dispatch table: duplicate method %s\n", Utf16ToUtf8(m_methods[i].name).c_str());
      std::abort();
    }
    if (!m_methods[i].paramNames.empty() && m_methods[i].paramNames.size() != m_methods[i].params.size()) {
      std::fprintf(stderr, "dispatch table: %s names %zu of its %zu parameters\n",
                   Utf16ToUtf8(m_methods[i].name).c_str(), m_methods[i].paramNames.size(),
                   m_methods[i].params.size());
      std::abort();
    }
  }
}

const DispMethod* DispatchTable::Find(DISPID id) const {
  auto it = m_byId.find(id);
  return it == m_byId.end() ? nullptr : &m_methods[it->second];
}

HRESULT DispatchTable::GetTypeInfoCount(UINT* count) const {
  if (!count) return E_POINTER;
  *count = 0;
  return S_OK;
}

HRESULT DispatchTable::GetTypeInfo(UINT, LCID, ITypeInfo** info) const {
  if (!info) return E_POINTER;
  *info = nullptr;
  return DISP_E_BADINDEX;
}

HRESULT DispatchTable::GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, DISPID* ids) const {
  if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
  if (!names || !ids || count == 0) return E_INVALIDARG;
  for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
  if (!names[0]) return DISP_E_UNKNOWNNAME;
  auto it = m_byName.find(Folded(names[0]));
  if (it == m_byName.end()) return DISP_E_UNKNOWNNAME;
  ids[0] = m_methods[it->second].id;
  // Only the method name is resolved. Asking for parameter names too still sets ids[0] but returns
  // DISP_E_UNKNOWNNAME.
  return count == 1 ? S_OK : DISP_E_UNKNOWNNAME;
}

HRESULT DispatchTable::InvokeOn(void* object, const std::type_info& itf, DISPID id, REFIID riid, WORD flags,
                                DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception, UINT* argError) const {
  if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
  const DispMethod* m = Find(id);
  if (!m || !(flags & m->kind)) return DISP_E_MEMBERNOTFOUND;
  // The thunk treats object as the interface the method was registered for, so a call made through
  // another interface is refused before the thunk runs.
  if (*m->itf != itf) return E_UNEXPECTED;
  if (!params || (params->cArgs > 0 && !params->rgvarg)) return E_INVALIDARG;
  // Arguments are positional only, and every non-return parameter must be given. For example, a
  // method with parameters In, Out and RetVal takes exactly 2 arguments.
  if (params->cNamedArgs > 0) return DISP_E_NONAMEDARGS;

  size_t expected = 0;
  for (const DispParam& p : m->params) {
    if (p.dir != ParamDir::RetVal) ++expected;
  }
  if (params->cArgs != expected) return DISP_E_BADPARAMCOUNT;

  std::vector<DispSlot> slots;
  std::vector<Arg> args;
  try {
    slots.resize(m->params.size());
    args.resize(m->params.size());
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  for (DispSlot& s : slots) VariantInit(&s.value);
  auto releaseAll = [&] {
    for (size_t i = 0; i < slots.size(); ++i) {
      if (args[i].owned) VariantClear(&slots[i].value);
    }
  };

  UINT position = 0;
  for (size_t i = 0; i < m->params.size(); ++i) {
    const DispParam& p = m->params[i];
    Arg& a = args[i];
    a.param = &p;
    if (p.dir == ParamDir::RetVal) {
      a.target = result;
      a.owned = true;
      if (p.vt != VT_VARIANT) slots[i].value.vt = p.vt;
      continue;
    }
    // rgvarg holds the arguments last first. With 3 arguments, parameter 0 reads rgvarg[2] and
    // parameter 2 reads rgvarg[0]. A return parameter takes no position, and argError reports this
    // rgvarg index.
    a.index = params->cArgs - 1 - position++;
    VARIANT& arg = params->rgvarg[a.index];
    HRESULT hr = IsLeftOut(Plain(arg)) ? DISP_E_PARAMNOTOPTIONAL
                 : p.dir == ParamDir::In ? PrepareIn(p, arg, slots[i], a)
                                         : PrepareOut(p, arg, slots[i], a);
    if (FAILED(hr)) {
      if (argError) *argError = a.index;
      releaseAll();
      return hr;
    }
  }

  HRESULT hr;
  try {
    hr = m->thunk(object, slots.data());
  } catch (const std::bad_alloc&) {
    hr = E_OUTOFMEMORY;
  } catch (...) {
    hr = E_UNEXPECTED;
  }
  if (FAILED(hr)) {
    // On failure every out and return value is discarded and the caller's references are left
    // untouched. The method's result travels in EXCEPINFO.scode.
    releaseAll();
    if (exception) {
      *exception = EXCEPINFO{};
      exception->scode = hr;
    }
    return DISP_E_EXCEPTION;
  }

  for (size_t i = 0; i < m->params.size(); ++i) {
    const DispParam& p = m->params[i];
    if (p.dir == ParamDir::In) continue;
    VARIANT& value = slots[i].value;
    if (p.vt != VT_VARIANT) value.vt = p.vt;  // the method wrote the value only
    if (p.dir == ParamDir::RetVal) {
      if (result) {
        *result = value;
      } else {
        VariantClear(&value);
      }
    } else {
      Deliver(value, *args[i].target);
    }
    // Delivered values now belong to the caller, so the final releaseAll frees only the copies
    // made for coerced in arguments.
    args[i].owned = false;
  }
  releaseAll();
  return S_OK;
}

HRESULT InvokeByName(IDispatch* object, std::u16string_view name, std::vector<VARIANT>& args, VARIANT* result,
                     EXCEPINFO* exception, UINT* argError, WORD flags) {
  if (!object) return E_POINTER;
  std::u16string text(name);
  LPOLESTR names[1] = {text.data()};
  DISPID id = DISPID_UNKNOWN;
  HRESULT hr = object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  if (FAILED(hr)) return hr;
  // The copies are bitwise, so by-reference arguments still point at the caller's storage and out
  // values land there.
  std::vector<VARIANT> reversed(args.rbegin(), args.rend());
  DISPPARAMS params{reversed.empty() ? nullptr : reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
  // The sentinel stays out of range unless Invoke names an argument, so argError is written only
  // then. Index r of the reversed list is args[size - 1 - r]; with 3 arguments, rgvarg index 0 is
  // args[2].
  UINT reversedError = UINT(-1);
  hr = object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result, exception, &reversedError);
  if (argError && reversedError < reversed.size()) {
    *argError = static_cast<UINT>(reversed.size()) - 1 - reversedError;
  }
  return hr;
}

}  // namespace quen::com
