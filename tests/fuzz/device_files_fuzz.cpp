// The device's files: one file of the device replaced by the input (the map,
// tab, graph and points-of-interest files, the side files, the saved route, the
// settings, the history, the address book, the interface description, its
// bitmaps and the message file, the map's title, the map-folder list or a
// contact card), then what a host and a user do: the window's start-up, the
// queries, a route, and every screen of the bar and the menus opened and closed
// by the host. Input: which file (one byte), then its bytes.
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

// The files an input can stand for, as device paths.
const std::vector<std::u16string>& DeviceFiles() {
  static const std::vector<std::u16string> files = {
      MapFolder(u"Town") + u"\\WCE_A.MAP",    MapFolder(u"Town") + u"\\WCE_A.TAB",
      MapFolder(u"Town") + u"\\WCE_A.DAT",    MapFolder(u"Town") + u"\\WCE_A.POI",
      MapFolder(u"Town") + u"\\WCE_A.CUT",    MapFolder(u"Town") + u"\\WCE_A.PNT",
      MapFolder(u"Town") + u"\\Path.DAT",     kInstall + u"\\Quenlo.ini",
      MapFolder(u"Town") + u"\\PREVIOUS.DAT", kInstall + u"\\ADDRESS.DAT",
      kInterface + u"\\Quenlo.Inf",           kInterface + u"\\QuenloMSG.Inf",
      kInterface + u"\\Quenlo.Bmp",           kInterface + u"\\QuenloBtn.Bmp",
      kInterface + u"\\SetIcons.Bmp",         kInterface + u"\\Satellites.Bmp",
      kInterface + u"\\About.Bmp",            MapFolder(u"Town") + u"\\WCE.TXT",
      kInstall + u"\\MapsFolders.ini",        u"\\Contacts\\card.vcf",
  };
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

// A route from the view's centre to the town's far corner, and its records.
void Route(IQuen2* q) {
  const fixture::WindowDevice& town = FuzzDevice::Get().town();
  const DotPoint f = town.ascii.places.at('f');
  const fixture::GeoPoint to = fixture::DotsToDegrees(town.ascii.description, f.x, f.y);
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
  device.Enter();
  {
    const auto& files = DeviceFiles();
    device.Put(files[data[0] % files.size()], data + 1, size - 1);
    InputReader answers(data, size);  // boxes answered by the file's own bytes
    MessageBoxAnswers boxes(answers);
    WindowSession session;
    Queries(session.quen2);
    session.ClosingScreens([&] { Route(session.quen2); });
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

// Each file as the device has it; the saved files as the window writes them.
std::vector<Input> DeviceFileSeeds() {
  FuzzDevice& device = FuzzDevice::Get();
  device.Enter();
  {
    WindowSession session;
    Route(session.quen2);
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
    Input bytes = device.Read(files[i]);
    if (files[i] == u"\\Contacts\\card.vcf")
      bytes = Bytes("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Doe;Jane;;;\r\nFN:Jane Doe\r\n"
                    "ADR;TYPE=HOME:;;1 MAIN STREET;SPRINGFIELD;;12345;\r\nEND:VCARD\r\n");
    seed.insert(seed.end(), bytes.begin(), bytes.end());
    seeds.push_back(std::move(seed));
  }
  device.Leave();
  return seeds;
}

}  // namespace

QUEN_FUZZ_TARGET(device_files, RunDeviceFiles, DeviceFileSeeds);

}  // namespace quen::fuzz
