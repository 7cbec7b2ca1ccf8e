#include "foundation/destination_lists.h"

#include <algorithm>
#include <utility>

#include "foundation/error_report.h"
#include "foundation/ini_settings.h"
#include "platform/fs/files.h"

namespace {

// The file's bytes. Opening creates a missing file empty; a file that cannot
// be opened (another holder, no folder) reads as empty.
std::vector<uint8_t> ReadListFile(const CString& path) {
  std::vector<uint8_t> bytes;
  if (path.IsEmpty()) return bytes;
  HANDLE file =
      CreateFileW(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return bytes;
  CloseHandle(file);
  if (!quen::fs::ReadWholeFile(path.str(), bytes)) bytes.clear();
  return bytes;
}

// The whole list replaces the file at once, or the old file stays; a file that
// already holds these bytes (`current`, as just read) is left as it is.
bool WriteListFile(const CString& path, const std::vector<uint8_t>& bytes, const std::vector<uint8_t>& current) {
  if (path.IsEmpty()) return false;
  if (bytes == current) return true;
  return quen::fs::WriteFileAtomic(path.str(), bytes.data(), bytes.size());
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

DestinationList::DestinationList(CString (*path)(), int slots, bool keepNotFound)
    : m_path(path), m_slots(slots), m_keepNotFound(keepNotFound) {}

DestinationList::Entries DestinationList::Read() {
  const CString path = m_path();
  std::vector<uint8_t> bytes = ReadListFile(path);
  if (!m_read || path != m_readPath || bytes != m_image) {
    m_entries.clear();
    size_t offset = 0;
    while (static_cast<int>(m_entries.size()) < m_slots && offset < bytes.size()) {
      auto record = std::make_shared<DestinationRecord>();
      if (!record->ReadFileForm(bytes.data(), bytes.size(), offset, m_keepNotFound)) break;
      m_entries.push_back(std::move(record));
    }
    m_readPath = path;
    m_image = std::move(bytes);
    m_read = true;
  }
  IniSettings::SaveIniIfLoaded();
  return m_entries;
}

bool DestinationList::Change(const std::function<void(Entries&)>& change) {
  Entries entries = Read();
  change(entries);
  if (static_cast<int>(entries.size()) > m_slots) entries.resize(static_cast<size_t>(m_slots));
  // What the file cannot hold is not kept in memory either.
  std::erase_if(entries, [this](const Entry& e) { return !e || (!m_keepNotFound && !e->Location.found); });
  std::vector<uint8_t> bytes;
  for (const Entry& e : entries) e->AppendFileForm(bytes, m_keepNotFound);
  const bool saved = WriteListFile(m_readPath, bytes, m_image);  // Read() just read the file
  IniSettings::SaveIniIfLoaded();
  if (!saved) return false;
  m_entries = std::move(entries);
  m_image = std::move(bytes);
  // A listener may listen or stop listening meanwhile.
  const auto listeners = m_listeners;
  for (const auto& [id, listener] : listeners) listener();
  return true;
}

int DestinationList::Listen(std::function<void()> listener) {
  m_listeners.emplace_back(m_nextListener, std::move(listener));
  return m_nextListener++;
}

void DestinationList::Unlisten(int id) {
  std::erase_if(m_listeners, [id](const auto& l) { return l.first == id; });
}

DestinationList& PreviousHistory() {
  static DestinationList history(HistoryPath, kHistorySlots, false);
  return history;
}

DestinationList& AddressBook() {
  // An entry the user stored stays, located or not.
  static DestinationList book(AddressBookPath, kAddressBookSlots, true);
  return book;
}

bool AddToPreviousHistory(const DestinationRecord& record) {
  if (!record.Location.found) return true;
  return PreviousHistory().Change([&record](DestinationList::Entries& history) {
    for (const DestinationList::Entry& e : history)
      if (SamePlace(*e, record)) return;
    history.insert(history.begin(), std::make_shared<const DestinationRecord>(record));
  });
}

bool AddToAddressBook(const DestinationRecord& record) {
  return AddressBook().Change([&record](DestinationList::Entries& book) {
    if (static_cast<int>(book.size()) >= kAddressBookSlots) book.erase(book.begin());
    book.push_back(std::make_shared<const DestinationRecord>(record));
  });
}

void ReportHistoryNotSaved() { ReportFileNotSaved(u"History data are not saved...", u"SavePreviousHistory Error:"); }

void ReportAddressBookNotSaved() {
  ReportFileNotSaved(u"Address book data are not saved...", u"SaveAddressBook Error:");
}
