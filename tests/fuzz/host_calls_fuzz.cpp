// The host's calls: on a window over the address town or a real map, a program
// of calls as a careless or hostile host makes them. IQuen by name: GetIDsOfNames with any
// names, and Invoke by any dispatch id with any flags, argument counts, named
// arguments and VARIANTs (by value, by reference and as arrays, of every type
// and value); IQuen2 through its vtable with records of any contents and null
// pointers; time passing between calls. A screen a call runs modally is closed
// from inside its loop, as a host's timer would with ReturnToMainQuenloWindow.
// Input: a first byte (bit 0: the window hides on close; the next bits: the
// map it starts on, see FuzzDevice::Maps), then the program
// (tests/fuzz/input_reader.h). Coordinates are read near the current map's
// first place.
#include <cstdlib>
#include <iterator>
#include <vector>

#include "platform/com/com.h"
#include "platform/ui/message_loop.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/window_session.h"

namespace quen::fuzz {
namespace {

// Frees what a call handed back in a record: each BSTR and array field.
void Free(BSTR& text) {
  SysFreeString(text);
  text = nullptr;
}
void Free(SAFEARRAY*& array) {
  if (array) SafeArrayDestroy(array);
  array = nullptr;
}
template <class... Fields>
void FreeAll(Fields&... fields) {
  (Free(fields), ...);
}
void FreeRecord(QUENAPIADDRESS& a) { FreeAll(a.Zip, a.City, a.Street, a.House); }

// The arguments of one Invoke, with the storage their references point to.
class Arguments {
 public:
  explicit Arguments(InputReader& in) : m_in(in) {
    const size_t count = in.Choose(8);
    m_args.resize(count);
    // Storage reserved up front: references into it must not move.
    m_longs.resize(count), m_doubles.resize(count), m_texts.resize(count), m_bools.resize(count);
    m_shorts.resize(count), m_variants.resize(count), m_arrays.resize(count);
    for (size_t i = 0; i < count; ++i) Make(i);
    const size_t named = std::min(count, in.Choose(3));
    m_named.resize(named);
    for (DISPID& id : m_named) id = in.Flag() ? DISPID_PROPERTYPUT : in.Long();
  }
  ~Arguments() {
    for (VARIANT& v : m_args)
      if (!(v.vt & VT_BYREF)) VariantClear(&v);
    for (BSTR& b : m_texts) SysFreeString(b);
    for (VARIANT& v : m_variants) VariantClear(&v);
    for (SAFEARRAY* a : m_arrays)
      if (a) SafeArrayDestroy(a);
  }

  DISPPARAMS params() {
    return DISPPARAMS{m_args.empty() ? nullptr : m_args.data(), m_named.empty() ? nullptr : m_named.data(),
                      static_cast<UINT>(m_args.size()), static_cast<UINT>(m_named.size())};
  }

 private:
  SAFEARRAY* Array(VARTYPE vt) {
    const ULONG n = m_in.Choose(6);
    SAFEARRAY* a = SafeArrayCreateVector(vt, m_in.Flag() ? 0 : m_in.Long() % 4, n);
    if (!a) return nullptr;
    LONG lower = 0;
    SafeArrayGetLBound(a, 1, &lower);
    for (ULONG k = 0; k < n; ++k) {
      LONG at = lower + static_cast<LONG>(k);
      if (vt == VT_UI1) {
        BYTE b = m_in.Byte();
        SafeArrayPutElement(a, &at, &b);
      } else {
        VARIANT e;
        VariantInit(&e);
        e.vt = m_in.Flag() ? VT_UI1 : VT_I4;
        if (e.vt == VT_UI1) e.bVal = m_in.Byte();
        else e.lVal = m_in.Long();
        SafeArrayPutElement(a, &at, &e);
      }
    }
    return a;
  }

  void Make(size_t i) {
    VARIANT& v = m_args[i];
    VariantInit(&v);
    switch (m_in.Choose(24)) {
      case 0: break;  // VT_EMPTY
      case 1: v.vt = VT_NULL; break;
      case 2: v.vt = VT_I2, v.iVal = static_cast<SHORT>(m_in.U16()); break;
      case 3: v.vt = VT_I4, v.lVal = m_in.Long(); break;
      case 4: v.vt = VT_R4, v.fltVal = static_cast<FLOAT>(m_in.Double(7.0)); break;
      case 5: v.vt = VT_R8, v.dblVal = m_in.Double(m_in.Flag() ? 7.0 : 43.0); break;
      case 6: v.vt = VT_BSTR, v.bstrVal = m_in.Flag() ? nullptr : SysAllocString(m_in.Text().c_str()); break;
      case 7: v.vt = VT_BOOL, v.boolVal = m_in.Flag() ? VARIANT_TRUE : static_cast<VARIANT_BOOL>(m_in.U16()); break;
      case 8: v.vt = VT_UI1, v.bVal = m_in.Byte(); break;
      case 9: v.vt = static_cast<VARTYPE>(m_in.Choose(2) ? VT_UI4 : VT_INT), v.lVal = m_in.Long(); break;
      case 10: v.vt = VT_ERROR, v.scode = static_cast<SCODE>(m_in.U32()); break;
      case 11: v.vt = m_in.Flag() ? VT_DISPATCH : VT_UNKNOWN, v.punkVal = nullptr; break;
      case 12: v.vt = VT_ARRAY | VT_UI1, v.parray = Array(VT_UI1); break;
      case 13: v.vt = VT_ARRAY | VT_VARIANT, v.parray = Array(VT_VARIANT); break;
      case 14: v.vt = VT_BYREF | VT_I4, m_longs[i] = m_in.Long(), v.plVal = &m_longs[i]; break;
      case 15: v.vt = VT_BYREF | VT_R8, m_doubles[i] = m_in.Double(7.0), v.pdblVal = &m_doubles[i]; break;
      case 16:
        v.vt = VT_BYREF | VT_BSTR;
        m_texts[i] = m_in.Flag() ? nullptr : SysAllocString(m_in.Text().c_str());
        v.pbstrVal = &m_texts[i];
        break;
      case 17: v.vt = VT_BYREF | VT_BOOL, m_bools[i] = static_cast<VARIANT_BOOL>(m_in.U16()), v.pboolVal = &m_bools[i]; break;
      case 18: v.vt = VT_BYREF | VT_I2, m_shorts[i] = static_cast<SHORT>(m_in.U16()), v.piVal = &m_shorts[i]; break;
      case 19:
        v.vt = VT_BYREF | VT_VARIANT;
        VariantInit(&m_variants[i]);
        if (m_in.Flag()) m_variants[i].vt = VT_I4, m_variants[i].lVal = m_in.Long();
        v.pvarVal = &m_variants[i];
        break;
      case 20:
        v.vt = VT_BYREF | VT_ARRAY | VT_UI1;
        m_arrays[i] = m_in.Flag() ? nullptr : Array(VT_UI1);
        v.pparray = &m_arrays[i];
        break;
      case 21: v.vt = VT_BYREF | VT_I4, v.plVal = nullptr; break;  // a reference to nothing
      case 22: v.vt = static_cast<VARTYPE>(m_in.U16() & ~(VT_BYREF | VT_ARRAY)); break;  // any type, no payload
      default: v.vt = VT_R8, v.dblVal = m_in.Double(43.0); break;
    }
    // A type the runtime does not know is left to it as it came, with nothing
    // to free.
    if ((v.vt & VT_TYPEMASK) > VT_INT_PTR && !(v.vt & (VT_BYREF | VT_ARRAY))) v.llVal = 0;
  }

  InputReader& m_in;
  std::vector<VARIANT> m_args;
  std::vector<DISPID> m_named;
  std::vector<LONG> m_longs;
  std::vector<DOUBLE> m_doubles;
  std::vector<BSTR> m_texts;
  std::vector<VARIANT_BOOL> m_bools;
  std::vector<SHORT> m_shorts;
  std::vector<VARIANT> m_variants;
  std::vector<SAFEARRAY*> m_arrays;
};

void InvokeByName(WindowSession& session, InputReader& in) {
  IDispatch* dispatch = session.quen;
  if (in.Flag()) {
    // Names looked up, most of them the interface's, some not.
    static const char16_t* kNames[] = {u"CreateQuenloWindow", u"GetMapImage", u"calculateroutetocoordinates",
                                       u"SwapMaps", u"GetPoiListForKey", u"GETMANEUVERINFO", u""};
    std::vector<std::u16string> texts;
    std::vector<LPOLESTR> names;
    const size_t count = 1 + in.Choose(3);
    for (size_t i = 0; i < count; ++i)
      texts.push_back(in.Flag() ? std::u16string(kNames[in.Choose(7)]) : in.Text(60));
    for (auto& t : texts) names.push_back(t.data());
    std::vector<DISPID> ids(count);
    dispatch->GetIDsOfNames(IID_NULL, names.data(), static_cast<UINT>(count), 0, ids.data());
    return;
  }
  const DISPID id = in.Flag() ? static_cast<DISPID>(in.Choose(48)) - 2 : in.Long();
  static constexpr WORD kFlags[] = {DISPATCH_METHOD, DISPATCH_PROPERTYGET, DISPATCH_METHOD | DISPATCH_PROPERTYGET,
                                    DISPATCH_PROPERTYPUT, 0, 0xFFFF};
  const WORD flags = kFlags[in.Choose(6)];
  Arguments args(in);
  DISPPARAMS params = args.params();
  VARIANT result;
  VariantInit(&result);
  EXCEPINFO exception{};
  UINT argError = 0;
  const bool wantResult = in.Flag(), wantException = in.Flag();
  session.ClosingScreens([&] {
    dispatch->Invoke(id, IID_NULL, 0, flags, &params, wantResult ? &result : nullptr,
                     wantException ? &exception : nullptr, &argError);
  });
  VariantClear(&result);
  FreeAll(exception.bstrSource, exception.bstrDescription, exception.bstrHelpFile);
}

QUENAPIADDRESS AddressFrom(InputReader& in) {
  static const char16_t* kWords[] = {u"SPRINGFIELD", u"BERGDORF", u"12345", u"MAIN STREET", u"ELM ROAD", u"7",
                                     u"VADUZ",       u"SCHAAN",   u"MONACO", u"LANDSTRASSE"};
  auto text = [&in]() -> BSTR {
    switch (in.Choose(4)) {
      case 0: return nullptr;
      case 1: return SysAllocString(kWords[in.Choose(std::size(kWords))]);
      default: return SysAllocString(in.Text(200).c_str());
    }
  };
  QUENAPIADDRESS a{};
  a.Zip = text(), a.City = text(), a.Street = text(), a.House = text();
  return a;
}

// One call of IQuen2 with records from the input (or null where a record
// goes); coordinates near `near`, which follows the maps the host swaps to.
void CallQuen2(WindowSession& session, InputReader& in, fixture::GeoPoint& near) {
  IQuen2* q = session.quen2;
  LONG r = 0;
  const bool null = in.Choose(16) == 0;  // a host that passes no record
  const double lon = near.longitude, lat = near.latitude;
  auto text = [&in]() { return in.Flag() ? SysAllocString(in.Text(300).c_str()) : nullptr; };
  session.ClosingScreens([&] {
    switch (in.Choose(43)) {
      case 0: q->CreateQuenloWindow(in.Long(), &r); break;
      case 1: q->ShowQuenloWindow(&r); break;
      case 2: q->HideQuenloWindow(&r); break;
      case 3: q->ShowCurrentRoute(&r); break;
      case 4: {
        const double x = in.Double(lon), y = in.Double(lat);  // read in order: the input must replay alike
        BSTR d = text();
        q->CalculateRouteToCoordinates(x, y, d, null ? nullptr : &r);
        SysFreeString(d);
        break;
      }
      case 5: {
        QUENAPIADDRESS a = AddressFrom(in);
        BSTR d = text();
        q->CalculateRouteToAddress(null ? nullptr : &a, d, &r);
        FreeRecord(a);
        SysFreeString(d);
        break;
      }
      case 6: {
        QUENAPIGPSDATA g{};
        q->GetGPSData(null ? nullptr : &g);
        break;
      }
      case 7: {
        QUENAPIMAINSETTINGS s{};
        q->GetQuenloSettings(null ? nullptr : &s);
        break;
      }
      case 8: {
        QUENAPIMAINSETTINGS s{in.Long(), in.Long(), in.Long(), in.Long(), in.Long(), in.Long(), in.Long(), in.Long()};
        q->SetQuenloSettings(null ? nullptr : &s);
        break;
      }
      case 9: {
        const double x = in.Double(lon), y = in.Double(lat);
        BSTR d = text();
        q->ShowDesiredPosition(x, y, d, &r);
        SysFreeString(d);
        break;
      }
      case 10: q->CancelCurrentRoute(&r); break;
      case 11: q->GetViewState(null ? nullptr : &r); break;
      case 12: q->SetViewState(in.Long()); break;
      case 13: q->ReturnToMainQuenloWindow(&r); break;
      case 14: q->DestroyQuenloWindow(&r); break;
      case 15: q->OpenCOMPort(&r); break;
      case 16: q->CloseCOMPort(); break;
      case 17: case 18: case 19: {
        QUENAPIIDARRAY ids{};
        if (in.Choose(3) == 0) q->GetArrayOfCitiesID(null ? nullptr : &ids, &r);
        else if (in.Flag()) q->GetArrayOfZipCodesID(&ids, &r);
        else q->GetArrayOfStreetsID(&ids, &r);
        Free(ids.IDArray);
        break;
      }
      case 20: case 21: case 22: {
        BSTR name = nullptr;
        const LONG id = in.Long();
        if (in.Choose(3) == 0) q->GetCityNameFromID(id, null ? nullptr : &name, &r);
        else if (in.Flag()) q->GetZipCodeFromID(id, &name, &r);
        else q->GetStreetNameFromID(id, &name, &r);
        Free(name);
        break;
      }
      case 23: case 24: case 25: case 26: {
        QUENAPIIDARRAY ids{};
        const LONG id = in.Long();
        switch (in.Choose(4)) {
          case 0: q->GetArrayOfStreetsIDForCity(id, null ? nullptr : &ids, &r); break;
          case 1: q->GetArrayOfStreetsIDForZip(id, &ids, &r); break;
          case 2: q->GetArrayOfCitiesIDForSelectedStreet(id, &ids, &r); break;
          default: q->GetArrayOfZipCodesIDForSelectedStreet(id, &ids, &r); break;
        }
        Free(ids.IDArray);
        break;
      }
      case 27: {
        QUENAPIMAPLIST list{};
        q->GetMapsList(null ? nullptr : &list);
        FreeAll(list.MapName, list.MapLegend);
        break;
      }
      case 28: {
        QUENAPIMAPINFO info{};
        q->GetCurrentMapInfo(null ? nullptr : &info);
        FreeAll(info.MapName, info.MapLegend);
        break;
      }
      case 29: {
        static const char16_t* kMaps[] = {u"Town",   u"Village", u"village", u"",
                                          u"..\\Town", u"Nowhere", u"Monaco",  u"Liechtenstein"};
        BSTR name = in.Flag() ? SysAllocString(kMaps[in.Choose(std::size(kMaps))]) : text();
        q->SwapMaps(name, &r);
        const std::vector<fixture::GeoPoint> places = FuzzDevice::Get().Places(name ? name : u"");
        if (r == kQuenDone && !places.empty()) near = places[0];
        SysFreeString(name);
        break;
      }
      case 30: {
        QUENAPIMAPSTATE state{};
        q->GetCurrentMapState(null ? nullptr : &state);
        break;
      }
      case 31: {
        QUENAPIPOINT p{};
        q->GetCurrentCarPosition(null ? nullptr : &p);
        break;
      }
      case 32: {
        QUENAPIROUTEINFO info{};
        q->GetRouteInfo(null ? nullptr : &info);
        FreeAll(info.Name, info.Comment);
        FreeRecord(info.DestinationAddress);
        break;
      }
      case 33: {
        QUENAPIPOINT p{in.Double(lon), in.Double(lat)};
        QUENAPIADDRESS a{};
        q->GetReverseGeoCoding(null ? nullptr : &p, &a, &r);
        FreeRecord(a);
        break;
      }
      case 34: {
        QUENAPIPOINT p{in.Double(lon), in.Double(lat)};
        BSTR name = text();
        q->AddItemToAddressBook(null ? nullptr : &p, name);
        SysFreeString(name);
        break;
      }
      case 35: {
        QUENAPIADDRESS a = AddressFrom(in);
        QUENAPIPOINT p{};
        q->GetCoordinatesFromAddress(null ? nullptr : &a, &p, &r);
        FreeRecord(a);
        break;
      }
      case 36: case 37: {
        const LONG city = in.Long() % 5, one = in.Long() % 8, two = in.Long() % 8;
        if (in.Flag()) {
          BSTR d = text();
          q->CalculateRouteToStreetIntersection(d, city, one, two, &r);
          SysFreeString(d);
        } else {
          QUENAPIPOINT p{};
          q->GetCoordinatesOfStreetIntersection(city, one, two, null ? nullptr : &p, &r);
        }
        break;
      }
      case 38: {
        QUENAPIMANEUVERINFO m{};
        q->GetManeuverInfo(null ? nullptr : &m);
        FreeAll(m.ManeuverID, m.StreetName, m.Distance);
        break;
      }
      case 39: {
        QUENAPIADDRESSBOOKDATA book{};
        q->GetAddressBookList(null ? nullptr : &book);
        FreeAll(book.Longitude, book.Latitude, book.ItemName);
        break;
      }
      case 40: {
        QUENAPIPOIKEYINFO keys{};
        q->GetPoiKeyInfo(null ? nullptr : &keys);
        FreeAll(keys.Code, keys.SubCode, keys.SubFood, keys.CodeName, keys.SubCodeName, keys.SubFoodName);
        break;
      }
      case 41: {
        QUENAPIPOILISTREQUEST request{{in.Long() % 4, in.Long() % 4, in.Long() % 4},
                                      {in.Double(lon), in.Double(lat)}, in.Long()};
        QUENAPIPOILIST list{};
        q->GetPoiListForKey(null ? nullptr : &request, &list);
        FreeAll(list.Longitude, list.Latitude, list.Name, list.Address, list.House, list.Street, list.City,
                list.Phone);
        break;
      }
      default: {
        // Sizes kept within a few times the canvas: a host asking for a huge
        // picture is answered -1 before anything is drawn, and small ones draw.
        QUENAPIIMAGEREQUEST request{{in.Double(lon), in.Double(lat)},
                                    in.Flag() ? in.Long() : static_cast<LONG>(in.Byte()) * 4,
                                    in.Flag() ? in.Long() : static_cast<LONG>(in.Byte()) * 4,
                                    static_cast<IMAGE_TYPE>(in.Choose(4)), in.Double(2.0)};
        QUENAPIIMAGEDATA image{};
        q->GetMapImage(null ? nullptr : &request, &image, &r);
        Free(image.Image);
        break;
      }
    }
  });
}

void RunHostCalls(const uint8_t* data, size_t size) {
  FuzzDevice& device = FuzzDevice::Get();
  InputReader in(data, size);
  const uint8_t head = in.Byte();
  const std::u16string& map = device.Maps()[(head >> 1) % device.Maps().size()];
  device.Enter(map);
  {
    fixture::GeoPoint near = device.Places(map)[0];
    MessageBoxAnswers answers(in);
    WindowSession session(head & 1 ? kQuenFlagHideOnClose : 0);
    for (int calls = 0; calls < 64 && !in.empty(); ++calls) {
      switch (in.Choose(4)) {
        case 0: InvokeByName(session, in); break;
        case 1: device.clock().Advance(100 * in.Byte()); session.Settle(); break;
        default: CallQuen2(session, in, near); break;
      }
    }
  }
  device.Leave();
}

// A route asked for, its records read, a picture made; every operation once by
// name without arguments; the settings set with a scripting host's true (-1).
std::vector<Input> HostCallSeeds() {
  std::vector<Input> seeds;
  Input allByName = {0};
  for (uint8_t id = 2; id < 47; ++id) allByName.insert(allByName.end(), {0, 0, 1, id, 0, 0, 1, 0});
  seeds.push_back(allByName);
  // IQuen2 (choice 2): a route to coordinates near the town, then its records.
  Input route = {0, 2, 4, 5, 0x10, 5, 0x20, 0, 2, 32, 0, 2, 38, 0, 2, 30, 0, 2, 43, 5, 0, 5, 0, 0, 0x78, 0, 0x78, 2, 6};
  seeds.push_back(route);
  Input settings = {0, 2, 8, 7, 0xFF, 0xFF, 0xFF, 0xFF, 0, 1, 2, 7, 0xFF, 0xFF, 0xFF, 0xFF, 1, 1, 2, 0, 2, 7};
  seeds.push_back(settings);
  // On each real map: a route from its first place to a street near by
  // (coordinates: 1, then the offset in thousandths of a degree), the route's
  // records, the address there, the points of interest around, a picture, and
  // the swap back to the town and on to the other real map, with a route there.
  const auto& maps = FuzzDevice::Get().Maps();
  auto routeOn = [](uint8_t m) -> Input {
    const uint8_t east = m == 2 ? 4 : 243, north = m == 2 ? 3 : 24;
    return {2, 1, 4, 1, east, 1, north, 0};  // CalculateRouteToCoordinates
  };
  for (uint8_t m = 2; m < maps.size(); ++m) {
    const uint8_t other = m == 2 ? 3 : 2;
    Input real = {static_cast<uint8_t>(m << 1)};
    const Input there = routeOn(m), onOther = routeOn(other);
    real.insert(real.end(), there.begin(), there.end());
    real.insert(real.end(), {2, 1, 32, 2, 1, 38, 2, 1, 30});          // GetRouteInfo, GetManeuverInfo, GetCurrentMapState
    real.insert(real.end(), {2, 1, 33, 1, 2, 1, 1});                  // GetReverseGeoCoding
    real.insert(real.end(), {2, 1, 41, 2, 2, 2, 1, 0, 1, 0, 6, 0x88, 0x13, 0, 0});  // GetPoiListForKey: every key, 5000 m
    real.insert(real.end(), {2, 1, 42, 5, 5, 0, 60, 0, 80, 1, 5});    // GetMapImage
    real.insert(real.end(), {2, 1, 9, 1, 250, 1, 6, 0});              // ShowDesiredPosition
    real.insert(real.end(), {2, 1, 29, 1, 0, 2, 1, 29, 1, static_cast<uint8_t>(other + 4)});  // SwapMaps
    real.insert(real.end(), onOther.begin(), onOther.end());
    real.insert(real.end(), {2, 1, 38});
    seeds.push_back(real);
  }
  return seeds;
}

}  // namespace

QUEN_FUZZ_TARGET(host_calls, RunHostCalls, HostCallSeeds);

}  // namespace quen::fuzz
