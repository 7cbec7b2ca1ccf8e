/*
 * Builds an in-memory type library from a LibraryDescription. CreateTypeLibrary makes a
 * TypeLibraryObject and runs a Builder over it in two passes. The first pass gives a
 * TypeInfoObject and a name entry to each described type, then to the IUnknown and IDispatch
 * built-ins the description does not define itself, then one extra entry to each dual interface.
 * The second pass fills every entry with attributes, functions, fields or constants, turning names
 * into those entries' indexes as HREFTYPEs. The TypeSpec helpers build the nested type trees that
 * descriptions use, and DescribeDispatchTable turns a DispatchTable's entries into method
 * descriptions.
 */
#include "platform/com/type_library.h"

#include <new>
#include <unordered_map>

#include "platform/base/textconv.h"
#include "platform/com/type_library_objects.h"

namespace quen::com {

TypeSpec TypeOf(VARTYPE vt) {
  TypeSpec t;
  t.vt = vt;
  return t;
}

TypeSpec PointerTo(TypeSpec type) {
  TypeSpec t;
  t.vt = VT_PTR;
  t.inner = std::make_shared<const TypeSpec>(std::move(type));
  return t;
}

TypeSpec SafeArrayOf(TypeSpec type) {
  TypeSpec t;
  t.vt = VT_SAFEARRAY;
  t.inner = std::make_shared<const TypeSpec>(std::move(type));
  return t;
}

TypeSpec NamedType(std::u16string name) {
  TypeSpec t;
  t.vt = VT_USERDEFINED;
  t.name = std::move(name);
  return t;
}

namespace {

using detail::FunctionData;
using detail::ImplTypeData;
using detail::TypeInfoObject;
using detail::TypeLibraryObject;
using detail::VariableData;

// This is the pointer size of the build, 8 on 64-bit. It sets vtable slot offsets, the default
// instance size and the size of pointer-like fields.
constexpr ULONG kPointer = sizeof(void*);
// The member ids that type libraries give to members without a dispatch id.
constexpr MEMBERID kFirstFieldId = 0x40000000;

std::u16string Folded(std::u16string_view name) {
  std::u16string s(name);
  for (char16_t& c : s) c = ToUpperW(c);
  return s;
}

// IUnknown and IDispatch, the bases that every interface rests on.
std::vector<TypeDescription> BuiltInTypes() {
  // IUnknown has three methods and IDispatch four more. That makes the seven slots that Fill gives
  // every dispatch side's vtable.
  const TypeSpec voidPtr = PointerTo(TypeOf(VT_VOID));
  TypeDescription unknown;
  unknown.kind = TKIND_INTERFACE;
  unknown.name = u"IUnknown";
  unknown.guid = IID_IUnknown;
  unknown.flags = TYPEFLAG_FHIDDEN;
  unknown.methods = {
      {u"QueryInterface",
       0x60000000,
       {{u"riid", voidPtr, PARAMFLAG_FIN}, {u"ppvObj", PointerTo(voidPtr), PARAMFLAG_FOUT}}},
      {u"AddRef", 0x60000001, {}, INVOKE_FUNC, TypeOf(VT_UI4)},
      {u"Release", 0x60000002, {}, INVOKE_FUNC, TypeOf(VT_UI4)},
  };
  TypeDescription dispatch;
  dispatch.kind = TKIND_INTERFACE;
  dispatch.name = u"IDispatch";
  dispatch.guid = IID_IDispatch;
  dispatch.flags = TYPEFLAG_FHIDDEN;
  dispatch.base = u"IUnknown";
  dispatch.methods = {
      {u"GetTypeInfoCount", 0x60010000, {{u"pctinfo", PointerTo(TypeOf(VT_UINT)), PARAMFLAG_FOUT}}},
      {u"GetTypeInfo",
       0x60010001,
       {{u"itinfo", TypeOf(VT_UINT), PARAMFLAG_FIN},
        {u"lcid", TypeOf(VT_UI4), PARAMFLAG_FIN},
        {u"pptinfo", PointerTo(voidPtr), PARAMFLAG_FOUT}}},
      {u"GetIDsOfNames",
       0x60010002,
       {{u"riid", voidPtr, PARAMFLAG_FIN},
        {u"rgszNames", PointerTo(PointerTo(TypeOf(VT_UI2))), PARAMFLAG_FIN},
        {u"cNames", TypeOf(VT_UINT), PARAMFLAG_FIN},
        {u"lcid", TypeOf(VT_UI4), PARAMFLAG_FIN},
        {u"rgdispid", PointerTo(TypeOf(VT_I4)), PARAMFLAG_FOUT}}},
      {u"Invoke",
       0x60010003,
       {{u"dispidMember", TypeOf(VT_I4), PARAMFLAG_FIN},
        {u"riid", voidPtr, PARAMFLAG_FIN},
        {u"lcid", TypeOf(VT_UI4), PARAMFLAG_FIN},
        {u"wFlags", TypeOf(VT_UI2), PARAMFLAG_FIN},
        {u"pdispparams", voidPtr, PARAMFLAG_FIN},
        {u"pvarResult", PointerTo(TypeOf(VT_VARIANT)), PARAMFLAG_FOUT},
        {u"pexcepinfo", voidPtr, PARAMFLAG_FOUT},
        {u"puArgErr", PointerTo(TypeOf(VT_UINT)), PARAMFLAG_FOUT}}},
  };
  return {unknown, dispatch};
}

class Builder {
 public:
  Builder(const LibraryDescription& d, TypeLibraryObject& lib) : m_d(d), m_lib(lib) {}

  // An entry's position in m_descs equals its position in m_lib.m_types, because Add and the dual
  // loop push to both together. That position is the HREFTYPE that Resolve writes and
  // GetRefTypeInfo reads back.
  bool Build() {
    // The built-ins are kept in a member so that the pointers Add stores in m_descs stay valid for
    // the whole build.
    m_builtIns = BuiltInTypes();
    for (const TypeDescription& t : m_d.types) {
      if (t.name.empty()) return Fail("a type without a name");
      // Each described type takes its own position as its library index, so GetTypeInfo(i) below
      // m_ownCount finds them in description order.
      if (!Add(t, UINT(m_descs.size()))) return false;
    }
    m_lib.m_ownCount = UINT(m_descs.size());
    for (const TypeDescription& t : m_builtIns) {
      if (m_byName.count(Folded(t.name))) continue;  // the library describes it itself
      // Built-ins take kHiddenType: references can reach them, but the library's count and index
      // do not include them.
      if (!Add(t, detail::kHiddenType)) return false;
    }
    // The vtable sides of dual interfaces come last.
    for (UINT i = 0; i < m_lib.m_ownCount; ++i) {
      const TypeDescription& t = *m_descs[i];
      if (t.kind != TKIND_DISPATCH || !(t.flags & TYPEFLAG_FDUAL)) continue;
      // The dispatch side records where its vtable side will sit. Both sides share one
      // description, and IsVtableSide later tells Fill which side it is filling.
      m_lib.m_types[i]->m_vtableSide = HREFTYPE(m_descs.size());
      m_descs.push_back(&t);
      m_vtableSides.push_back(HREFTYPE(m_descs.size() - 1));
      // No index is set for a vtable side. GetContainingTypeLib maps it back to its dispatch
      // side's entry.
      m_lib.m_types.push_back(std::make_unique<TypeInfoObject>(&m_lib));
    }
    // Filling starts only after every name is registered, so a type may refer to any other type,
    // wherever it stands in the description.
    for (HREFTYPE ref = 0; ref < m_descs.size(); ++ref) {
      if (!Fill(ref)) return false;
    }
    return true;
  }

  const std::string& error() const { return m_error; }

 private:
  bool Fail(const std::string& message) {
    // Only the first failure message is kept; later calls return false without overwriting it.
    if (m_error.empty()) m_error = message;
    return false;
  }
  static std::string Name(const std::u16string& name) { return Utf16ToUtf8(name); }

  bool Add(const TypeDescription& t, UINT index) {
    // emplace fails on a folded duplicate, so "Point" and "POINT" also clash.
    if (!m_byName.emplace(Folded(t.name), HREFTYPE(m_descs.size())).second) {
      return Fail("two types named " + Name(t.name));
    }
    m_descs.push_back(&t);
    auto info = std::make_unique<TypeInfoObject>(&m_lib);
    info->m_index = index;
    m_lib.m_types.push_back(std::move(info));
    return true;
  }

  bool Find(const std::u16string& name, HREFTYPE& ref) const {
    auto it = m_byName.find(Folded(name));
    if (it == m_byName.end()) return false;
    ref = it->second;
    return true;
  }

  bool IsVtableSide(HREFTYPE ref) const {
    for (HREFTYPE side : m_vtableSides) {
      if (side == ref) return true;
    }
    return false;
  }

  bool IsInterface(HREFTYPE ref) const {
    TYPEKIND kind = m_descs[ref]->kind;
    return kind == TKIND_INTERFACE || kind == TKIND_DISPATCH;
  }

  // Methods in the interface's vtable, its bases' included.
  bool VtableSize(const TypeDescription& t, ULONG& count, int depth = 0) const {
    // A base chain deeper than 16 fails instead of recursing without end, as a cycle of bases
    // would.
    if (depth > 16) return false;
    ULONG base = 0;
    if (!t.base.empty()) {
      HREFTYPE ref;
      if (!Find(t.base, ref) || !IsInterface(ref) || !VtableSize(*m_descs[ref], base, depth + 1)) return false;
    }
    // An interface based on IDispatch with two methods counts 3 + 4 + 2 = 9 slots.
    count = base + ULONG(t.methods.size());
    return true;
  }

  // For the scalar cases, the line after the switch sets alignment equal to size. VARIANT,
  // enumerations and records set their own alignment and return early.
  bool Layout(const TypeSpec& type, ULONG& size, WORD& alignment, int depth = 0) const {
    switch (type.vt) {
      case VT_I1:
      case VT_UI1:
        size = 1;
        break;
      case VT_I2:
      case VT_UI2:
      case VT_BOOL:
        size = 2;
        break;
      case VT_I4:
      case VT_UI4:
      case VT_INT:
      case VT_UINT:
      case VT_R4:
      case VT_ERROR:
      case VT_HRESULT:
        size = 4;
        break;
      case VT_R8:
        size = 8;
        break;
      case VT_BSTR:
      case VT_PTR:
      case VT_SAFEARRAY:
      case VT_UNKNOWN:
      case VT_DISPATCH:
      case VT_INT_PTR:
        size = kPointer;
        break;
      case VT_VARIANT:
        size = sizeof(VARIANT);
        alignment = 8;
        return true;
      case VT_USERDEFINED: {
        HREFTYPE ref;
        if (depth > 16 || !Find(type.name, ref)) return false;
        const TypeDescription& t = *m_descs[ref];
        if (t.kind == TKIND_ENUM) {
          size = alignment = 4;
          return true;
        }
        // Only enumerations and records can be held by value; a field of any other named type
        // fails the layout.
        if (t.kind != TKIND_RECORD) return false;
        ULONG recordSize = 0;
        WORD recordAlignment = 0;
        if (!RecordLayout(t, recordSize, recordAlignment, depth + 1)) return false;
        size = recordSize;
        alignment = recordAlignment;
        return true;
      }
      default:
        return false;
    }
    alignment = WORD(size);
    return true;
  }

  bool RecordLayout(const TypeDescription& t, ULONG& size, WORD& alignment, int depth = 0) const {
    ULONG end = 0;
    WORD largest = 1;
    for (const FieldDescription& f : t.fields) {
      ULONG fieldSize = 0;
      WORD fieldAlignment = 0;
      if (!Layout(f.type, fieldSize, fieldAlignment, depth)) {
        m_layoutError = Name(t.name) + "." + Name(f.name) + ": a type that records cannot hold";
        return false;
      }
      // A field must be aligned to its own type and start no earlier than the previous field's
      // end; larger gaps are accepted. A short at 0 followed by an int at 4 passes, but an int at
      // 2 fails.
      if (f.offset % fieldAlignment != 0 || f.offset < end) {
        m_layoutError = Name(t.name) + "." + Name(f.name) + ": offset " + std::to_string(f.offset) +
                        " is not the next one aligned to " + std::to_string(fieldAlignment);
        return false;
      }
      end = f.offset + fieldSize;
      if (fieldAlignment > largest) largest = fieldAlignment;
    }
    const WORD wanted = t.alignment ? t.alignment : largest;
    // The declared size must be the fields' end rounded up to the largest alignment, and a
    // declared alignment must equal that largest one. Fields ending at 6 with alignment 4 need
    // size 8, while size 12 fails. A record without fields has alignment 1 and must have size 0.
    if (wanted != largest || t.size < end || t.size % wanted != 0 || (t.size - end) >= wanted) {
      m_layoutError = Name(t.name) + ": size " + std::to_string(t.size) + " and alignment " +
                      std::to_string(t.alignment) + " are not those of its fields";
      return false;
    }
    size = t.size;
    alignment = largest;
    return true;
  }

  bool Resolve(TypeInfoObject& owner, const TypeSpec& spec, TYPEDESC& out) {
    out = TYPEDESC{};
    out.vt = spec.vt;
    if (spec.vt == VT_PTR || spec.vt == VT_SAFEARRAY) {
      TYPEDESC inner;
      // Nested types are copied into the owning type info with KeepType, so lptdesc points into
      // that info's storage rather than at this call's local.
      if (!spec.inner || !Resolve(owner, *spec.inner, inner)) return false;
      out.lptdesc = owner.KeepType(inner);
    } else if (spec.vt == VT_USERDEFINED) {
      HREFTYPE ref;
      if (!Find(spec.name, ref)) return Fail(Name(owner.m_name) + ": no type " + Name(spec.name));
      // The HREFTYPE is the index in m_descs, which GetRefTypeInfo uses to find the type info.
      out.hreftype = ref;
    }
    return true;
  }

  void Attr(TypeInfoObject& info, const TypeDescription& t, TYPEKIND kind) {
    TYPEATTR& a = info.m_attr;
    a.guid = t.guid;
    a.lcid = m_d.lcid;
    a.memidConstructor = MEMBERID_NIL;
    a.memidDestructor = MEMBERID_NIL;
    a.typekind = kind;
    a.wTypeFlags = t.flags;
    a.wMajorVerNum = m_d.major;
    a.wMinorVerNum = m_d.minor;
    a.cbSizeInstance = kPointer;
    a.cbAlignment = WORD(kPointer);
    info.m_name = t.name;
    info.m_help = t.help;
  }

  bool AddFunction(TypeInfoObject& info, const MethodDescription& m, ULONG slot, bool dispatchSide, bool inVtable) {
    FunctionData f;
    f.name = m.name;
    TYPEDESC result{};
    result.vt = VT_VOID;
    // On the dispatch side, the result starts as void and only a result argument replaces it. The
    // described result applies to the vtable side alone.
    if (!dispatchSide && !Resolve(info, m.result, result)) return false;
    for (const ParamDescription& p : m.params) {
      TYPEDESC type;
      if (!Resolve(info, p.type, type)) return false;
      // A result argument leaves the parameter list, and its pointee becomes the result:
      // PointerTo(TypeOf(VT_BSTR)) gives a VT_BSTR result.
      if (dispatchSide && (p.flags & PARAMFLAG_FRETVAL)) {
        if (type.vt != VT_PTR) return Fail(Name(m.name) + ": a result argument that is no pointer");
        result = *type.lptdesc;
        continue;
      }
      ELEMDESC e{};
      e.tdesc = type;
      e.paramdesc.wParamFlags = p.flags;
      f.params.push_back(e);
      f.paramNames.push_back(p.name);
    }
    FUNCDESC& d = f.desc;
    d.memid = m.id;
    d.funckind = dispatchSide ? FUNC_DISPATCH : FUNC_PUREVIRTUAL;
    d.invkind = m.invoke;
    d.callconv = CC_STDCALL;
    d.cParams = SHORT(f.params.size());
    // With 8-byte pointers, slot 7 gives oVft 56. Dispatch-only interfaces state 0.
    d.oVft = inVtable ? SHORT(slot * kPointer) : 0;
    d.elemdescFunc.tdesc = result;
    info.m_functions.push_back(std::move(f));
    return true;
  }

  bool Functions(TypeInfoObject& info, const TypeDescription& t, bool dispatchSide, bool inVtable) {
    ULONG total = 0;
    if (inVtable && !VtableSize(t, total)) return Fail(Name(t.name) + ": its base is no interface");
    // An interface's own methods follow its bases' slots. With IUnknown as the base, the first own
    // method takes slot 3.
    ULONG slot = inVtable ? total - ULONG(t.methods.size()) : 0;
    for (const MethodDescription& m : t.methods) {
      if (!AddFunction(info, m, slot++, dispatchSide, inVtable)) return false;
    }
    // The parameter arrays are linked only after every function is stored in m_functions, so each
    // desc points at the array its stored FunctionData owns.
    for (FunctionData& f : info.m_functions) f.desc.lprgelemdescParam = f.params.empty() ? nullptr : f.params.data();
    info.m_attr.cFuncs = WORD(info.m_functions.size());
    return true;
  }

  bool Base(TypeInfoObject& info, const std::u16string& name) {
    HREFTYPE ref;
    if (!Find(name, ref) || !IsInterface(ref)) return Fail(Name(info.m_name) + ": no base interface " + Name(name));
    // An interface's single base becomes implemented type 0, which GetRefTypeOfImplType(0)
    // returns.
    info.m_implTypes.push_back(ImplTypeData{ref, 0});
    info.m_attr.cImplTypes = 1;
    return true;
  }

  bool Fill(HREFTYPE ref) {
    const TypeDescription& t = *m_descs[ref];
    TypeInfoObject& info = *m_lib.m_types[ref];
    const bool vtableSide = IsVtableSide(ref);
    const bool dual = t.kind == TKIND_DISPATCH && (t.flags & TYPEFLAG_FDUAL);
    switch (t.kind) {
      case TKIND_RECORD: {
        Attr(info, t, TKIND_RECORD);
        ULONG size = 0;
        WORD alignment = 0;
        if (!RecordLayout(t, size, alignment)) return Fail(m_layoutError);
        info.m_attr.cbSizeInstance = size;
        info.m_attr.cbAlignment = alignment;
        for (size_t i = 0; i < t.fields.size(); ++i) {
          VariableData v;
          v.name = t.fields[i].name;
          // Fields and constants take member ids by position, counting up from kFirstFieldId: the
          // third one gets 0x40000002.
          v.desc.memid = kFirstFieldId + MEMBERID(i);
          v.desc.oInst = t.fields[i].offset;
          v.desc.varkind = VAR_PERINSTANCE;
          if (!Resolve(info, t.fields[i].type, v.desc.elemdescVar.tdesc)) return false;
          info.m_variables.push_back(v);
        }
        info.m_attr.cVars = WORD(info.m_variables.size());
        return true;
      }
      case TKIND_ENUM: {
        Attr(info, t, TKIND_ENUM);
        info.m_attr.cbSizeInstance = 4;
        info.m_attr.cbAlignment = 4;
        for (size_t i = 0; i < t.constants.size(); ++i) {
          VARIANT value;
          VariantInit(&value);
          value.vt = VT_I4;
          value.lVal = t.constants[i].value;
          VariableData v;
          v.name = t.constants[i].name;
          v.desc.memid = kFirstFieldId + MEMBERID(i);
          v.desc.lpvarValue = info.KeepValue(value);
          v.desc.varkind = VAR_CONST;
          v.desc.elemdescVar.tdesc.vt = VT_I4;
          info.m_variables.push_back(v);
        }
        info.m_attr.cVars = WORD(info.m_variables.size());
        return true;
      }
      case TKIND_INTERFACE: {
        Attr(info, t, TKIND_INTERFACE);
        if (!t.base.empty() && !Base(info, t.base)) return false;
        if (!Functions(info, t, false, true)) return false;
        ULONG total = 0;
        // Functions has already run VtableSize successfully for interfaces, so its result is not
        // checked again here.
        VtableSize(t, total);
        info.m_attr.cbSizeVft = WORD(total * kPointer);
        return true;
      }
      case TKIND_DISPATCH: {
        // Only the dispatch side checks the base, because the vtable side shares the same
        // description.
        if (dual && !vtableSide && Folded(t.base) != u"IDISPATCH") {
          return Fail(Name(t.name) + ": a dual interface rests on IDispatch");
        }
        Attr(info, t, vtableSide ? TKIND_INTERFACE : TKIND_DISPATCH);
        // Both sides rest on IDispatch whatever base the description names. For duals, the
        // described base serves only to number the slots.
        if (!Base(info, u"IDispatch")) return false;
        if (!Functions(info, t, !vtableSide, dual)) return false;
        ULONG total = 0;
        VtableSize(t, total);
        // A dispatch side's vtable holds IDispatch's seven slots. A vtable side also counts its
        // own methods: two methods give 9 * kPointer.
        info.m_attr.cbSizeVft = WORD((vtableSide ? total : 7) * kPointer);
        return true;
      }
      case TKIND_COCLASS: {
        Attr(info, t, TKIND_COCLASS);
        for (const ImplementedDescription& i : t.implemented) {
          HREFTYPE impl;
          if (!Find(i.name, impl) || !IsInterface(impl)) {
            return Fail(Name(t.name) + ": no interface " + Name(i.name));
          }
          // Each implemented interface keeps its IMPLTYPEFLAG_ bits for GetImplTypeFlags.
          info.m_implTypes.push_back(ImplTypeData{impl, i.flags});
        }
        info.m_attr.cImplTypes = WORD(info.m_implTypes.size());
        return true;
      }
      default:
        return Fail(Name(t.name) + ": a kind of type that libraries here do not hold");
    }
  }

  const LibraryDescription& m_d;
  TypeLibraryObject& m_lib;
  std::vector<TypeDescription> m_builtIns;
  std::vector<const TypeDescription*> m_descs;  // by HREFTYPE
  std::vector<HREFTYPE> m_vtableSides;
  std::unordered_map<std::u16string, HREFTYPE> m_byName;  // folded names; duals by their dispatch side
  std::string m_error;
  mutable std::string m_layoutError;
};

TypeSpec ParameterType(VARTYPE vt) {
  // An array code has VT_ARRAY set: VT_ARRAY | VT_I4 becomes a SAFEARRAY of VT_I4.
  if (vt & VT_ARRAY) return SafeArrayOf(TypeOf(vt & VT_TYPEMASK));
  return TypeOf(vt);
}

}  // namespace

HRESULT CreateTypeLibrary(const LibraryDescription& description, ITypeLib** library, std::string* error) {
  if (!library) return E_POINTER;
  *library = nullptr;
  // The library starts with one reference, which goes to the caller on success. On failure that
  // reference's Release frees the library together with every type info built so far.
  auto* lib = new (std::nothrow) TypeLibraryObject;
  if (!lib) return E_OUTOFMEMORY;
  lib->AddRef();
  lib->m_name = description.name;
  lib->m_help = description.help;
  lib->m_attr.guid = description.guid;
  lib->m_attr.lcid = description.lcid;
  // The system kind follows the build's pointer size, which is also what kPointer uses for the
  // vtable offsets.
  lib->m_attr.syskind = sizeof(void*) == 8 ? SYS_WIN64 : SYS_WIN32;
  lib->m_attr.wMajorVerNum = description.major;
  lib->m_attr.wMinorVerNum = description.minor;
  Builder builder(description, *lib);
  if (!builder.Build()) {
    if (error) *error = builder.error();
    lib->Release();
    return E_INVALIDARG;
  }
  *library = lib;
  return S_OK;
}

std::vector<MethodDescription> DescribeDispatchTable(const DispatchTable& table) {
  std::vector<MethodDescription> methods;
  for (const DispMethod& m : table.methods()) {
    MethodDescription d;
    d.name = m.name;
    d.id = m.id;
    // Only property getters keep their kind; every other dispatch kind is described as a plain
    // function.
    d.invoke = m.kind == DISPATCH_PROPERTYGET ? INVOKE_PROPERTYGET : INVOKE_FUNC;
    for (size_t i = 0; i < m.params.size(); ++i) {
      const DispParam& p = m.params[i];
      ParamDescription param;
      // A parameter with no matching entry in paramNames is left unnamed.
      if (i < m.paramNames.size()) param.name = m.paramNames[i];
      param.type = ParameterType(p.vt);
      switch (p.dir) {
        case ParamDir::In:
          param.flags = PARAMFLAG_FIN;
          break;
        case ParamDir::Out:
          param.flags = PARAMFLAG_FOUT;
          break;
        case ParamDir::InOut:
          param.flags = PARAMFLAG_FIN | PARAMFLAG_FOUT;
          break;
        case ParamDir::RetVal:
          param.flags = PARAMFLAG_FOUT | PARAMFLAG_FRETVAL;
          break;
      }
      // Every direction except In is passed by pointer. An Out VT_I4 becomes a pointer to VT_I4,
      // and a RetVal becomes the pointer that a dispatch side turns back into its result.
      if (p.dir != ParamDir::In) param.type = PointerTo(param.type);
      d.params.push_back(std::move(param));
    }
    methods.push_back(std::move(d));
  }
  return methods;
}

}  // namespace quen::com
