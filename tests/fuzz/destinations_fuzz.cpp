// The history of previous destinations and the address book: read, saved and
// read again from the file saved, which must give the same records. Input: the
// history file, then the address book.
#include <cstdlib>

#include "foundation/destination_lists.h"
#include "foundation/ini_settings.h"
#include "platform/fs/files.h"
#include "tests/fuzz/fuzz_support.h"
#include "tools/fixture/installation.h"

namespace quen::fuzz {
namespace {

std::vector<std::u16string> Details(const DestinationList::Entries& entries) {
  std::vector<std::u16string> out;
  for (const DestinationList::Entry& entry : entries) {
    CString text;
    entry->FormatDetails(text);
    out.push_back(text.str());
  }
  return out;
}

void RoundTrip(DestinationList& list, const std::u16string& path) {
  const std::vector<std::u16string> before = Details(list.Read());
  if (!list.Change([](DestinationList::Entries&) {})) return;
  std::vector<uint8_t> saved;
  if (!quen::fs::ReadWholeFile(path, saved)) std::abort();
  // The saved file read as one put there from outside.
  PutDeviceFile(path, nullptr, 0);
  list.Read();
  PutDeviceFile(path, saved.data(), saved.size());
  if (Details(list.Read()) != before) std::abort();  // what was read must survive its own save
}

// The two files' paths in the default installation with its one map.
const std::u16string kHistory = std::u16string(fixture::kDefaultInstallFolder) + u"\\Map\\PREVIOUS.DAT";
const std::u16string kBook = std::u16string(fixture::kDefaultInstallFolder) + u"\\ADDRESS.DAT";

// Lays out the installation and takes its map, unless the settings already lead
// there: a target run before in this process may have left other settings, or
// settings read before the installation was there.
void EnterInstallation() {
  DeviceFolder();
  CString history, book;
  IniSettings::GetPreviousDatPath(history);
  IniSettings::GetAddressDatPath(book);
  if (history == kHistory.c_str() && book == kBook.c_str()) return;
  fixture::Installation installation;
  installation.maps = {u"Map"};
  if (!fixture::LayOutInstallation(installation)) std::abort();
  quen::ResetSettingsState();
  if (!IniSettings::SetCurrentMapName(u"Map")) std::abort();
  IniSettings::GetPreviousDatPath(history);
  IniSettings::GetAddressDatPath(book);
  if (history != kHistory.c_str() || book != kBook.c_str()) std::abort();
}

void RunDestinations(const uint8_t* data, size_t size) {
  EnterInstallation();
  const std::vector<Input> files = SplitInput(data, size, 2);
  PutDeviceFile(kHistory, files[0]);
  PutDeviceFile(kBook, files[1]);
  RoundTrip(PreviousHistory(), kHistory);
  RoundTrip(AddressBook(), kBook);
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
