// Type libraries from descriptions: the two sides of a dual interface, names
// and ids, and the descriptions that are refused.
#include <gtest/gtest.h>

#include <functional>

#include "platform/com/type_library.h"

namespace {

using namespace quen::com;

constexpr GUID kLib = {0x11111111, 0x2222, 0x3333, {1, 2, 3, 4, 5, 6, 7, 8}};
constexpr GUID kDual = {0x11111112, 0x2222, 0x3333, {1, 2, 3, 4, 5, 6, 7, 8}};

TypeDescription Point() {
  TypeDescription t;
  t.kind = TKIND_RECORD;
  t.name = u"POINT2";
  t.size = 16;
  t.fields = {{u"X", TypeOf(VT_I4), 0}, {u"Y", TypeOf(VT_R8), 8}};
  return t;
}

TypeDescription Dual() {
  TypeDescription t;
  t.kind = TKIND_DISPATCH;
  t.name = u"IShapes";
  t.guid = kDual;
  t.flags = TYPEFLAG_FDUAL;
  t.base = u"IDispatch";
  t.methods = {
      {u"Move", 1, {{u"To", PointerTo(NamedType(u"POINT2")), PARAMFLAG_FIN}}},
      {u"Area",
       2,
       {{u"Scale", TypeOf(VT_R8), PARAMFLAG_FIN},
        {u"Result", PointerTo(TypeOf(VT_R8)), PARAMFLAG_FOUT | PARAMFLAG_FRETVAL}}},
  };
  return t;
}

TEST(TypeLibrary, DualInterfaceHasTwoSides) {
  LibraryDescription d;
  d.guid = kLib;
  d.name = u"ShapesLib";
  d.types = {Point(), Dual()};
  ITypeLib* lib = nullptr;
  std::string error;
  ASSERT_EQ(CreateTypeLibrary(d, &lib, &error), S_OK) << error;
  ASSERT_EQ(lib->GetTypeInfoCount(), 2u);
  ITypeInfo* dispatch = nullptr;
  ASSERT_EQ(lib->GetTypeInfoOfGuid(kDual, &dispatch), S_OK);

  FUNCDESC* area = nullptr;
  ASSERT_EQ(dispatch->GetFuncDesc(1, &area), S_OK);
  EXPECT_EQ(area->funckind, FUNC_DISPATCH);
  EXPECT_EQ(area->cParams, 1) << "the result argument is the function's result";
  EXPECT_EQ(area->elemdescFunc.tdesc.vt, VT_R8);
  EXPECT_EQ(area->oVft, static_cast<SHORT>(8 * sizeof(void*)));
  MEMBERID ids[2] = {};
  LPOLESTR names[2] = {const_cast<LPOLESTR>(u"area"), const_cast<LPOLESTR>(u"SCALE")};
  EXPECT_EQ(dispatch->GetIDsOfNames(names, 2, ids), S_OK);
  EXPECT_EQ(ids[0], 2);
  EXPECT_EQ(ids[1], 0);

  HREFTYPE vtableRef = 0;
  ASSERT_EQ(dispatch->GetRefTypeOfImplType(UINT(-1), &vtableRef), S_OK);
  ITypeInfo* vtable = nullptr;
  ASSERT_EQ(dispatch->GetRefTypeInfo(vtableRef, &vtable), S_OK);
  FUNCDESC* slot = nullptr;
  ASSERT_EQ(vtable->GetFuncDesc(1, &slot), S_OK);
  EXPECT_EQ(slot->funckind, FUNC_PUREVIRTUAL);
  EXPECT_EQ(slot->cParams, 2);
  EXPECT_EQ(slot->elemdescFunc.tdesc.vt, VT_HRESULT);
  EXPECT_EQ(slot->lprgelemdescParam[1].paramdesc.wParamFlags, PARAMFLAG_FOUT | PARAMFLAG_FRETVAL);
  TYPEATTR* attr = nullptr;
  ASSERT_EQ(vtable->GetTypeAttr(&attr), S_OK);
  EXPECT_EQ(attr->typekind, TKIND_INTERFACE);
  EXPECT_EQ(attr->cbSizeVft, 9 * sizeof(void*));
  ITypeLib* owner = nullptr;
  UINT index = 9;
  ASSERT_EQ(vtable->GetContainingTypeLib(&owner, &index), S_OK);
  EXPECT_EQ(owner, lib);
  EXPECT_EQ(index, 1u) << "the vtable side stands for its interface's entry";

  // The base: IDispatch, which rests on IUnknown.
  HREFTYPE baseRef = 0;
  ASSERT_EQ(vtable->GetRefTypeOfImplType(0, &baseRef), S_OK);
  ITypeInfo* base = nullptr;
  ASSERT_EQ(vtable->GetRefTypeInfo(baseRef, &base), S_OK);
  BSTR name = nullptr;
  base->GetDocumentation(MEMBERID_NIL, &name, nullptr, nullptr, nullptr);
  EXPECT_EQ(BstrView(name), u"IDispatch");
  SysFreeString(name);
  for (IUnknown* p : std::initializer_list<IUnknown*>{base, owner, vtable, dispatch}) p->Release();
  lib->Release();
}

TEST(TypeLibrary, RefusesDescriptionsThatDoNotHold) {
  struct Case {
    const char* what;
    std::function<void(LibraryDescription&)> spoil;
    std::string error;  // a part of it
  };
  const Case cases[] = {
      {"misaligned field", [](LibraryDescription& d) { d.types[0].fields[1].offset = 4; }, "POINT2.Y: offset 4"},
      {"overlapping fields",
       [](LibraryDescription& d) {
         d.types[0].fields[1] = {u"Y", TypeOf(VT_R8), 0};
       },
       "POINT2.Y: offset 0"},
      {"size too small", [](LibraryDescription& d) { d.types[0].size = 12; }, "POINT2: size 12"},
      {"size with extra room", [](LibraryDescription& d) { d.types[0].size = 24; }, "POINT2: size 24"},
      {"unknown type", [](LibraryDescription& d) { d.types[1].methods[0].params[0].type = NamedType(u"RECT"); },
       "no type RECT"},
      {"dual interface on IUnknown", [](LibraryDescription& d) { d.types[1].base = u"IUnknown"; },
       "rests on IDispatch"},
      {"two types of one name", [](LibraryDescription& d) { d.types[1].name = u"point2"; }, "two types named"},
      {"class of no interface",
       [](LibraryDescription& d) {
         TypeDescription c;
         c.kind = TKIND_COCLASS;
         c.name = u"Shapes";
         c.implemented = {{u"IShape", IMPLTYPEFLAG_FDEFAULT}};
         d.types.push_back(c);
       },
       "no interface IShape"},
  };
  for (const Case& c : cases) {
    LibraryDescription d;
    d.types = {Point(), Dual()};
    c.spoil(d);
    ITypeLib* lib = reinterpret_cast<ITypeLib*>(1);
    std::string error;
    EXPECT_EQ(CreateTypeLibrary(d, &lib, &error), E_INVALIDARG) << c.what;
    EXPECT_EQ(lib, nullptr) << c.what;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
  }
}

}  // namespace
