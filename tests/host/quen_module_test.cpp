// QuenDLL as a C++ host uses it: registration, creation by ProgID, identities,
// unloading, all 43 operations by name through IDispatch and through IQuen2's
// vtable, the records, the type information and the connection points. The
// device is empty, so the main window's start-up fails: the window lives on
// (shown, hidden, destroyed), and the other operations answer as they do
// without a window.
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "platform/base/textconv.h"
#include "tests/host/quen_host_fixture.h"

namespace {

using quen::com::BstrView;
using quen::com::HResultName;

// Renders a result VARIANT as the text that Case::result holds: an empty variant becomes the empty
// string, so methods that return nothing compare against "". Any other type shows only its vt
// number, so a mismatch names the type that came back.
std::string Text(const VARIANT& v) {
  switch (v.vt) {
    case VT_EMPTY:
      return "";
    case VT_I4:
      return "I4 " + std::to_string(v.lVal);
    case VT_BOOL:
      return std::string("BOOL ") + (v.boolVal ? "true" : "false");
    default:
      return "vt " + std::to_string(v.vt);
  }
}

// Checks every registry value that DllRegisterServer writes under HKEY_CLASSES_ROOT, then checks
// that a second registration and an unregistration leave the registry exactly as expected.
TEST_F(QuenHostTest, RegistersAndUnregistersExactly) {
  CLSID versioned, independent;
  // The versioned ProgID and the version-independent ProgID must both resolve to CLSID_Quen.
  ASSERT_EQ(CLSIDFromProgID(QUEN_PROGID_1, &versioned), S_OK);
  ASSERT_EQ(CLSIDFromProgID(QUEN_PROGID, &independent), S_OK);
  EXPECT_EQ(versioned, CLSID_Quen);
  EXPECT_EQ(independent, CLSID_Quen);

  const std::u16string clsid = quen::com::GuidToString(CLSID_Quen);
  const std::u16string libid = quen::com::GuidToString(LIBID_QUENDLLLib);
  // The registry must hold the resolved path of the module, so the expected value passes through
  // std::filesystem::canonical. That call throws if the module file does not exist.
  const std::u16string path = quen::Utf8ToUtf16(std::filesystem::canonical(QUEN_MODULE).string());
  const std::u16string lib = u"TypeLib\\" + libid + u"\\1.0";
  // Each entry gives a key, a value name and the expected data. An empty name means the key's
  // default value.
  const struct {
    std::u16string key, name, value;
  } entries[] = {
      {u"QuenDLL.Quen.1", u"", u"Quen Class"},
      {u"QuenDLL.Quen.1\\CLSID", u"", clsid},
      {u"QuenDLL.Quen", u"", u"Quen Class"},
      {u"QuenDLL.Quen\\CLSID", u"", clsid},
      {u"QuenDLL.Quen\\CurVer", u"", u"QuenDLL.Quen.1"},
      {u"CLSID\\" + clsid, u"", u"Quen Class"},
      {u"CLSID\\" + clsid + u"\\ProgID", u"", u"QuenDLL.Quen.1"},
      {u"CLSID\\" + clsid + u"\\VersionIndependentProgID", u"", u"QuenDLL.Quen"},
      {u"CLSID\\" + clsid + u"\\InprocServer32", u"", path},
      {u"CLSID\\" + clsid + u"\\InprocServer32", u"ThreadingModel", u"Apartment"},
      {u"CLSID\\" + clsid + u"\\TypeLib", u"", libid},
      {lib, u"", u"QuenDLL 1.0 Type Library"},
      {lib + u"\\409\\win32", u"", path},
  };
  for (const auto& e : entries) {
    std::u16string value;
    // The key goes into the failure message, so a missing value or a wrong value names the entry
    // it belongs to.
    EXPECT_TRUE(quen::registry::ReadString(HKEY_CLASSES_ROOT, e.key, e.name, value)) << quen::Utf16ToUtf8(e.key);
    EXPECT_EQ(value, e.value) << quen::Utf16ToUtf8(e.key);
  }
  // The Programmable key carries no value. Only its existence is checked, by opening it for
  // reading.
  HKEY programmable = nullptr;
  EXPECT_EQ(
      RegOpenKeyExW(HKEY_CLASSES_ROOT, (u"CLSID\\" + clsid + u"\\Programmable").c_str(), 0, KEY_READ, &programmable),
      ERROR_SUCCESS);
  // The handle is closed only when the open succeeded and set it.
  if (programmable) RegCloseKey(programmable);

  // Registering twice changes nothing; unregistering restores the registry.
  const std::vector<std::string> registered = quen::registry::Dump(HKEY_CLASSES_ROOT);
  // RunExport opens the module file afresh with dlopen, so this registration runs apart from the
  // copy that the runtime loaded.
  EXPECT_EQ(RunExport("DllRegisterServer"), S_OK);
  EXPECT_EQ(quen::registry::Dump(HKEY_CLASSES_ROOT), registered);
  EXPECT_EQ(RunExport("DllUnregisterServer"), S_OK);
  // before_ was taken after SetUp wrote the two foreign class and library keys. The equality
  // therefore also proves that unregistration leaves other classes alone.
  EXPECT_EQ(quen::registry::Dump(HKEY_CLASSES_ROOT), before_);
  IUnknown* object = nullptr;
  // Once the module is unregistered, creation by CLSID must fail with REGDB_E_CLASSNOTREG. The
  // already created quen_ stays valid, and TearDown still releases it.
  EXPECT_EQ(CoCreateInstance(CLSID_Quen, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(&object)),
            REGDB_E_CLASSNOTREG);
}

TEST_F(QuenHostTest, InterfacesAndIdentities) {
  IDispatch* dispatch = nullptr;
  ASSERT_EQ(quen_->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch)), S_OK);
  // IQuen is a dual interface derived from IDispatch. Asking for IDispatch must give back the very
  // same pointer, not a separate object.
  EXPECT_EQ(dispatch, static_cast<IDispatch*>(quen_)) << "IQuen is the IDispatch";
  IQuen2* quen2 = Quen2();
  IQuen2* again = nullptr;
  ASSERT_EQ(quen2->QueryInterface(IID_IQuen2, reinterpret_cast<void**>(&again)), S_OK);
  // Two queries for IQuen2 must return the same pointer, so the IQuen2 tear-off is created once
  // and then reused.
  EXPECT_EQ(quen2, again) << "the tear-off is made once";
  IQuen* back = nullptr;
  ASSERT_EQ(quen2->QueryInterface(IID_IQuen, reinterpret_cast<void**>(&back)), S_OK);
  EXPECT_EQ(back, quen_);
  IUnknown* identity1 = nullptr;
  IUnknown* identity2 = nullptr;
  IConnectionPointContainer* container = nullptr;
  // COM identity: IUnknown obtained through any interface must be the same pointer. These two
  // queries are not checked; the comparison below catches a failure.
  quen_->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity1));
  quen2->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity2));
  EXPECT_EQ(identity1, identity2);
  ASSERT_EQ(quen2->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)), S_OK);
  // The out pointer starts at a non-null value. The test can then see a failed QueryInterface set
  // it to null.
  IUnknown* none = reinterpret_cast<IUnknown*>(1);
  EXPECT_EQ(quen_->QueryInterface(IID_IClassFactory, reinterpret_cast<void**>(&none)), E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);
  // Every reference taken here is released. Only quen_ is left for TearDown, whose module count
  // check would fail if any of these survived.
  for (IUnknown* p : std::initializer_list<IUnknown*>{dispatch, quen2, again, back, identity1, identity2, container}) {
    p->Release();
  }
}

TEST_F(QuenHostTest, ModuleStaysLoadedWhileObjectsOrLocksLive) {
  // RTLD_NOLOAD returns a handle only if the module is already loaded. It was loaded by
  // CoCreateInstance in SetUp. dlclose below drops only this extra reference, and the function
  // pointers stay usable while the runtime keeps the module.
  void* handle = dlopen(QUEN_MODULE, RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(handle, nullptr) << "the runtime loaded the module";
  auto canUnloadNow = reinterpret_cast<DllCanUnloadNowFunc>(dlsym(handle, "DllCanUnloadNow"));
  auto getClassObject = reinterpret_cast<DllGetClassObjectFunc>(dlsym(handle, "DllGetClassObject"));
  // A symbol lookup for the internal creation function must fail, so it is not exported.
  EXPECT_EQ(dlsym(handle, "CreateQuenObject"), nullptr) << "only the four exports leave the module";
  dlclose(handle);
  ASSERT_TRUE(canUnloadNow && getClassObject);
  IUnknown* other = reinterpret_cast<IUnknown*>(1);
  // Asking for a class that the module does not serve, here an interface ID, must fail with
  // CLASS_E_CLASSNOTAVAILABLE and must null the out pointer.
  EXPECT_EQ(getClassObject(IID_IQuen, IID_IClassFactory, reinterpret_cast<void**>(&other)), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(other, nullptr);
  EXPECT_EQ(canUnloadNow(), S_FALSE) << "an object lives";

  IClassFactory* factory = nullptr;
  ASSERT_EQ(getClassObject(CLSID_Quen, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
  EXPECT_EQ(factory->LockServer(TRUE), S_OK);
  factory->Release();
  // quen_ is nulled after its release, so TearDown does not release it a second time.
  quen_->Release();
  quen_ = nullptr;
  EXPECT_EQ(canUnloadNow(), S_FALSE) << "locked";
  // DllCanUnloadNow still answers S_FALSE because of the server lock, so CoFreeUnusedLibraries
  // must keep the module. That leaves the count at 1.
  CoFreeUnusedLibraries();
  EXPECT_EQ(quen::com::LoadedModuleCount(), 1u);

  ASSERT_EQ(getClassObject(CLSID_Quen, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
  IUnknown* object = nullptr;
  // An object created directly through IQuen2 must count as a live object just as one created
  // through IQuen does.
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_IQuen2, reinterpret_cast<void**>(&object)), S_OK);
  EXPECT_EQ(factory->LockServer(FALSE), S_OK);
  factory->Release();
  EXPECT_EQ(canUnloadNow(), S_FALSE) << "created through IQuen2, the object still counts";
  object->Release();
  EXPECT_EQ(canUnloadNow(), S_OK);
  CoFreeUnusedLibraries();
  // Once the last object is released and no lock remains, the runtime unloads the module.
  // canUnloadNow and getClassObject must not be called after this point.
  EXPECT_EQ(quen::com::LoadedModuleCount(), 0u);
}

// Every operation by name: its dispatch id is its position; a call with the
// right arguments answers with the result argument and typed out arguments (no
// started window: -7, -11, false, zeros and null strings and arrays); one argument
// too many is a bad count; a wrong first argument is a type mismatch there.
TEST_F(QuenHostTest, EveryNameDispatches) {
  // One row per operation, in the order of the dispatch table. Each row is numbered by its
  // position from 1, so reordering the rows breaks the id check.
  struct Case {
    const char16_t* name;
    const char* args;  // i I4, d R8, s BSTR, o out, m in and out (R8)
    std::string result;
    const char* outs;  // per o and m: R VT_R8, W VT_I2, L VT_I4, B VT_BSTR (null), A an array (null), U a byte
                       // array (null), E nothing
  };
  // For example, GetMapImage's args "ddiimiooo" has one m and three o. Its outs "RREL" pair off as
  // follows: the m gets R and the three o get R, E and L.
  const Case cases[] = {
      {u"CreateQuenloWindow", "i", "I4 -11", ""},
      {u"ShowQuenloWindow", "", "BOOL true", ""},  // the window of the failed start-up lives on
      {u"HideQuenloWindow", "", "BOOL true", ""},
      {u"ShowCurrentRoute", "", "BOOL false", ""},
      {u"CalculateRouteToCoordinates", "dds", "I4 -7", ""},
      {u"GetArrayOfCitiesID", "oo", "I4 -7", "AL"},
      {u"GetCityNameFromID", "io", "I4 -7", "B"},
      {u"GetArrayOfZipCodesID", "oo", "I4 -7", "AL"},
      {u"GetZipCodeFromID", "io", "I4 -7", "B"},
      {u"GetArrayOfStreetsID", "oo", "I4 -7", "AL"},
      {u"GetStreetNameFromID", "io", "I4 -7", "B"},
      {u"GetArrayOfStreetsIDForCity", "ioo", "I4 -7", "AL"},
      {u"GetArrayOfStreetsIDForZip", "ioo", "I4 -7", "AL"},
      {u"GetArrayOfCitiesIDForSelectedStreet", "ioo", "I4 -7", "AL"},
      {u"GetArrayOfZipCodesIDForSelectedStreet", "ioo", "I4 -7", "AL"},
      {u"GetMapsList", "ooo", "", "EEL"},
      {u"GetCurrentMapInfo", "oooooooo", "", "BBRRRRRR"},
      {u"SwapMaps", "s", "I4 -7", ""},
      {u"GetCurrentMapState", "oooo", "", "RRRR"},
      {u"GetCurrentCarPosition", "oo", "", "RR"},
      {u"GetGPSData", "ooooooooooooo", "", "RRRRWWWWWWLLL"},
      {u"GetRouteInfo", "oooooooooooo", "BOOL false", "BBBBBBRRRRLL"},
      {u"GetQuenloSettings", "oooooooo", "", "LLLLLLLL"},
      {u"SetQuenloSettings", "iiiiiiii", "", ""},
      {u"CalculateRouteToAddress", "sssss", "I4 -7", ""},
      {u"ShowDesiredPosition", "dds", "I4 -7", ""},
      {u"GetReverseGeoCoding", "ddoooo", "I4 -7", "BBBB"},
      {u"AddItemToAddressBook", "dds", "", ""},
      {u"GetCoordinatesFromAddress", "ssssoo", "I4 -7", "RR"},
      {u"OpenCOMPort", "", "I4 -7", ""},
      {u"CloseCOMPort", "", "", ""},
      {u"ReturnToMainQuenloWindow", "", "", ""},
      {u"DestroyQuenloWindow", "", "", ""},
      {u"CalculateRouteToStreetIntersection", "siii", "I4 -7", ""},
      {u"GetCoordinatesOfStreetIntersection", "iiioo", "I4 -7", "RR"},
      {u"GetManeuverInfo", "oooo", "", "LEEE"},
      {u"GetPoiKeyInfo", "ooooooo", "", "LEEEEEE"},
      {u"GetPoiListForKey", "iiiddiooooooooo", "", "LEEEEEEEE"},
      {u"GetViewState", "o", "", "L"},
      {u"SetViewState", "i", "", ""},
      {u"CancelCurrentRoute", "", "", ""},
      {u"GetAddressBookList", "oooo", "", "EEEL"},
      {u"GetMapImage", "ddiimiooo", "I4 -7", "RREL"},
  };
  // Exactly 43 rows are required, one per operation, so every dispatch id from 1 to 43 gets
  // checked.
  ASSERT_EQ(std::size(cases), 43u);
  // Maps each letter of Case::outs to the VARTYPE that the out argument must hold after the call.
  const std::map<char, VARTYPE> outTypes = {{'R', VT_R8},
                                            {'W', VT_I2},
                                            {'L', VT_I4},
                                            {'B', VT_BSTR},
                                            {'A', VT_ARRAY | VT_VARIANT},
                                            {'E', VT_EMPTY}};
  DISPID position = 0;
  for (const Case& c : cases) {
    const std::string what = quen::Utf16ToUtf8(c.name);
    // position is incremented before use, so the first row expects dispatch id 1 and the last
    // expects 43.
    ++position;
    std::u16string lower(c.name);
    // Only ASCII letters are lowered, and the lowered name is the one looked up. A match therefore
    // proves that GetIDsOfNames ignores case.
    for (char16_t& ch : lower) ch = ch < 0x80 ? static_cast<char16_t>(std::tolower(ch)) : ch;
    LPOLESTR names[1] = {lower.data()};
    DISPID id = 0;
    EXPECT_EQ(quen_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id), S_OK) << what;
    EXPECT_EQ(id, position) << what;

    const std::string kinds = c.args;
    // Each argument lives in a heap-allocated Var. Its address stays fixed as the vector grows,
    // which Ref() needs because it stores a pointer to the Var. The Var also frees whatever the
    // call writes into it.
    std::vector<std::unique_ptr<Var>> outs;
    std::vector<VARIANT> args;
    for (char k : kinds) {
      auto v = std::make_unique<Var>();
      if (k == 'i') v->vt = VT_I4, v->lVal = 1;
      if (k == 'd') v->vt = VT_R8, v->dblVal = 1.0;
      if (k == 's') v->vt = VT_BSTR;  // a null BSTR is an empty text
      if (k == 'm') v->vt = VT_R8, v->dblVal = 2.5;
      // Out arguments and in-and-out arguments go as VT_BYREF references to their Var, so the
      // callee writes into it. Other arguments are shallow copies whose contents the Var still
      // owns.
      args.push_back(k == 'o' || k == 'm' ? v->Ref() : static_cast<VARIANT>(*v));
      outs.push_back(std::move(v));
    }
    Var result;
    // ASSERT rather than EXPECT: if the call failed, the out arguments checked below would hold
    // nothing meaningful.
    ASSERT_EQ(HResultName(Call(c.name, args, &result)), "S_OK") << what;
    EXPECT_EQ(Text(result), c.result) << what;
    std::string got, expected = c.outs;
    // i walks every argument and o walks only the out letters. Example: for GetRouteInfo's twelve
    // o's, o runs from 0 to 11 over "BBBBBBRRRRLL".
    for (size_t i = 0, o = 0; i < kinds.size(); ++i) {
      if (kinds[i] != 'o' && kinds[i] != 'm') continue;
      const VARIANT& v = *outs[i];
      const VARTYPE wanted = outTypes.at(expected.at(o++));
      EXPECT_EQ(v.vt, wanted) << what << " out " << i + 1;
      if (v.vt == VT_BSTR) {
        EXPECT_EQ(v.bstrVal, nullptr) << what << " out " << i + 1;
      }
      if (v.vt & VT_ARRAY) {
        EXPECT_EQ(v.parray, nullptr) << what << " out " << i + 1;
      }
      if (kinds[i] == 'm') {
        // With no window, the in-and-out scale must come back unchanged as 2.5.
        EXPECT_EQ(v.dblVal, 2.5) << what << ": the scale comes back";
      }
    }

    // extra is an I4 by value. It serves as the surplus argument here and again below as the
    // wrong-kind first argument for an out parameter.
    Var extra(LONG(0));
    std::vector<VARIANT> tooMany = args;
    tooMany.push_back(extra);
    EXPECT_EQ(HResultName(Call(c.name, tooMany, &result)), "DISP_E_BADPARAMCOUNT") << what;

    // An operation without arguments has no first argument to make wrong, so only the count check
    // applies to it.
    if (kinds.empty()) continue;
    // The first argument of a wrong type: a word for a number, a number by
    // value for an out argument, an array for a string.
    Var word(u"x");
    Var array;
    array.vt = VT_ARRAY | VT_I4;
    // A one-element I4 vector that the Var frees at the end of the iteration. It stands in for a
    // string argument.
    array.parray = SafeArrayCreateVector(VT_I4, 0, 1);
    std::vector<VARIANT> wrong = args;
    // The wrong value depends on the first argument's kind. A string gets the array; an out gets
    // the I4 by value. Anything else (i, d or m) gets the text "x". Example: SwapMaps ("s") gets
    // the array, and GetArrayOfCitiesID ("oo") gets extra.
    wrong[0] = kinds[0] == 's'   ? static_cast<VARIANT>(array)
               : kinds[0] == 'o' ? static_cast<VARIANT>(extra)
                                 : static_cast<VARIANT>(word);
    // The call starts with 99 in the index, so reading 0 afterwards proves the call wrote the
    // position of the bad argument.
    UINT argError = 99;
    EXPECT_EQ(HResultName(Call(c.name, wrong, &result, &argError)), "DISP_E_TYPEMISMATCH") << what;
    EXPECT_EQ(argError, 0u) << what;
  }
}

// One call through IQuen2's vtable. code holds the value the method must store in its code out
// argument. std::nullopt marks methods that take no code, whose LONG must stay untouched.
struct Quen2Case {
  const char* name;
  std::function<HRESULT(IQuen2*, LONG&)> call;
  std::optional<LONG> code;  // the result code, for the methods that have one
};

// Returns a record filled with the byte 0xCD. A field the method leaves unwritten stays non-zero
// and non-null, so the zero and null checks prove the record was written whole. R must be a plain
// record type for memset to be valid.
template <class R>
R Dirty() {
  R r;
  std::memset(&r, 0xCD, sizeof r);
  return r;
}

// Every operation through IQuen2's vtable, the window's start-up failed: the
// codes, and out records written whole (strings and arrays null, counts 0).
TEST_F(QuenHostTest, EveryMethodThroughIQuen2) {
  // Wraps a method that takes only an ID list and a code into a Quen2Case call. The wrapper checks
  // that the list comes back empty with a null array.
  auto idList = [](HRESULT (IQuen2::*m)(QUENAPIIDARRAY*, LONG*)) {
    return [m](IQuen2* q, LONG& code) {
      auto list = Dirty<QUENAPIIDARRAY>();
      HRESULT hr = (q->*m)(&list, &code);
      EXPECT_EQ(list.Count, 0);
      EXPECT_EQ(list.IDArray, nullptr);
      return hr;
    };
  };
  // Like idList, for methods that also take a leading ID, passed as 5.
  auto idListOf = [](HRESULT (IQuen2::*m)(LONG, QUENAPIIDARRAY*, LONG*)) {
    return [m](IQuen2* q, LONG& code) {
      auto list = Dirty<QUENAPIIDARRAY>();
      HRESULT hr = (q->*m)(5, &list, &code);
      EXPECT_EQ(list.Count, 0);
      EXPECT_EQ(list.IDArray, nullptr);
      return hr;
    };
  };
  // Wraps a method that returns a name. The BSTR starts at a non-null value, so the check shows
  // the method nulls it.
  auto name = [](HRESULT (IQuen2::*m)(LONG, BSTR*, LONG*)) {
    return [m](IQuen2* q, LONG& code) {
      BSTR text = reinterpret_cast<BSTR>(1);
      HRESULT hr = (q->*m)(1, &text, &code);
      EXPECT_EQ(text, nullptr);
      return hr;
    };
  };
  // Zero-initialised, so every string in the address is null. It and point are captured by
  // reference and stay alive through the loop below.
  QUENAPIADDRESS address{};
  QUENAPIPOINT point{7.5, 47.1};
  const Quen2Case cases[] = {
      {"CreateQuenloWindow", [](IQuen2* q, LONG& c) { return q->CreateQuenloWindow(6, &c); }, kQuenWindowNotStarted},
      {"ShowQuenloWindow", [](IQuen2* q, LONG& c) { return q->ShowQuenloWindow(&c); }, kQuenDone},
      {"HideQuenloWindow", [](IQuen2* q, LONG& c) { return q->HideQuenloWindow(&c); }, kQuenDone},
      {"ShowCurrentRoute", [](IQuen2* q, LONG& c) { return q->ShowCurrentRoute(&c); }, kQuenNoWindow},
      {"CalculateRouteToCoordinates",
       [](IQuen2* q, LONG& c) { return q->CalculateRouteToCoordinates(7.5, 47.1, nullptr, &c); }, kQuenNoWindow},
      {"CalculateRouteToAddress", [&](IQuen2* q, LONG& c) { return q->CalculateRouteToAddress(&address, nullptr, &c); },
       kQuenNoWindow},
      {"GetGPSData",
       [](IQuen2* q, LONG&) {
         auto gps = Dirty<QUENAPIGPSDATA>();
         HRESULT hr = q->GetGPSData(&gps);
         EXPECT_EQ(gps.Longitude, 0.0);
         EXPECT_EQ(gps.Year, 0);
         EXPECT_EQ(gps.TimeQuality, 0);
         return hr;
       },
       std::nullopt},
      {"GetQuenloSettings",
       [](IQuen2* q, LONG&) {
         auto settings = Dirty<QUENAPIMAINSETTINGS>();
         HRESULT hr = q->GetQuenloSettings(&settings);
         EXPECT_EQ(settings.CarManual, 0);
         EXPECT_EQ(settings.RecalculationPrompt, 0);
         return hr;
       },
       std::nullopt},
      {"SetQuenloSettings",
       [](IQuen2* q, LONG&) {
         // All eight settings are set to 1. Setting them without a window must still return S_OK,
         // and this method has no code to report.
         QUENAPIMAINSETTINGS settings{1, 1, 1, 1, 1, 1, 1, 1};
         return q->SetQuenloSettings(&settings);
       },
       std::nullopt},
      {"ShowDesiredPosition", [](IQuen2* q, LONG& c) { return q->ShowDesiredPosition(7.5, 47.1, nullptr, &c); },
       kQuenNoWindow},
      {"CancelCurrentRoute", [](IQuen2* q, LONG& c) { return q->CancelCurrentRoute(&c); }, kQuenNoWindow},
      {"GetViewState", [](IQuen2* q, LONG& c) { return q->GetViewState(&c); }, 0},
      {"SetViewState", [](IQuen2* q, LONG&) { return q->SetViewState(1); }, std::nullopt},
      {"ReturnToMainQuenloWindow", [](IQuen2* q, LONG& c) { return q->ReturnToMainQuenloWindow(&c); }, kQuenDone},
      {"DestroyQuenloWindow", [](IQuen2* q, LONG& c) { return q->DestroyQuenloWindow(&c); }, kQuenDone},
      {"OpenCOMPort", [](IQuen2* q, LONG& c) { return q->OpenCOMPort(&c); }, kQuenNoWindow},
      {"CloseCOMPort", [](IQuen2* q, LONG&) { return q->CloseCOMPort(); }, std::nullopt},
      {"GetArrayOfCitiesID", idList(&IQuen2::GetArrayOfCitiesID), kQuenNoWindow},
      {"GetArrayOfZipCodesID", idList(&IQuen2::GetArrayOfZipCodesID), kQuenNoWindow},
      {"GetArrayOfStreetsID", idList(&IQuen2::GetArrayOfStreetsID), kQuenNoWindow},
      {"GetCityNameFromID", name(&IQuen2::GetCityNameFromID), kQuenNoWindow},
      {"GetZipCodeFromID", name(&IQuen2::GetZipCodeFromID), kQuenNoWindow},
      {"GetStreetNameFromID", name(&IQuen2::GetStreetNameFromID), kQuenNoWindow},
      {"GetArrayOfStreetsIDForCity", idListOf(&IQuen2::GetArrayOfStreetsIDForCity), kQuenNoWindow},
      {"GetArrayOfStreetsIDForZip", idListOf(&IQuen2::GetArrayOfStreetsIDForZip), kQuenNoWindow},
      {"GetArrayOfCitiesIDForSelectedStreet", idListOf(&IQuen2::GetArrayOfCitiesIDForSelectedStreet), kQuenNoWindow},
      {"GetArrayOfZipCodesIDForSelectedStreet", idListOf(&IQuen2::GetArrayOfZipCodesIDForSelectedStreet),
       kQuenNoWindow},
      {"GetMapsList",
       [](IQuen2* q, LONG&) {
         auto maps = Dirty<QUENAPIMAPLIST>();
         HRESULT hr = q->GetMapsList(&maps);
         EXPECT_EQ(maps.Count, 0);
         EXPECT_TRUE(!maps.MapName && !maps.MapLegend);
         return hr;
       },
       std::nullopt},
      {"GetCurrentMapInfo",
       [](IQuen2* q, LONG&) {
         auto info = Dirty<QUENAPIMAPINFO>();
         HRESULT hr = q->GetCurrentMapInfo(&info);
         EXPECT_TRUE(!info.MapName && !info.MapLegend);
         EXPECT_EQ(info.StartLatitude, 0.0);
         return hr;
       },
       std::nullopt},
      {"SwapMaps", [](IQuen2* q, LONG& c) { return q->SwapMaps(nullptr, &c); }, kQuenNoWindow},
      {"GetCurrentMapState",
       [](IQuen2* q, LONG&) {
         auto state = Dirty<QUENAPIMAPSTATE>();
         HRESULT hr = q->GetCurrentMapState(&state);
         EXPECT_EQ(state.Scale, 0.0);
         return hr;
       },
       std::nullopt},
      {"GetCurrentCarPosition",
       [](IQuen2* q, LONG&) {
         auto position = Dirty<QUENAPIPOINT>();
         HRESULT hr = q->GetCurrentCarPosition(&position);
         EXPECT_EQ(position.Latitude, 0.0);
         return hr;
       },
       std::nullopt},
      {"GetRouteInfo",
       [](IQuen2* q, LONG&) {
         auto route = Dirty<QUENAPIROUTEINFO>();
         HRESULT hr = q->GetRouteInfo(&route);
         EXPECT_TRUE(!route.Name && !route.Comment && !route.DestinationAddress.Zip && !route.DestinationAddress.House);
         EXPECT_EQ(route.DistanceInMeters, 0);
         EXPECT_EQ(route.IsPath, VARIANT_FALSE);
         return hr;
       },
       std::nullopt},
      {"GetReverseGeoCoding",
       [&](IQuen2* q, LONG& c) {
         auto found = Dirty<QUENAPIADDRESS>();
         HRESULT hr = q->GetReverseGeoCoding(&point, &found, &c);
         EXPECT_TRUE(!found.Zip && !found.City && !found.Street && !found.House);
         return hr;
       },
       kQuenNoWindow},
      {"AddItemToAddressBook", [&](IQuen2* q, LONG&) { return q->AddItemToAddressBook(&point, nullptr); },
       std::nullopt},
      {"GetCoordinatesFromAddress",
       [&](IQuen2* q, LONG& c) {
         // The position is preset and must keep its value, since the method writes it only when
         // the address is found.
         QUENAPIPOINT position{1.0, 2.0};
         HRESULT hr = q->GetCoordinatesFromAddress(&address, &position, &c);
         EXPECT_EQ(position.Longitude, 1.0) << "written only when found";
         return hr;
       },
       kQuenNoWindow},
      {"CalculateRouteToStreetIntersection",
       [](IQuen2* q, LONG& c) { return q->CalculateRouteToStreetIntersection(nullptr, 1, 2, 3, &c); }, kQuenNoWindow},
      {"GetCoordinatesOfStreetIntersection",
       [](IQuen2* q, LONG& c) {
         // This call, unlike GetCoordinatesFromAddress, must overwrite the preset position with
         // -1e20 in both fields even though nothing was found.
         QUENAPIPOINT position{1.0, 2.0};
         HRESULT hr = q->GetCoordinatesOfStreetIntersection(1, 2, 3, &position, &c);
         EXPECT_EQ(position.Longitude, -1e20);
         EXPECT_EQ(position.Latitude, -1e20);
         return hr;
       },
       kQuenNoWindow},
      {"GetManeuverInfo",
       [](IQuen2* q, LONG&) {
         auto info = Dirty<QUENAPIMANEUVERINFO>();
         HRESULT hr = q->GetManeuverInfo(&info);
         EXPECT_EQ(info.Count, 0);
         EXPECT_TRUE(!info.ManeuverID && !info.StreetName && !info.Distance);
         return hr;
       },
       std::nullopt},
      {"GetAddressBookList",
       [](IQuen2* q, LONG&) {
         auto book = Dirty<QUENAPIADDRESSBOOKDATA>();
         HRESULT hr = q->GetAddressBookList(&book);
         EXPECT_EQ(book.Count, 0);
         EXPECT_TRUE(!book.Longitude && !book.Latitude && !book.ItemName);
         return hr;
       },
       std::nullopt},
      {"GetPoiKeyInfo",
       [](IQuen2* q, LONG&) {
         auto keys = Dirty<QUENAPIPOIKEYINFO>();
         HRESULT hr = q->GetPoiKeyInfo(&keys);
         EXPECT_EQ(keys.Count, 0);
         EXPECT_TRUE(!keys.Code && !keys.SubFoodName);
         return hr;
       },
       std::nullopt},
      {"GetPoiListForKey",
       [](IQuen2* q, LONG&) {
         QUENAPIPOILISTREQUEST request{{-1, -1, -1}, {7.5, 47.1}, 500};
         auto list = Dirty<QUENAPIPOILIST>();
         HRESULT hr = q->GetPoiListForKey(&request, &list);
         EXPECT_EQ(list.Count, 0);
         EXPECT_TRUE(!list.Longitude && !list.Phone);
         return hr;
       },
       std::nullopt},
      {"GetMapImage",
       [](IQuen2* q, LONG& c) {
         // The image request's size, type and scale must turn up in the returned image data, while
         // the size, cosine and bytes stay zero or null.
         QUENAPIIMAGEREQUEST request{{7.5, 47.1}, 321, 123, IMAGE_JPEG, 7.5};
         auto image = Dirty<QUENAPIIMAGEDATA>();
         HRESULT hr = q->GetMapImage(&request, &image, &c);
         // The request's size, type and scale are copied before the call.
         EXPECT_EQ(image.Scale, 7.5);
         EXPECT_EQ(image.ImageWidth, 321);
         EXPECT_EQ(image.ImageHeight, 123);
         EXPECT_EQ(image.ImageType, IMAGE_JPEG);
         EXPECT_EQ(image.ImageSize, 0);
         EXPECT_EQ(image.MapCos, 0.0);
         EXPECT_EQ(image.Image, nullptr);
         return hr;
       },
       kQuenNoWindow},
  };
  // Every operation must be covered, the same 43 as the dispatch table.
  ASSERT_EQ(std::size(cases), 43u);
  IQuen2* quen2 = Quen2();
  for (const Quen2Case& c : cases) {
    // 12345 is a sentinel. Methods without a code must leave it in place, which value_or(12345)
    // expects.
    LONG code = 12345;
    // Every call answers S_OK. A missing window shows only in the code out argument and in the
    // emptied records.
    EXPECT_EQ(HResultName(c.call(quen2, code)), "S_OK") << c.name;
    EXPECT_EQ(code, c.code.value_or(12345)) << c.name;
  }
  quen2->Release();
}

// A null record or out pointer is refused, never written through.
TEST_F(QuenHostTest, NullPointersAreRefused) {
  IQuen2* q = Quen2();
  LONG code = 0;
  QUENAPIPOINT point{};
  QUENAPIADDRESS address{};
  QUENAPIIMAGEDATA image{};
  QUENAPIIMAGEREQUEST request{};
  // Each entry pairs a label with a call that passes null for exactly one record or out pointer.
  // Every call must return E_POINTER.
  const std::vector<std::pair<const char*, std::function<HRESULT()>>> calls = {
      {"IQuen2::CreateQuenloWindow", [&] { return q->CreateQuenloWindow(0, nullptr); }},
      {"IQuen2::ShowCurrentRoute", [&] { return q->ShowCurrentRoute(nullptr); }},
      {"IQuen2::CalculateRouteToAddress address", [&] { return q->CalculateRouteToAddress(nullptr, nullptr, &code); }},
      {"IQuen2::GetGPSData", [&] { return q->GetGPSData(nullptr); }},
      {"IQuen2::SetQuenloSettings", [&] { return q->SetQuenloSettings(nullptr); }},
      {"IQuen2::GetCityNameFromID", [&] { return q->GetCityNameFromID(1, nullptr, &code); }},
      {"IQuen2::GetArrayOfStreetsIDForZip", [&] { return q->GetArrayOfStreetsIDForZip(1, nullptr, &code); }},
      {"IQuen2::GetRouteInfo", [&] { return q->GetRouteInfo(nullptr); }},
      {"IQuen2::GetReverseGeoCoding point", [&] { return q->GetReverseGeoCoding(nullptr, &address, &code); }},
      {"IQuen2::GetReverseGeoCoding address", [&] { return q->GetReverseGeoCoding(&point, nullptr, &code); }},
      {"IQuen2::AddItemToAddressBook", [&] { return q->AddItemToAddressBook(nullptr, nullptr); }},
      {"IQuen2::GetCoordinatesFromAddress", [&] { return q->GetCoordinatesFromAddress(&address, nullptr, &code); }},
      {"IQuen2::GetPoiListForKey", [&] { return q->GetPoiListForKey(nullptr, nullptr); }},
      {"IQuen2::GetMapImage request", [&] { return q->GetMapImage(nullptr, &image, &code); }},
      {"IQuen2::GetMapImage code", [&] { return q->GetMapImage(&request, &image, nullptr); }},
      {"IQuen::CreateQuenloWindow", [&] { return quen_->CreateQuenloWindow(0, nullptr); }},
      {"IQuen::GetCityNameFromID", [&] { return quen_->GetCityNameFromID(1, nullptr, nullptr); }},
      {"IQuen::GetRouteInfo",
       [&] {
         // The twelve variants are never initialised. Only the null thirteenth argument matters to
         // the expected E_POINTER.
         VARIANT v[12];
         return quen_->GetRouteInfo(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], &v[10],
                                    &v[11], nullptr);
       }},
      {"IQuen::GetMapImage",
       [&] {
         Var scale(1.0), cos, bytes, size;
         // Every pointer is valid except the eighth argument, which is null, so E_POINTER must
         // come from that one.
         return quen_->GetMapImage(7, 47, 10, 10, &scale, 0, &cos, nullptr, &size, &code);
       }},
  };
  for (const auto& [what, call] : calls) EXPECT_EQ(HResultName(call()), "E_POINTER") << what;
  q->Release();
}

// The type information that IDispatch serves: IQuen as its dispatch table calls
// it, and, in the library, the records with the layout of the header.
TEST_F(QuenHostTest, TypeInformationStatesTheHeader) {
  UINT count = 0;
  ASSERT_EQ(quen_->GetTypeInfoCount(&count), S_OK);
  // IDispatch serves a single type info, the description of IQuen itself.
  EXPECT_EQ(count, 1u);
  ITypeInfo* info = nullptr;
  ASSERT_EQ(quen_->GetTypeInfo(0, LOCALE_USER_DEFAULT, &info), S_OK);
  TYPEATTR* attr = nullptr;
  ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
  EXPECT_EQ(attr->guid, IID_IQuen);
  EXPECT_EQ(attr->typekind, TKIND_DISPATCH);
  EXPECT_EQ(attr->cFuncs, 43);
  // TYPEFLAG_FDUAL: IQuen's methods can be called both by dispatch id and through its vtable.
  EXPECT_TRUE(attr->wTypeFlags & TYPEFLAG_FDUAL);
  info->ReleaseTypeAttr(attr);

  // GetMapImage: the result argument is the function's result; Scale in and out.
  FUNCDESC* func = nullptr;
  // Function index 42 is the 43rd function, GetMapImage. Its memid is 43 because dispatch ids
  // start at 1.
  ASSERT_EQ(info->GetFuncDesc(42, &func), S_OK);
  EXPECT_EQ(func->memid, 43);
  // Nine parameters, matching the "ddiimiooo" argument row for GetMapImage in the dispatch test.
  // The result argument is not counted among them.
  EXPECT_EQ(func->cParams, 9);
  EXPECT_EQ(func->elemdescFunc.tdesc.vt, VT_I4);
  // Parameter index 4 is the fifth argument, the scale. It is passed by pointer and flagged both
  // in and out.
  EXPECT_EQ(func->lprgelemdescParam[4].tdesc.vt, VT_PTR);
  EXPECT_EQ(func->lprgelemdescParam[4].paramdesc.wParamFlags, PARAMFLAG_FIN | PARAMFLAG_FOUT);
  // In a dual interface, IQuen's own methods follow the 7 slots of IUnknown and IDispatch. With
  // 8-byte pointers, GetMapImage sits at (7 + 42) × 8 = 392.
  EXPECT_EQ(func->oVft, static_cast<SHORT>((7 + 42) * sizeof(void*)));
  info->ReleaseFuncDesc(func);
  BSTR names[12] = {};
  UINT found = 0;
  // memid 7 is GetCityNameFromID, the seventh operation. The returned names are the method, its ID
  // parameter and CityName; the result argument has no name here.
  ASSERT_EQ(info->GetNames(7, names, 12, &found), S_OK);
  ASSERT_EQ(found, 3u) << "the name and the parameters without the result";
  EXPECT_EQ(BstrView(names[0]), u"GetCityNameFromID");
  EXPECT_EQ(BstrView(names[2]), u"CityName");
  for (UINT i = 0; i < found; ++i) SysFreeString(names[i]);

  ITypeLib* library = nullptr;
  UINT index = 0;
  ASSERT_EQ(info->GetContainingTypeLib(&library, &index), S_OK);
  info->Release();
  TLIBATTR* libAttr = nullptr;
  ASSERT_EQ(library->GetLibAttr(&libAttr), S_OK);
  EXPECT_EQ(libAttr->guid, LIBID_QUENDLLLib);
  library->ReleaseTLibAttr(libAttr);

  struct Record {
    const char16_t* name;
    size_t size;
    std::vector<size_t> offsets;
  };
// Shorthand for offsetof that keeps the table readable. It is undefined again right after the
// table.
#define AT(r, f) offsetof(r, f)
  // Each record lists its C++ size and the offset of every field in order, so the library's layout
  // must match the header's field for field.
  const Record records[] = {
      {u"QUENAPIPOINT", sizeof(QUENAPIPOINT), {0, AT(QUENAPIPOINT, Latitude)}},
      {u"QUENAPIROUTEINFO",
       sizeof(QUENAPIROUTEINFO),
       {0, AT(QUENAPIROUTEINFO, Comment), AT(QUENAPIROUTEINFO, DestinationAddress),
        AT(QUENAPIROUTEINFO, StartLongitude), AT(QUENAPIROUTEINFO, StartLatitude),
        AT(QUENAPIROUTEINFO, FinishLongitude), AT(QUENAPIROUTEINFO, FinishLatitude), AT(QUENAPIROUTEINFO, TimeInSec),
        AT(QUENAPIROUTEINFO, DistanceInMeters), AT(QUENAPIROUTEINFO, IsPath)}},
      {u"QUENAPIPOILISTREQUEST",
       sizeof(QUENAPIPOILISTREQUEST),
       {0, AT(QUENAPIPOILISTREQUEST, StrobeCenter), AT(QUENAPIPOILISTREQUEST, StrobeRadius)}},
      {u"QUENAPIIMAGEREQUEST",
       sizeof(QUENAPIIMAGEREQUEST),
       {0, AT(QUENAPIIMAGEREQUEST, ImageWidth), AT(QUENAPIIMAGEREQUEST, ImageHeight),
        AT(QUENAPIIMAGEREQUEST, ImageType), AT(QUENAPIIMAGEREQUEST, Scale)}},
      {u"QUENAPIIMAGEDATA",
       sizeof(QUENAPIIMAGEDATA),
       {0, AT(QUENAPIIMAGEDATA, ImageType), AT(QUENAPIIMAGEDATA, ImageWidth), AT(QUENAPIIMAGEDATA, ImageHeight),
        AT(QUENAPIIMAGEDATA, Scale), AT(QUENAPIIMAGEDATA, MapCos), AT(QUENAPIIMAGEDATA, Image)}},
      {u"QUENAPIPOILIST", sizeof(QUENAPIPOILIST), {0, 8, 16, 24, 32, 40, 48, 56, AT(QUENAPIPOILIST, Phone)}},
  };
#undef AT
  std::map<std::u16string, ITypeInfo*> byName;
  for (UINT i = 0; i < library->GetTypeInfoCount(); ++i) {
    BSTR name = nullptr;
    ASSERT_EQ(library->GetDocumentation(static_cast<INT>(i), &name, nullptr, nullptr, nullptr), S_OK);
    // operator[] creates the map slot, and GetTypeInfo fills it with a reference that the final
    // loop releases.
    library->GetTypeInfo(i, &byName[std::u16string(BstrView(name))]);
    SysFreeString(name);
  }
  // 23 entries: 17 records, IMAGE_TYPE, four interfaces and the class.
  EXPECT_EQ(byName.size(), 17u + 1 + 4 + 1) << "records, IMAGE_TYPE, four interfaces, the class";
  for (const Record& r : records) {
    const std::string what = quen::Utf16ToUtf8(r.name);
    ASSERT_TRUE(byName.count(r.name)) << what;
    ITypeInfo* record = byName[r.name];
    ASSERT_EQ(record->GetTypeAttr(&attr), S_OK);
    EXPECT_EQ(attr->typekind, TKIND_RECORD) << what;
    EXPECT_EQ(attr->cbSizeInstance, r.size) << what;
    // ASSERT, because the field loop below indexes offsets by cVars.
    ASSERT_EQ(attr->cVars, r.offsets.size()) << what;
    record->ReleaseTypeAttr(attr);
    for (UINT f = 0; f < r.offsets.size(); ++f) {
      VARDESC* var = nullptr;
      ASSERT_EQ(record->GetVarDesc(f, &var), S_OK);
      EXPECT_EQ(var->oInst, r.offsets[f]) << what << " field " << f;
      record->ReleaseVarDesc(var);
    }
  }

  // IQuen2's methods sit in the vtable after IUnknown's, in the header's order;
  // the custom event hands over the window handle pointer-sized.
  ITypeInfo* quen2 = byName[u"IQuen2"];
  ASSERT_EQ(quen2->GetFuncDesc(42, &func), S_OK);
  // IQuen2 derives from IUnknown only, so its methods start after 3 slots. With 8-byte pointers,
  // index 42 sits at (3 + 42) × 8 = 360.
  EXPECT_EQ(func->oVft, static_cast<SHORT>((3 + 42) * sizeof(void*)));
  EXPECT_EQ(func->cParams, 3);
  EXPECT_EQ(func->lprgelemdescParam[0].tdesc.vt, VT_PTR);
  EXPECT_EQ(func->lprgelemdescParam[0].tdesc.lptdesc->vt, VT_USERDEFINED);
  ITypeInfo* requestType = nullptr;
  // The pointer's target resolves to a type info. It must be the same object that the library
  // lists as QUENAPIIMAGEREQUEST.
  ASSERT_EQ(quen2->GetRefTypeInfo(func->lprgelemdescParam[0].tdesc.lptdesc->hreftype, &requestType), S_OK);
  EXPECT_EQ(requestType, byName[u"QUENAPIIMAGEREQUEST"]);
  requestType->Release();
  quen2->ReleaseFuncDesc(func);
  // Function index 4 is the fifth method of _IQuenEvents2.
  ASSERT_EQ(byName[u"_IQuenEvents2"]->GetFuncDesc(4, &func), S_OK);
  EXPECT_EQ(func->lprgelemdescParam[0].tdesc.vt, VT_INT_PTR);
  byName[u"_IQuenEvents2"]->ReleaseFuncDesc(func);

  // Releases every type info collected in byName, including the ones reached through it above.
  for (auto& [name, type] : byName) type->Release();
  library->Release();
}

// An event sink that lives on the stack. Its reference count is only counted, never used to
// delete, so the test can read how many references the object still holds.
class Sink final : public IDispatch {
 public:
  explicit Sink(REFIID events) : m_events(events) {}
  HRESULT QueryInterface(REFIID riid, void** object) override {
    // Besides IUnknown and IDispatch, the sink answers only the event interface given at
    // construction. This is how wrongKind fails to connect.
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == m_events) {
      *object = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return --refs; }
  HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  // Incoming events are accepted and ignored.
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return S_OK; }
  ULONG refs = 0;

 private:
  IID m_events;
};

TEST_F(QuenHostTest, ConnectionPointsForBothEventInterfaces) {
  IConnectionPointContainer* container = nullptr;
  ASSERT_EQ(quen_->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)), S_OK);
  IEnumConnectionPoints* points = nullptr;
  ASSERT_EQ(container->EnumConnectionPoints(&points), S_OK);
  // The array asks for three points while the object has two, so Next returns S_FALSE and fills
  // only the first two slots.
  IConnectionPoint* found[3] = {};
  ULONG fetched = 0;
  EXPECT_EQ(points->Next(3, found, &fetched), S_FALSE);
  ASSERT_EQ(fetched, 2u);
  IID iid;
  found[0]->GetConnectionInterface(&iid);
  EXPECT_EQ(iid, DIID__IQuenEvents) << "the default source first";
  found[1]->GetConnectionInterface(&iid);
  EXPECT_EQ(iid, IID__IQuenEvents2);
  points->Release();

  // wrongKind answers to IQuen rather than _IQuenEvents2. The second connection point must refuse
  // it.
  Sink dispatchSink(DIID__IQuenEvents), wrongKind(IID_IQuen);
  DWORD cookie = 0;
  EXPECT_EQ(found[0]->Advise(&dispatchSink, &cookie), S_OK);
  EXPECT_EQ(found[1]->Advise(&wrongKind, &cookie), CONNECT_E_CANNOTCONNECT);
  // After the successful Advise, the connection point holds exactly one reference to the sink.
  EXPECT_EQ(dispatchSink.refs, 1u);
  found[0]->Release();
  found[1]->Release();
  container->Release();
  // This drops the last reference to the object, and quen_ is nulled so TearDown does not release
  // it again. The sink's count must then fall back to 0.
  quen_->Release();
  quen_ = nullptr;
  EXPECT_EQ(dispatchSink.refs, 0u) << "releasing the object lets its sinks go";
}

}  // namespace
