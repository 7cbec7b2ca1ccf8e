/*
 * Builds the module's type library from descriptions held as plain data. AddRecords describes each
 * record of quendll.h with the size, alignment and field offsets the compiler gives it.
 * IQuen2Methods and EventMethods list the custom methods and events, and Describe joins them with
 * IQuen, the two event interfaces and the class Quen. QuenLibraryDescription builds that
 * description once, and QuenTypeLibrary turns it into an ITypeLib once through
 * quen::com::CreateTypeLibrary, keeping the single reference in a static holder that releases it
 * when statics are destroyed. If the library cannot be built, the error is printed and the process
 * aborts instead of returning.
 */
#include "app/interfaces/quen_type_library.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "app/interfaces/iquen_dispatch_table.h"
#include "app/interfaces/quendll.h"

using quen::com::ImplementedDescription;
using quen::com::LibraryDescription;
using quen::com::MethodDescription;
using quen::com::NamedType;
using quen::com::ParamDescription;
using quen::com::PointerTo;
using quen::com::SafeArrayOf;
using quen::com::TypeDescription;
using quen::com::TypeOf;

namespace {

// Flags for a method's trailing result code (CommandResult or ErrorCode): an out parameter that is
// also the return value, so automation clients see it as the method's value. Only parameters with
// those two names carry it.
constexpr USHORT kResult = PARAMFLAG_FOUT | PARAMFLAG_FRETVAL;
// Member ids of methods without dispatch ids, counted from the first.
constexpr MEMBERID kFirstCustomId = 0x60010000;

// Starts a record description whose size and alignment come from the compiled C++ type, not from
// numbers written by hand, so the library states the layout this build has; the static_asserts in
// quendll.h pin that layout. The caller fills in the fields.
template <class R>
TypeDescription Record(const char16_t* name, const GUID& guid) {
  TypeDescription t;
  t.kind = TKIND_RECORD;
  t.name = name;
  t.guid = guid;
  t.size = sizeof(R);
  t.alignment = alignof(R);
  return t;
}

// Appends IMAGE_TYPE and then each record. Every type named through NamedType (IMAGE_TYPE,
// QUENAPIPOINT, QUENAPIADDRESS, QUENAPIPOIKEY) is pushed before the record that names it, and
// moving a record ahead of one it names would break that order. Each field's offset comes from
// offsetof, but its VT is written by hand, so it must match the C++ member: LONG as VT_I4, SHORT
// as VT_I2, DOUBLE as VT_R8, BSTR as VT_BSTR, VARIANT_BOOL as VT_BOOL.
void AddRecords(std::vector<TypeDescription>& types) {
  TypeDescription imageType;
  imageType.kind = TKIND_ENUM;
  imageType.name = u"IMAGE_TYPE";
  imageType.guid = {0xC720EF40, 0x38B7, 0x4F1E, {0xB3, 0x7D, 0x5A, 0x58, 0x57, 0xE4, 0xD2, 0x83}};
  // The constants take the enum's own values from quendll.h, so a changed value there carries over
  // here; only the names are written by hand.
  imageType.constants = {{u"IMAGE_BMP", IMAGE_BMP}, {u"IMAGE_JPEG", IMAGE_JPEG}, {u"IMAGE_PNG", IMAGE_PNG}};
  types.push_back(std::move(imageType));
  {
    TypeDescription t = Record<QUENAPIPOINT>(
        u"QUENAPIPOINT", {0x9E19A24A, 0x62DF, 0x4B18, {0xA0, 0x77, 0x01, 0xFD, 0x31, 0xCE, 0x17, 0xF3}});
    t.fields = {
        {u"Longitude", TypeOf(VT_R8), offsetof(QUENAPIPOINT, Longitude)},
        {u"Latitude", TypeOf(VT_R8), offsetof(QUENAPIPOINT, Latitude)},
    };
    types.push_back(std::move(t));
  }
  {
    TypeDescription t = Record<QUENAPIADDRESS>(
        u"QUENAPIADDRESS", {0xBD2EA6D4, 0xFBBE, 0x44A2, {0x82, 0xC0, 0x90, 0x25, 0xC1, 0x05, 0x4F, 0xF6}});
    t.fields = {
        {u"Zip", TypeOf(VT_BSTR), offsetof(QUENAPIADDRESS, Zip)},
        {u"City", TypeOf(VT_BSTR), offsetof(QUENAPIADDRESS, City)},
        {u"Street", TypeOf(VT_BSTR), offsetof(QUENAPIADDRESS, Street)},
        {u"House", TypeOf(VT_BSTR), offsetof(QUENAPIADDRESS, House)},
    };
    types.push_back(std::move(t));
  }
  {
    TypeDescription t = Record<QUENAPIGPSDATA>(
        u"QUENAPIGPSDATA", {0x34A87F2A, 0xB5A6, 0x4313, {0xAB, 0x9D, 0x6A, 0xEB, 0xF7, 0x55, 0xFC, 0x85}});
    // Year to Second are SHORTs (VT_I2) packed from offset 32 to 42, two bytes each, so
    // N_Satellites follows at 44 with no padding and the record ends at 56.
    t.fields = {
        {u"Longitude", TypeOf(VT_R8), offsetof(QUENAPIGPSDATA, Longitude)},
        {u"Latitude", TypeOf(VT_R8), offsetof(QUENAPIGPSDATA, Latitude)},
        {u"EastVelocity", TypeOf(VT_R8), offsetof(QUENAPIGPSDATA, EastVelocity)},
        {u"NorthVelocity", TypeOf(VT_R8), offsetof(QUENAPIGPSDATA, NorthVelocity)},
        {u"Year", TypeOf(VT_I2), offsetof(QUENAPIGPSDATA, Year)},
        {u"Month", TypeOf(VT_I2), offsetof(QUENAPIGPSDATA, Month)},
        {u"Day", TypeOf(VT_I2), offsetof(QUENAPIGPSDATA, Day)},
        {u"Hour", TypeOf(VT_I2), offsetof(QUENAPIGPSDATA, Hour)},
        {u"Minute", TypeOf(VT_I2), offsetof(QUENAPIGPSDATA, Minute)},
        {u"Second", TypeOf(VT_I2), offsetof(QUENAPIGPSDATA, Second)},
        {u"N_Satellites", TypeOf(VT_I4), offsetof(QUENAPIGPSDATA, N_Satellites)},
        {u"PositionQuality", TypeOf(VT_I4), offsetof(QUENAPIGPSDATA, PositionQuality)},
        {u"TimeQuality", TypeOf(VT_I4), offsetof(QUENAPIGPSDATA, TimeQuality)},
    };
    types.push_back(std::move(t));
  }
  {
    TypeDescription t = Record<QUENAPIMAINSETTINGS>(
        u"QUENAPIMAINSETTINGS", {0x70ECBFB5, 0x7EA3, 0x42FE, {0xAD, 0x2A, 0x3D, 0x8B, 0x39, 0x52, 0x2C, 0x6D}});
    // All eight settings are LONGs described as VT_I4, at offsets 0 to 28 in steps of four.
    t.fields = {
        {u"CarManual", TypeOf(VT_I4), offsetof(QUENAPIMAINSETTINGS, CarManual)},
        {u"DayNight", TypeOf(VT_I4), offsetof(QUENAPIMAINSETTINGS, DayNight)},
        {u"AutoZoom", TypeOf(VT_I4), offsetof(QUENAPIMAINSETTINGS, AutoZoom)},
        {u"HeadingUpNorth", TypeOf(VT_I4), offsetof(QUENAPIMAINSETTINGS, HeadingUpNorth)},
        {u"QuickestShortest", TypeOf(VT_I4), offsetof(QUENAPIMAINSETTINGS, QuickestShortest)},
        {u"KilometersMiles", TypeOf(VT_I4), offsetof(QUENAPIMAINSETTINGS, KilometersMiles)},
        {u"OverSpeedLimitPrompt", TypeOf(VT_I4), offsetof(QUENAPIMAINSETTINGS, OverSpeedLimitPrompt)},
        {u"RecalculationPrompt", TypeOf(VT_I4), offsetof(QUENAPIMAINSETTINGS, RecalculationPrompt)},
    };
    types.push_back(std::move(t));
  }
  {
    TypeDescription t = Record<QUENAPIIDARRAY>(
        u"QUENAPIIDARRAY", {0x10626E0C, 0xBB51, 0x41DE, {0x8E, 0x73, 0x16, 0x9A, 0x0A, 0x66, 0xA1, 0x52}});
    // A SAFEARRAY* member is described as a safe array of its element type. Count is its own VT_I4
    // field, and nothing here ties it to the array's bounds.
    t.fields = {
        {u"Count", TypeOf(VT_I4), offsetof(QUENAPIIDARRAY, Count)},
        {u"IDArray", SafeArrayOf(TypeOf(VT_I4)), offsetof(QUENAPIIDARRAY, IDArray)},
    };
    types.push_back(std::move(t));
  }
  {
    TypeDescription t = Record<QUENAPIMAPLIST>(
        u"QUENAPIMAPLIST", {0xBBEA14BC, 0xA54E, 0x4F37, {0xA8, 0x54, 0x91, 0xBC, 0x8A, 0xE0, 0x97, 0xAC}});
    // MapName and MapLegend are two separate arrays of VT_BSTR sharing one Count.
    t.fields = {
        {u"Count", TypeOf(VT_I4), offsetof(QUENAPIMAPLIST, Count)},
        {u"MapName", SafeArrayOf(TypeOf(VT_BSTR)), offsetof(QUENAPIMAPLIST, MapName)},
        {u"MapLegend", SafeArrayOf(TypeOf(VT_BSTR)), offsetof(QUENAPIMAPLIST, MapLegend)},
    };
    types.push_back(std::move(t));
  }
  {
    TypeDescription t = Record<QUENAPIMAPINFO>(
        u"QUENAPIMAPINFO", {0x7F8FF2B0, 0xB07B, 0x45E8, {0xBA, 0x1F, 0xC5, 0x53, 0x91, 0xF9, 0x3D, 0x93}});
    t.fields = {
        {u"MapName", TypeOf(VT_BSTR), offsetof(QUENAPIMAPINFO, MapName)},
        {u"MapLegend", TypeOf(VT_BSTR), offsetof(QUENAPIMAPINFO, MapLegend)},
        {u"MinLongitude", TypeOf(VT_R8), offsetof(QUENAPIMAPINFO, MinLongitude)},
        {u"MaxLongitude", TypeOf(VT_R8), offsetof(QUENAPIMAPINFO, MaxLongitude)},
        {u"MinLatitude", TypeOf(VT_R8), offsetof(QUENAPIMAPINFO, MinLatitude)},
        {u"MaxLatitude", TypeOf(VT_R8), offsetof(QUENAPIMAPINFO, MaxLatitude)},
        {u"StartLongitude", TypeOf(VT_R8), offsetof(QUENAPIMAPINFO, StartLongitude)},
        {u"StartLatitude", TypeOf(VT_R8), offsetof(QUENAPIMAPINFO, StartLatitude)},
    };
    types.push_back(std::move(t));
  }
  {
    TypeDescription t = Record<QUENAPIMAPSTATE>(
        u"QUENAPIMAPSTATE", {0x99F4D8B3, 0x1E75, 0x41C6, {0xA5, 0xB7, 0x0D, 0x2D, 0xD2, 0xC3, 0xF6, 0x2B}});
    t.fields = {
        {u"Longitude", TypeOf(VT_R8), offsetof(QUENAPIMAPSTATE, Longitude)},
        {u"Latitude", TypeOf(VT_R8), offsetof(QUENAPIMAPSTATE, Latitude)},
        {u"Angle", TypeOf(VT_R8), offsetof(QUENAPIMAPSTATE, Angle)},
        {u"Scale", TypeOf(VT_R8), offsetof(QUENAPIMAPSTATE, Scale)},
    };
    types.push_back(std::move(t));
  }
  {
    TypeDescription t = Record<QUENAPIROUTEINFO>(
        u"QUENAPIROUTEINFO", {0xDBD7BED0, 0x11DD, 0x46C1, {0xB2, 0x2A, 0x47, 0x3E, 0x0E, 0x88, 0x60, 0x25}});
    t.fields = {
        {u"Name", TypeOf(VT_BSTR), offsetof(QUENAPIROUTEINFO, Name)},
        {u"Comment", TypeOf(VT_BSTR), offsetof(QUENAPIROUTEINFO, Comment)},
        {u"DestinationAddress", NamedType(u"QUENAPIADDRESS"), offsetof(QUENAPIROUTEINFO, DestinationAddress)},
        {u"StartLongitude", TypeOf(VT_R8), offsetof(QUENAPIROUTEINFO, StartLongitude)},
        {u"StartLatitude", TypeOf(VT_R8), offsetof(QUENAPIROUTEINFO, StartLatitude)},
        {u"FinishLongitude", TypeOf(VT_R8), offsetof(QUENAPIROUTEINFO, FinishLongitude)},
        {u"FinishLatitude", TypeOf(VT_R8), offsetof(QUENAPIROUTEINFO, FinishLatitude)},
        {u"TimeInSec", TypeOf(VT_I4), offsetof(QUENAPIROUTEINFO, TimeInSec)},
        {u"DistanceInMeters", TypeOf(VT_I4), offsetof(QUENAPIROUTEINFO, DistanceInMeters)},
        {u"IsPath", TypeOf(VT_BOOL), offsetof(QUENAPIROUTEINFO, IsPath)},
    };
    types.push_back(std::move(t));
  }
  {
    TypeDescription t = Record<QUENAPIMANEUVERINFO>(
        u"QUENAPIMANEUVERINFO", {0x46A8D61A, 0x3EA9, 0x4DF9, {0xB2, 0xAE, 0x41, 0xF6, 0xDD, 0x80, 0xCE, 0x0C}});
    t.fields = {
        {u"Count", TypeOf(VT_I4), offsetof(QUENAPIMANEUVERINFO, Count)},
        {u"ManeuverID", SafeArrayOf(TypeOf(VT_I4)), offsetof(QUENAPIMANEUVERINFO, ManeuverID)},
        {u"StreetName", SafeArrayOf(TypeOf(VT_BSTR)), offsetof(QUENAPIMANEUVERINFO, StreetName)},
        {u"Distance", SafeArrayOf(TypeOf(VT_I4)), offsetof(QUENAPIMANEUVERINFO, Distance)},
    };
    types.push_back(std::move(t));
  }
  {
    TypeDescription t = Record<QUENAPIADDRESSBOOKDATA>(
        u"QUENAPIADDRESSBOOKDATA", {0xF51037CF, 0x51EA, 0x4067, {0x80, 0x30, 0xE9, 0x77, 0x28, 0x23, 0x22, 0x5E}});
    t.fields = {
        {u"Count", TypeOf(VT_I4), offsetof(QUENAPIADDRESSBOOKDATA, Count)},
        {u"Longitude", SafeArrayOf(TypeOf(VT_R8)), offsetof(QUENAPIADDRESSBOOKDATA, Longitude)},
        {u"Latitude", SafeArrayOf(TypeOf(VT_R8)), offsetof(QUENAPIADDRESSBOOKDATA, Latitude)},
        {u"ItemName", SafeArrayOf(TypeOf(VT_BSTR)), offsetof(QUENAPIADDRESSBOOKDATA, ItemName)},
    };
    types.push_back(std::move(t));
  }
  {
    TypeDescription t = Record<QUENAPIPOIKEYINFO>(
        u"QUENAPIPOIKEYINFO", {0xEE31ED2C, 0x3391, 0x417F, {0xB8, 0x55, 0x49, 0x2A, 0xD8, 0x92, 0xB0, 0xAE}});
    t.fields = {
        {u"Count", TypeOf(VT_I4), offsetof(QUENAPIPOIKEYINFO, Count)},
        {u"Code", SafeArrayOf(TypeOf(VT_I4)), offsetof(QUENAPIPOIKEYINFO, Code)},
        {u"SubCode", SafeArrayOf(TypeOf(VT_I4)), offsetof(QUENAPIPOIKEYINFO, SubCode)},
        {u"SubFood", SafeArrayOf(TypeOf(VT_I4)), offsetof(QUENAPIPOIKEYINFO, SubFood)},
        {u"CodeName", SafeArrayOf(TypeOf(VT_BSTR)), offsetof(QUENAPIPOIKEYINFO, CodeName)},
        {u"SubCodeName", SafeArrayOf(TypeOf(VT_BSTR)), offsetof(QUENAPIPOIKEYINFO, SubCodeName)},
        {u"SubFoodName", SafeArrayOf(TypeOf(VT_BSTR)), offsetof(QUENAPIPOIKEYINFO, SubFoodName)},
    };
    types.push_back(std::move(t));
  }
  {
    TypeDescription t = Record<QUENAPIPOIKEY>(
        u"QUENAPIPOIKEY", {0xF92B7782, 0xCA31, 0x4A34, {0x8D, 0xAC, 0xAF, 0x81, 0xB7, 0x4C, 0x54, 0x24}});
    t.fields = {
        {u"Code", TypeOf(VT_I4), offsetof(QUENAPIPOIKEY, Code)},
        {u"SubCode", TypeOf(VT_I4), offsetof(QUENAPIPOIKEY, SubCode)},
        {u"SubFood", TypeOf(VT_I4), offsetof(QUENAPIPOIKEY, SubFood)},
    };
    types.push_back(std::move(t));
  }
  {
    TypeDescription t = Record<QUENAPIPOILISTREQUEST>(
        u"QUENAPIPOILISTREQUEST", {0x3F704D4D, 0xD610, 0x47F9, {0xA7, 0x5B, 0xC7, 0x8C, 0xFF, 0x1E, 0xE2, 0xBA}});
    t.fields = {
        {u"POIKey", NamedType(u"QUENAPIPOIKEY"), offsetof(QUENAPIPOILISTREQUEST, POIKey)},
        {u"StrobeCenter", NamedType(u"QUENAPIPOINT"), offsetof(QUENAPIPOILISTREQUEST, StrobeCenter)},
        {u"StrobeRadius", TypeOf(VT_I4), offsetof(QUENAPIPOILISTREQUEST, StrobeRadius)},
    };
    types.push_back(std::move(t));
  }
  {
    TypeDescription t = Record<QUENAPIPOILIST>(
        u"QUENAPIPOILIST", {0x5A232497, 0xE72E, 0x44F7, {0xAF, 0x8E, 0x36, 0x2E, 0x17, 0x71, 0x0E, 0x4F}});
    t.fields = {
        {u"Count", TypeOf(VT_I4), offsetof(QUENAPIPOILIST, Count)},
        {u"Longitude", SafeArrayOf(TypeOf(VT_R8)), offsetof(QUENAPIPOILIST, Longitude)},
        {u"Latitude", SafeArrayOf(TypeOf(VT_R8)), offsetof(QUENAPIPOILIST, Latitude)},
        {u"Name", SafeArrayOf(TypeOf(VT_BSTR)), offsetof(QUENAPIPOILIST, Name)},
        {u"Address", SafeArrayOf(TypeOf(VT_BSTR)), offsetof(QUENAPIPOILIST, Address)},
        {u"House", SafeArrayOf(TypeOf(VT_BSTR)), offsetof(QUENAPIPOILIST, House)},
        {u"Street", SafeArrayOf(TypeOf(VT_BSTR)), offsetof(QUENAPIPOILIST, Street)},
        {u"City", SafeArrayOf(TypeOf(VT_BSTR)), offsetof(QUENAPIPOILIST, City)},
        {u"Phone", SafeArrayOf(TypeOf(VT_BSTR)), offsetof(QUENAPIPOILIST, Phone)},
    };
    types.push_back(std::move(t));
  }
  {
    TypeDescription t = Record<QUENAPIIMAGEREQUEST>(
        u"QUENAPIIMAGEREQUEST", {0x2528D05B, 0x8F54, 0x423A, {0xB4, 0x18, 0x0C, 0xE2, 0x65, 0xD2, 0x4B, 0xB0}});
    // Position takes 0 to 16, then Width 16, Height 20 and ImageType 24. Four bytes of padding
    // follow, so Scale starts at 32 and the record is 40 bytes.
    t.fields = {
        {u"Position", NamedType(u"QUENAPIPOINT"), offsetof(QUENAPIIMAGEREQUEST, Position)},
        {u"ImageWidth", TypeOf(VT_I4), offsetof(QUENAPIIMAGEREQUEST, ImageWidth)},
        {u"ImageHeight", TypeOf(VT_I4), offsetof(QUENAPIIMAGEREQUEST, ImageHeight)},
        {u"ImageType", NamedType(u"IMAGE_TYPE"), offsetof(QUENAPIIMAGEREQUEST, ImageType)},
        {u"Scale", TypeOf(VT_R8), offsetof(QUENAPIIMAGEREQUEST, Scale)},
    };
    types.push_back(std::move(t));
  }
  {
    TypeDescription t = Record<QUENAPIIMAGEDATA>(
        u"QUENAPIIMAGEDATA", {0x2DDC632C, 0x1CF7, 0x4D3D, {0xBE, 0x41, 0x4B, 0xA9, 0xB4, 0xB6, 0x9C, 0xC4}});
    // ImageType packs at 4 next to ImageSize, Width and Height at 8 and 12, then Scale 16, MapCos
    // 24 and the byte array at 32.
    t.fields = {
        {u"ImageSize", TypeOf(VT_I4), offsetof(QUENAPIIMAGEDATA, ImageSize)},
        {u"ImageType", NamedType(u"IMAGE_TYPE"), offsetof(QUENAPIIMAGEDATA, ImageType)},
        {u"ImageWidth", TypeOf(VT_I4), offsetof(QUENAPIIMAGEDATA, ImageWidth)},
        {u"ImageHeight", TypeOf(VT_I4), offsetof(QUENAPIIMAGEDATA, ImageHeight)},
        {u"Scale", TypeOf(VT_R8), offsetof(QUENAPIIMAGEDATA, Scale)},
        {u"MapCos", TypeOf(VT_R8), offsetof(QUENAPIIMAGEDATA, MapCos)},
        {u"Image", SafeArrayOf(TypeOf(VT_UI1)), offsetof(QUENAPIIMAGEDATA, Image)},
    };
    types.push_back(std::move(t));
  }
}

// A custom method: returns HRESULT; ids count from the first method.
MethodDescription Custom(const char16_t* name, std::vector<ParamDescription> params) {
  // Only the name and parameters are set. The id keeps MethodDescription's default until Numbered
  // assigns it, and the result keeps its default too.
  MethodDescription m;
  m.name = name;
  m.params = std::move(params);
  return m;
}

// Gives each method the id kFirstCustomId plus its position. In IQuen2Methods the first,
// CreateQuenloWindow, gets 0x60010000, and the 43rd, GetMapImage, gets 0x6001002A. Ids therefore
// follow list order, so inserting or moving an entry renumbers every entry after it.
std::vector<MethodDescription> Numbered(std::vector<MethodDescription> methods) {
  for (size_t i = 0; i < methods.size(); ++i) methods[i].id = kFirstCustomId + MEMBERID(i);
  return methods;
}

// Lists IQuen2's methods in the order of its vtable in quendll.h, with parameter types matching
// the C++ signatures. A record parameter is a pointer to the named record, a BSTR* out is
// PointerTo(VT_BSTR), and a LONG* result is PointerTo(VT_I4). A method added to IQuen2 needs an
// entry at the same position here.
std::vector<MethodDescription> IQuen2Methods() {
  // A record the call fills, such as pGPSData or MapsList, is marked PARAMFLAG_FOUT alone, not as
  // the return value. Methods like GetGPSData and CloseCOMPort therefore have no value beyond the
  // HRESULT.
  return Numbered({
      Custom(u"CreateQuenloWindow",
             {{u"Flag", TypeOf(VT_I4), PARAMFLAG_FIN}, {u"CommandResult", PointerTo(TypeOf(VT_I4)), kResult}}),
      Custom(u"ShowQuenloWindow", {{u"CommandResult", PointerTo(TypeOf(VT_I4)), kResult}}),
      Custom(u"HideQuenloWindow", {{u"CommandResult", PointerTo(TypeOf(VT_I4)), kResult}}),
      Custom(u"ShowCurrentRoute", {{u"CommandResult", PointerTo(TypeOf(VT_I4)), kResult}}),
      Custom(u"CalculateRouteToCoordinates", {{u"Longitude", TypeOf(VT_R8), PARAMFLAG_FIN},
                                              {u"Latitude", TypeOf(VT_R8), PARAMFLAG_FIN},
                                              {u"Description", TypeOf(VT_BSTR), PARAMFLAG_FIN},
                                              {u"CommandResult", PointerTo(TypeOf(VT_I4)), kResult}}),
      Custom(u"CalculateRouteToAddress", {{u"Address", PointerTo(NamedType(u"QUENAPIADDRESS")), PARAMFLAG_FIN},
                                          {u"Description", TypeOf(VT_BSTR), PARAMFLAG_FIN},
                                          {u"CommandResult", PointerTo(TypeOf(VT_I4)), kResult}}),
      Custom(u"GetGPSData", {{u"pGPSData", PointerTo(NamedType(u"QUENAPIGPSDATA")), PARAMFLAG_FOUT}}),
      Custom(u"GetQuenloSettings",
             {{u"pQuenloSettings", PointerTo(NamedType(u"QUENAPIMAINSETTINGS")), PARAMFLAG_FOUT}}),
      Custom(u"SetQuenloSettings", {{u"pQuenloSettings", PointerTo(NamedType(u"QUENAPIMAINSETTINGS")), PARAMFLAG_FIN}}),
      Custom(u"ShowDesiredPosition", {{u"Longitude", TypeOf(VT_R8), PARAMFLAG_FIN},
                                      {u"Latitude", TypeOf(VT_R8), PARAMFLAG_FIN},
                                      {u"Description", TypeOf(VT_BSTR), PARAMFLAG_FIN},
                                      {u"CommandResult", PointerTo(TypeOf(VT_I4)), kResult}}),
      Custom(u"CancelCurrentRoute", {{u"CommandResult", PointerTo(TypeOf(VT_I4)), kResult}}),
      Custom(u"GetViewState", {{u"View3D2D", PointerTo(TypeOf(VT_I4)), PARAMFLAG_FOUT}}),
      Custom(u"SetViewState", {{u"View3D2D", TypeOf(VT_I4), PARAMFLAG_FIN}}),
      Custom(u"ReturnToMainQuenloWindow", {{u"CommandResult", PointerTo(TypeOf(VT_I4)), kResult}}),
      Custom(u"DestroyQuenloWindow", {{u"CommandResult", PointerTo(TypeOf(VT_I4)), kResult}}),
      Custom(u"OpenCOMPort", {{u"CommandResult", PointerTo(TypeOf(VT_I4)), kResult}}),
      Custom(u"CloseCOMPort", {}),
      Custom(u"GetArrayOfCitiesID", {{u"CitiesIDArray", PointerTo(NamedType(u"QUENAPIIDARRAY")), PARAMFLAG_FOUT},
                                     {u"CommandResult", PointerTo(TypeOf(VT_I4)), kResult}}),
      Custom(u"GetArrayOfZipCodesID", {{u"ZipCodesIDArray", PointerTo(NamedType(u"QUENAPIIDARRAY")), PARAMFLAG_FOUT},
                                       {u"CommandResult", PointerTo(TypeOf(VT_I4)), kResult}}),
      Custom(u"GetArrayOfStreetsID", {{u"StreetsIDArray", PointerTo(NamedType(u"QUENAPIIDARRAY")), PARAMFLAG_FOUT},
                                      {u"CommandResult", PointerTo(TypeOf(VT_I4)), kResult}}),
      Custom(u"GetCityNameFromID", {{u"CityID", TypeOf(VT_I4), PARAMFLAG_FIN},
                                    {u"CityName", PointerTo(TypeOf(VT_BSTR)), PARAMFLAG_FOUT},
                                    {u"CommandResult", PointerTo(TypeOf(VT_I4)), kResult}}),
      Custom(u"GetZipCodeFromID", {{u"ZipCodeID", TypeOf(VT_I4), PARAMFLAG_FIN},
                                   {u"ZipCode", PointerTo(TypeOf(VT_BSTR)), PARAMFLAG_FOUT},
                                   {u"CommandResult", PointerTo(TypeOf(VT_I4)), kResult}}),
      Custom(u"GetStreetNameFromID", {{u"StreetID", TypeOf(VT_I4), PARAMFLAG_FIN},
                                      {u"StreetName", PointerTo(TypeOf(VT_BSTR)), PARAMFLAG_FOUT},
                                      {u"CommandResult", PointerTo(TypeOf(VT_I4)), kResult}}),
      Custom(u"GetArrayOfStreetsIDForCity",
             {{u"CityID", TypeOf(VT_I4), PARAMFLAG_FIN},
              {u"StreetsIDArray", PointerTo(NamedType(u"QUENAPIIDARRAY")), PARAMFLAG_FOUT},
              {u"CommandResult", PointerTo(TypeOf(VT_I4)), kResult}}),
      Custom(u"GetArrayOfStreetsIDForZip",
             {{u"ZipID", TypeOf(VT_I4), PARAMFLAG_FIN},
              {u"StreetsIDArray", PointerTo(NamedType(u"QUENAPIIDARRAY")), PARAMFLAG_FOUT},
              {u"CommandResult", PointerTo(TypeOf(VT_I4)), kResult}}),
      Custom(u"GetArrayOfCitiesIDForSelectedStreet",
             {{u"StreetID", TypeOf(VT_I4), PARAMFLAG_FIN},
              {u"CitiesIDArray", PointerTo(NamedType(u"QUENAPIIDARRAY")), PARAMFLAG_FOUT},
              {u"CommandResult", PointerTo(TypeOf(VT_I4)), kResult}}),
      Custom(u"GetArrayOfZipCodesIDForSelectedStreet",
             {{u"StreetID", TypeOf(VT_I4), PARAMFLAG_FIN},
              {u"ZipCodesIDArray", PointerTo(NamedType(u"QUENAPIIDARRAY")), PARAMFLAG_FOUT},
              {u"CommandResult", PointerTo(TypeOf(VT_I4)), kResult}}),
      Custom(u"GetMapsList", {{u"MapsList", PointerTo(NamedType(u"QUENAPIMAPLIST")), PARAMFLAG_FOUT}}),
      Custom(u"GetCurrentMapInfo", {{u"MapInfo", PointerTo(NamedType(u"QUENAPIMAPINFO")), PARAMFLAG_FOUT}}),
      Custom(u"SwapMaps",
             {{u"MapName", TypeOf(VT_BSTR), PARAMFLAG_FIN}, {u"CommandResult", PointerTo(TypeOf(VT_I4)), kResult}}),
      Custom(u"GetCurrentMapState", {{u"MapState", PointerTo(NamedType(u"QUENAPIMAPSTATE")), PARAMFLAG_FOUT}}),
      Custom(u"GetCurrentCarPosition", {{u"Position", PointerTo(NamedType(u"QUENAPIPOINT")), PARAMFLAG_FOUT}}),
      Custom(u"GetRouteInfo", {{u"RouteInfo", PointerTo(NamedType(u"QUENAPIROUTEINFO")), PARAMFLAG_FOUT}}),
      Custom(u"GetReverseGeoCoding", {{u"Position", PointerTo(NamedType(u"QUENAPIPOINT")), PARAMFLAG_FIN},
                                      {u"Address", PointerTo(NamedType(u"QUENAPIADDRESS")), PARAMFLAG_FOUT},
                                      {u"CommandResult", PointerTo(TypeOf(VT_I4)), kResult}}),
      Custom(u"AddItemToAddressBook", {{u"Position", PointerTo(NamedType(u"QUENAPIPOINT")), PARAMFLAG_FIN},
                                       {u"ItemName", TypeOf(VT_BSTR), PARAMFLAG_FIN}}),
      Custom(u"GetCoordinatesFromAddress", {{u"Address", PointerTo(NamedType(u"QUENAPIADDRESS")), PARAMFLAG_FIN},
                                            {u"Position", PointerTo(NamedType(u"QUENAPIPOINT")), PARAMFLAG_FOUT},
                                            {u"CommandResult", PointerTo(TypeOf(VT_I4)), kResult}}),
      Custom(u"CalculateRouteToStreetIntersection", {{u"Description", TypeOf(VT_BSTR), PARAMFLAG_FIN},
                                                     {u"CityID", TypeOf(VT_I4), PARAMFLAG_FIN},
                                                     {u"Street1ID", TypeOf(VT_I4), PARAMFLAG_FIN},
                                                     {u"Street2ID", TypeOf(VT_I4), PARAMFLAG_FIN},
                                                     {u"CommandResult", PointerTo(TypeOf(VT_I4)), kResult}}),
      Custom(u"GetCoordinatesOfStreetIntersection",
             {{u"CityID", TypeOf(VT_I4), PARAMFLAG_FIN},
              {u"Street1ID", TypeOf(VT_I4), PARAMFLAG_FIN},
              {u"Street2ID", TypeOf(VT_I4), PARAMFLAG_FIN},
              {u"Position", PointerTo(NamedType(u"QUENAPIPOINT")), PARAMFLAG_FOUT},
              {u"CommandResult", PointerTo(TypeOf(VT_I4)), kResult}}),
      Custom(u"GetManeuverInfo", {{u"ManeuverInfo", PointerTo(NamedType(u"QUENAPIMANEUVERINFO")), PARAMFLAG_FOUT}}),
      Custom(u"GetAddressBookList",
             {{u"AddressBookData", PointerTo(NamedType(u"QUENAPIADDRESSBOOKDATA")), PARAMFLAG_FOUT}}),
      Custom(u"GetPoiKeyInfo", {{u"PoiKeyInfo", PointerTo(NamedType(u"QUENAPIPOIKEYINFO")), PARAMFLAG_FOUT}}),
      Custom(u"GetPoiListForKey", {{u"Request", PointerTo(NamedType(u"QUENAPIPOILISTREQUEST")), PARAMFLAG_FIN},
                                   {u"POIList", PointerTo(NamedType(u"QUENAPIPOILIST")), PARAMFLAG_FOUT}}),
      Custom(u"GetMapImage", {{u"Request", PointerTo(NamedType(u"QUENAPIIMAGEREQUEST")), PARAMFLAG_FIN},
                              {u"ImageData", PointerTo(NamedType(u"QUENAPIIMAGEDATA")), PARAMFLAG_FOUT},
                              {u"ErrorCode", PointerTo(TypeOf(VT_I4)), kResult}}),
  });
}

// The six events: for the dispatch interface with their dispatch ids, for the
// custom one as methods that return nothing.
std::vector<MethodDescription> EventMethods(bool custom) {
  const USHORT in = PARAMFLAG_FIN;
  // Each entry starts with its QuenEventId dispatch id. ByteArray is a VARIANT for dispatch sinks
  // and a BYTE* for _IQuenEvents2, matching its C++ signature OnGetDataFromCOMPort(LONG, BYTE*).
  std::vector<MethodDescription> events = {
      {u"OnGetDataFromCOMPort",
       kOnGetDataFromCOMPort,
       {{u"NumberOfBytes", TypeOf(VT_I4), in},
        {u"ByteArray", custom ? PointerTo(TypeOf(VT_UI1)) : TypeOf(VT_VARIANT), in}}},
      {u"OnCloseMainQuenloWindow", kOnCloseMainQuenloWindow, {}},
      {u"OnQuenloError", kOnQuenloError, {{u"ErrorNotification", TypeOf(VT_I4), in}}},
      {u"OnYouHaveArrived", kOnYouHaveArrived, {}},
      // The custom event hands the handle whole, pointer-sized.
      {u"OnCreateQuenloWindow", kOnCreateQuenloWindow, {{u"hWnd", TypeOf(custom ? VT_INT_PTR : VT_I4), in}}},
      {u"OnSwapMap", kOnSwapMap, {{u"MapName", TypeOf(VT_BSTR), in}}},
  };
  // The dispatch form keeps the ids 1 to 6 from QuenEventId and the default result.
  if (!custom) return events;
  // For _IQuenEvents2 every event returns void, and Numbered replaces the dispatch ids by
  // position: OnGetDataFromCOMPort gets 0x60010000 and OnSwapMap 0x60010005. The list order is
  // also _IQuenEvents2's vtable order, so both must change together.
  for (MethodDescription& m : events) m.result = TypeOf(VT_VOID);
  return Numbered(std::move(events));
}

// Joins the records with the interfaces and the class, each pushed after the types it names. The
// coclass refers to its four interfaces by the names set here, so renaming a type means changing
// its entry in the implemented list too.
LibraryDescription Describe() {
  LibraryDescription d;
  d.guid = LIBID_QUENDLLLib;
  d.name = u"QUENDLLLib";
  d.help = u"QuenDLL 1.0 Type Library";
  d.major = 1;
  d.minor = 0;
  d.lcid = 1033;
  AddRecords(d.types);

  TypeDescription quen;
  quen.kind = TKIND_DISPATCH;
  quen.name = u"IQuen";
  quen.guid = IID_IQuen;
  quen.help = u"IQuen Interface";
  // Dual, dispatchable and automation-compatible, so IQuen can be called through its vtable or
  // through IDispatch. Its method list is derived from IQuenDispatchTable rather than written out
  // here.
  quen.flags = TYPEFLAG_FDUAL | TYPEFLAG_FNONEXTENSIBLE | TYPEFLAG_FOLEAUTOMATION | TYPEFLAG_FDISPATCHABLE;
  quen.base = u"IDispatch";
  quen.methods = quen::com::DescribeDispatchTable(IQuenDispatchTable());
  d.types.push_back(std::move(quen));

  TypeDescription quen2;
  // A custom interface on IUnknown with no type flags, reached through its vtable, not IDispatch.
  // Its ids come from Numbered.
  quen2.kind = TKIND_INTERFACE;
  quen2.name = u"IQuen2";
  quen2.guid = IID_IQuen2;
  quen2.help = u"IQuen2 Interface";
  quen2.base = u"IUnknown";
  quen2.methods = IQuen2Methods();
  d.types.push_back(std::move(quen2));

  TypeDescription events;
  events.kind = TKIND_DISPATCH;
  events.name = u"_IQuenEvents";
  events.guid = DIID__IQuenEvents;
  events.help = u"_IQuenEvents Interface";
  events.base = u"IDispatch";
  // The dispatch-only sink interface: event ids 1 to 6 and a VARIANT ByteArray.
  events.methods = EventMethods(false);
  d.types.push_back(std::move(events));

  TypeDescription events2;
  events2.kind = TKIND_INTERFACE;
  events2.name = u"_IQuenEvents2";
  events2.guid = IID__IQuenEvents2;
  events2.help = u"_IQuenEvents2 Interface";
  events2.base = u"IUnknown";
  // The custom sink interface: void methods numbered from kFirstCustomId, with BYTE* and
  // pointer-sized hWnd arguments.
  events2.methods = EventMethods(true);
  d.types.push_back(std::move(events2));

  TypeDescription coclass;
  coclass.kind = TKIND_COCLASS;
  coclass.name = u"Quen";
  coclass.guid = CLSID_Quen;
  coclass.help = u"Quen Class";
  coclass.flags = TYPEFLAG_FCANCREATE;
  // IQuen and _IQuenEvents carry IMPLTYPEFLAG_FDEFAULT, so a client asking for the class's default
  // interface or default source gets the dispatch forms. IQuen2 is a further interface and
  // _IQuenEvents2 a further source.
  coclass.implemented = {{u"IQuen", IMPLTYPEFLAG_FDEFAULT},
                         {u"IQuen2", 0},
                         {u"_IQuenEvents", IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE},
                         {u"_IQuenEvents2", IMPLTYPEFLAG_FSOURCE}};
  d.types.push_back(std::move(coclass));
  return d;
}

// The module's one library, released when the module is unloaded.
struct LibraryHolder {
  // Holds the single reference CreateTypeLibrary hands back. QuenTypeLibrary gives out this
  // pointer without AddRef, so callers do not Release it.
  ITypeLib* library = nullptr;
  ~LibraryHolder() {
    // Null when the library was never asked for, in which case nothing is released.
    if (library) library->Release();
  }
};

}  // namespace

// A function-local static built on the first call. C++ runs that initialization once even when
// several threads call at the same time, and later calls return the same object.
const LibraryDescription& QuenLibraryDescription() {
  static const LibraryDescription description = Describe();
  return description;
}

ITypeLib* QuenTypeLibrary() {
  // Lives as long as the module's statics, so the pointer returned stays valid until they are
  // destroyed.
  static LibraryHolder holder;
  static std::once_flag once;
  // call_once builds the library at most once. A concurrent first caller waits for the build to
  // finish, and later calls go straight to the return.
  std::call_once(once, [] {
    std::string error;
    // CreateTypeLibrary stores the library in holder.library and, on failure, writes the fault
    // into error, which is printed before aborting.
    if (FAILED(quen::com::CreateTypeLibrary(QuenLibraryDescription(), &holder.library, &error))) {
      // The description is the module's own: a fault in it is a programming error.
      std::fprintf(stderr, "QuenDLL type library: %s\n", error.c_str());
      std::abort();
    }
  });
  return holder.library;
}
