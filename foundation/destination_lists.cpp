#include "foundation/destination_lists.h"

#include <cstdlib>
#include <new>
#include <vector>

#include "foundation/error_report.h"
#include "foundation/ini_settings.h"
#include "platform/fs/files.h"

namespace {

DestinationRecord** LoadList(const CString& path, int slots, bool keepNotFound) {
  auto** list = static_cast<DestinationRecord**>(std::calloc(static_cast<size_t>(slots), sizeof(DestinationRecord*)));
  if (!list) return nullptr;
  // Opening creates a missing file empty; a file that cannot be opened (another
  // holder, no folder) reads as empty.
  bool opened = false;
  if (!path.IsEmpty()) {
    HANDLE file = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    opened = file != INVALID_HANDLE_VALUE;
    if (opened) CloseHandle(file);
  }
  std::vector<uint8_t> bytes;
  if (opened && quen::fs::ReadWholeFile(path.str(), bytes)) {
    size_t offset = 0;
    for (int j = 0; j < slots && offset < bytes.size(); ++j) {
      auto* record = new (std::nothrow) DestinationRecord;
      if (!record) break;
      if (!record->ReadFileForm(bytes.data(), bytes.size(), offset, keepNotFound)) {
        delete record;
        break;
      }
      list[j] = record;
    }
  }
  IniSettings::SaveIniIfLoaded();
  return list;
}

// The whole list replaces the file at once, or the old file stays; a file that
// already holds these bytes is left as it is.
bool WriteList(const CString& path, const std::vector<uint8_t>& bytes) {
  if (path.IsEmpty()) return false;
  std::vector<uint8_t> old;
  if (quen::fs::ReadWholeFile(path.str(), old) && old == bytes) return true;
  return quen::fs::WriteFileAtomic(path.str(), bytes.data(), bytes.size());
}

bool SaveList(const CString& path, DestinationRecord** list, int slots, int sparedSlot, bool spare,
              bool keepNotFound) {
  if (!list) return false;
  std::vector<uint8_t> bytes;
  for (int j = 0; j < slots; ++j) {
    if (!list[j]) continue;
    list[j]->AppendFileForm(bytes, keepNotFound);
    if (!(spare && j == sparedSlot)) {
      delete list[j];
      list[j] = nullptr;
    }
  }
  std::free(list);
  const bool saved = WriteList(path, bytes);
  IniSettings::SaveIniIfLoaded();
  return saved;
}

bool SamePlace(const DestinationRecord& a, const DestinationRecord& b) {
  return a.City == b.City && a.Country == b.Country && a.Location.longitude == b.Location.longitude &&
         a.Location.latitude == b.Location.latitude && a.House == b.House && a.State == b.State &&
         a.Street == b.Street && a.Zip == b.Zip;
}

CString HistoryPath() {
  CString path;
  IniSettings::GetPreviousDatPath(path);
  return path;
}

CString AddressBookPath() {
  CString path;
  IniSettings::GetAddressDatPath(path);
  return path;
}

}  // namespace

DestinationRecord** LoadPreviousHistory(int& count) {
  count = kHistorySlots;
  return LoadList(HistoryPath(), kHistorySlots, false);
}

bool SavePreviousHistory(DestinationRecord** history, bool keepFirst) {
  return SaveList(HistoryPath(), history, kHistorySlots, 0, keepFirst, false);
}

bool AddToPreviousHistory(const DestinationRecord& record) {
  int count = 0;
  DestinationRecord** history = LoadPreviousHistory(count);
  if (!history) return false;
  for (int j = 0; j < count; ++j) {
    if (history[j] && SamePlace(*history[j], record)) return SavePreviousHistory(history, false);
  }
  auto* copy = new (std::nothrow) DestinationRecord(record);
  if (!copy) {
    SavePreviousHistory(history, false);
    return false;
  }
  delete history[count - 1];
  for (int j = count - 1; j > 0; --j) history[j] = history[j - 1];
  history[0] = copy;
  return SavePreviousHistory(history, false);
}

DestinationRecord** LoadAddressBook(int& count) {
  count = kAddressBookSlots;
  // An entry the user stored stays, located or not.
  return LoadList(AddressBookPath(), kAddressBookSlots, true);
}

bool SaveAddressBook(DestinationRecord** book, bool keepLast) {
  return SaveList(AddressBookPath(), book, kAddressBookSlots, kAddressBookSlots - 1, keepLast, true);
}

bool AddToAddressBook(const DestinationRecord& record) {
  int count = 0;
  DestinationRecord** book = LoadAddressBook(count);
  if (!book) return false;
  int k = 0;
  for (int j = 0; j < count; ++j) {
    if (book[j]) {
      DestinationRecord* entry = book[j];
      book[j] = nullptr;
      book[k++] = entry;
    }
  }
  if (book[count - 1]) {
    delete book[0];
    for (int j = 0; j < count - 1; ++j) book[j] = book[j + 1];
    book[count - 1] = nullptr;
  }
  auto* copy = new (std::nothrow) DestinationRecord(record);
  if (!copy) {
    SaveAddressBook(book, false);
    return false;
  }
  book[count - 1] = copy;
  return SaveAddressBook(book, false);
}

void ReportHistoryNotSaved() { ReportFileNotSaved(u"History data are not saved...", u"SavePreviousHistory Error:"); }

void ReportAddressBookNotSaved() {
  ReportFileNotSaved(u"Address book data are not saved...", u"SaveAddressBook Error:");
}
