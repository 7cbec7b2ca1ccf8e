// The device's files: one file of the device replaced by the input (the map,
// tab, graph and points-of-interest files, the side files, the saved route, the
// settings, the history, the address book, the interface description, its
// bitmaps and the message file, the map's title, the map-folder list or a
// contact card; the files of the real maps), then what a host and a user do:
// the window's start-up, the queries, a route, and every screen of the bar and
// the menus opened and closed by the host. Input: which file (one byte: the
// file by its rest over the number of files; a file of no map also names the
// map the window starts on by its quotient), then its bytes.
#include <cstdlib>

#include "app/window/command_ids.h"
#include "app/window/navdlg.h"
#include "platform/ui/message_loop.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/window_session.h"
#include "tools/fixture/installation.h"

namespace quen::fuzz {
namespace {

const std::u16string kInstall = fixture::kDefaultInstallFolder;
const std::u16string kInterface = kInstall + u"\\COMMON\\INTERFACE";

// A file an input can stand for, as a device path, and the map the window
// starts on when it is replaced (empty: the one the input names).
struct DeviceFile {
  std::u16string path;
  std::u16string map;
};

const std::vector<DeviceFile>& DeviceFiles() {
  static const std::vector<DeviceFile> files = [] {
    const std::u16string town = MapFolder(u"Town");
    std::vector<DeviceFile> f = {
        {town + u"\\WCE_A.MAP", u"Town"},      {town + u"\\WCE_A.TAB", u"Town"},
        {town + u"\\WCE_A.DAT", u"Town"},      {town + u"\\WCE_A.POI", u"Town"},
        {town + u"\\WCE_A.CUT", u"Town"},      {town + u"\\WCE_A.PNT", u"Town"},
        {town + u"\\Path.DAT", u"Town"},       {kInstall + u"\\Quenlo.ini", u""},
        {town + u"\\PREVIOUS.DAT", u"Town"},   {kInstall + u"\\ADDRESS.DAT", u""},
        {kInterface + u"\\Quenlo.Inf", u""},   {kInterface + u"\\QuenloMSG.Inf", u""},
        {kInterface + u"\\Quenlo.Bmp", u""},   {kInterface + u"\\QuenloBtn.Bmp", u""},
        {kInterface + u"\\SetIcons.Bmp", u""}, {kInterface + u"\\Satellites.Bmp", u""},
        {kInterface + u"\\About.Bmp", u""},    {town + u"\\WCE.TXT", u"Town"},
        {kInstall + u"\\MapsFolders.ini", u""}, {u"\\Contacts\\card.vcf", u""},
    };
    for (const std::u16string& real : {std::u16string(u"Monaco"), std::u16string(u"Liechtenstein")})
      for (const char16_t* file : {u"WCE_A.MAP", u"WCE_A.TAB", u"WCE_A.DAT", u"WCE_A.POI", u"WCE.TXT"})
        f.push_back({MapFolder(real) + u"\\" + file, real});
    return f;
  }();
  return files;
}

// Every query a host makes, each answer freed.
void Queries(IQuen2* q) {
  LONG r = 0;
  QUENAPIMAPLIST maps{};
  q->GetMapsList(&maps);
  SafeArrayDestroy(maps.MapName), SafeArrayDestroy(maps.MapLegend);
  QUENAPIMAPINFO info{};
  q->GetCurrentMapInfo(&info);
  SysFreeString(info.MapName), SysFreeString(info.MapLegend);
  QUENAPIIDARRAY ids{};
  q->GetArrayOfCitiesID(&ids, &r);
  SafeArrayDestroy(ids.IDArray);
  ids = {};
  q->GetArrayOfStreetsID(&ids, &r);
  SafeArrayDestroy(ids.IDArray);
  for (LONG id = 1; id <= 3; ++id) {
    BSTR name = nullptr;
    q->GetStreetNameFromID(id, &name, &r);
    SysFreeString(name);
  }
  QUENAPIPOIKEYINFO keys{};
  q->GetPoiKeyInfo(&keys);
  for (SAFEARRAY* a : {keys.Code, keys.SubCode, keys.SubFood, keys.CodeName, keys.SubCodeName, keys.SubFoodName})
    SafeArrayDestroy(a);
  QUENAPIMAPSTATE state{};
  q->GetCurrentMapState(&state);
  QUENAPIPOILISTREQUEST request{{-1, -1, -1}, {state.Longitude, state.Latitude}, 5000};
  QUENAPIPOILIST pois{};
  q->GetPoiListForKey(&request, &pois);
  for (SAFEARRAY* a : {pois.Longitude, pois.Latitude, pois.Name, pois.Address, pois.House, pois.Street, pois.City,
                       pois.Phone})
    SafeArrayDestroy(a);
  QUENAPIADDRESSBOOKDATA book{};
  q->GetAddressBookList(&book);
  SafeArrayDestroy(book.Longitude), SafeArrayDestroy(book.Latitude), SafeArrayDestroy(book.ItemName);
  QUENAPIPOINT at{state.Longitude, state.Latitude};
  QUENAPIADDRESS address{};
  q->GetReverseGeoCoding(&at, &address, &r);
  for (BSTR b : {address.Zip, address.City, address.Street, address.House}) SysFreeString(b);
}

// A route from the view's centre to another place of the map (the town's far
// corner), and its records.
void Route(IQuen2* q, const std::u16string& map) {
  const std::vector<fixture::GeoPoint> places = FuzzDevice::Get().Places(map);
  if (places.size() < 2) return;
  fixture::GeoPoint to = places[1];
  if (map == u"Town" || map == u"Village") {
    const fixture::WindowDevice& town = FuzzDevice::Get().town();
    const DotPoint f = town.ascii.places.at('f');
    to = fixture::DotsToDegrees(town.ascii.description, f.x, f.y);
  }
  LONG r = 0;
  q->CalculateRouteToCoordinates(to.longitude, to.latitude, nullptr, &r);
  QUENAPIROUTEINFO info{};
  q->GetRouteInfo(&info);
  for (BSTR b : {info.Name, info.Comment, info.DestinationAddress.Zip, info.DestinationAddress.City,
                 info.DestinationAddress.Street, info.DestinationAddress.House})
    SysFreeString(b);
  QUENAPIMANEUVERINFO m{};
  q->GetManeuverInfo(&m);
  SafeArrayDestroy(m.ManeuverID), SafeArrayDestroy(m.StreetName), SafeArrayDestroy(m.Distance);
}

void RunDeviceFiles(const uint8_t* data, size_t size) {
  if (size == 0) return;
  FuzzDevice& device = FuzzDevice::Get();
  const auto& files = DeviceFiles();
  const DeviceFile& file = files[data[0] % files.size()];
  const std::u16string map = file.map.empty() ? device.Maps()[data[0] / files.size() % device.Maps().size()] : file.map;
  device.Enter(map);
  {
    device.Put(file.path, data + 1, size - 1);
    InputReader answers(data, size);  // boxes answered by the file's own bytes
    MessageBoxAnswers boxes(answers);
    WindowSession session;
    Queries(session.quen2);
    session.ClosingScreens([&] { Route(session.quen2, map); });
    if (NavDlg* window = session.Window()) {
      for (UINT command : {kCmdDestination, kCmdCityStreet, kCmdZipCodeStreet, kCmdStreetCity, kCmdStreetZipCode,
                           kCmdIntersection, kCmdAddressBook, kCmdMapCursor, kCmdPointsOfInterest,
                           kCmdPreviousHistory, kCmdContacts, kCmdShowRoute, kCmdManeuverList, kCmdLocate,
                           kCmdSettings, kCmdGpsStatus, kCmdPlayRecord, kCmdSwitchMap}) {
        session.ClosingScreens([&] {
          if (session.Window() == window && window->m_hWnd) window->SendMessage(WM_COMMAND, command, 0);
        });
      }
    }
    session.Settle();
  }
  device.Leave();
}

// Each file as the device has it, but for the real maps' large map files; the
// saved files as the window writes them; and a few files of no map on the
// real maps.
std::vector<Input> DeviceFileSeeds() {
  FuzzDevice& device = FuzzDevice::Get();
  device.Enter();
  {
    WindowSession session;
    Route(session.quen2, u"Town");
    QUENAPIPOINT at{};
    session.quen2->GetCurrentCarPosition(&at);
    BSTR name = SysAllocString(u"Home");
    session.quen2->AddItemToAddressBook(&at, name);
    SysFreeString(name);
  }  // the route saved in Path.DAT
  std::vector<Input> seeds;
  const auto& files = DeviceFiles();
  for (size_t i = 0; i < files.size(); ++i) {
    Input seed = {static_cast<uint8_t>(i)};
    Input bytes = device.Read(files[i].path);
    const bool real = !files[i].map.empty() && files[i].map != u"Town";
    if (real && bytes.size() > 200000) continue;
    if (files[i].path == u"\\Contacts\\card.vcf")
      bytes = Bytes("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Doe;Jane;;;\r\nFN:Jane Doe\r\n"
                    "ADR;TYPE=HOME:;;1 MAIN STREET;SPRINGFIELD;;12345;\r\nEND:VCARD\r\n");
    seed.insert(seed.end(), bytes.begin(), bytes.end());
    seeds.push_back(std::move(seed));
  }
  // The message file, the address book and the contact card (11, 9 and 19)
  // with the window on the first and the second real map.
  for (size_t map = 2; map < device.Maps().size(); ++map) {
    for (size_t i : {11, 9, 19}) {
      Input seed = seeds[i];
      seed[0] = static_cast<uint8_t>(i + map * files.size());
      seeds.push_back(std::move(seed));
    }
  }
  device.Leave();
  return seeds;
}

}  // namespace

QUEN_FUZZ_TARGET(device_files, RunDeviceFiles, DeviceFileSeeds);

}  // namespace quen::fuzz
