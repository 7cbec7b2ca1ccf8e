// The history of previous destinations and the address book: loaded, saved and
// loaded again, which must give the same records. Input: the history file, then
// the address book.
#include <cstdlib>

#include "foundation/destination_lists.h"
#include "foundation/ini_settings.h"
#include "tests/fuzz/fuzz_support.h"
#include "tools/fixture/installation.h"

namespace quen::fuzz {
namespace {

std::vector<std::u16string> Details(DestinationRecord** list, int count) {
  std::vector<std::u16string> out;
  for (int i = 0; i < count; ++i) {
    if (!list[i]) continue;
    CString text;
    list[i]->FormatDetails(text);
    out.push_back(text.str());
  }
  return out;
}

void RoundTrip(DestinationRecord** (*load)(int&), bool (*save)(DestinationRecord**, bool)) {
  int count = 0;
  DestinationRecord** list = load(count);
  if (!list) return;
  const std::vector<std::u16string> before = Details(list, count);
  if (!save(list, false)) return;
  list = load(count);
  if (!list) return;
  const std::vector<std::u16string> after = Details(list, count);
  save(list, false);
  if (after != before) std::abort();  // what was read must survive its own save
}

// The two files' paths, in an installation with one map laid out once.
struct ListPaths {
  CString history, book;
};

const ListPaths& Paths() {
  static const ListPaths paths = [] {
    DeviceFolder();
    fixture::Installation installation;
    installation.maps = {u"Map"};
    ListPaths p;
    if (!fixture::LayOutInstallation(installation) || !IniSettings::SetCurrentMapName(u"Map")) return p;
    IniSettings::GetPreviousDatPath(p.history);  // the history lives in the map's folder
    IniSettings::GetAddressDatPath(p.book);
    return p;
  }();
  return paths;
}

void RunDestinations(const uint8_t* data, size_t size) {
  const ListPaths& paths = Paths();
  CString history;
  IniSettings::GetPreviousDatPath(history);
  if (history != paths.history) {  // another target left other settings
    quen::ResetSettingsState();
    IniSettings::SetCurrentMapName(u"Map");
  }
  if (paths.history.IsEmpty() || paths.book.IsEmpty()) std::abort();
  const std::vector<Input> files = SplitInput(data, size, 2);
  PutDeviceFile(paths.history.str(), files[0]);
  PutDeviceFile(paths.book.str(), files[1]);
  RoundTrip(LoadPreviousHistory, SavePreviousHistory);
  RoundTrip(LoadAddressBook, SaveAddressBook);
}

std::vector<Input> DestinationSeeds() {
  DestinationRecord a;
  a.Source = u"API:home";
  a.Name = u"Home";
  a.House = u"7";
  a.Street = u"MAIN STREET";
  a.City = u"SPRINGFIELD";
  a.Zip = u"12345";
  a.Country = u"Monaco";
  a.Location.found = 1;
  a.Location.longitude = 7.42;
  a.Location.latitude = 43.73;
  DestinationRecord b = a;
  b.Name = u"\u00c9cole";
  b.Comment = u"by the fountain";
  b.Status = u"not found";
  Input one, two;
  a.AppendFileForm(one);
  two = one;
  b.AppendFileForm(two);
  return {JoinParts({one, two}), JoinParts({two, Input(two.begin(), two.end() - 3)})};
}

}  // namespace
}  // namespace quen::fuzz

QUEN_FUZZ_TARGET(destinations, quen::fuzz::RunDestinations, quen::fuzz::DestinationSeeds);
