// The history of previous destinations "\PREVIOUS.DAT" (per map, newest first,
// 16 entries) and the address book "\ADDRESS.DAT" (installation folder, oldest
// first, 4096 entries).
//
// Each list has one copy in memory, which the screens and the host's calls
// read and change alike: a screen that stays open while a call changes the
// list never writes an older copy over the change. A change is written at
// once, the file replaced whole, and kept only when the write succeeded: a
// failed one leaves the file and the copy as they were. The copy is read from
// the file on first use and again whenever the file is no longer the one last
// read or written (another map's history, a file put there from outside). A
// file that ends inside a record, or holds a damaged one, yields the complete
// records before it. User-interface thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "foundation/destination_record.h"

constexpr int kHistorySlots = 16;
constexpr int kAddressBookSlots = 4096;

class DestinationList {
 public:
  // Entries are never changed in place: a change replaces them, so that a
  // screen's rows stay what they were until it reads the list again.
  using Entry = std::shared_ptr<const DestinationRecord>;
  using Entries = std::vector<Entry>;

  // The entries in file order.
  Entries Read();
  // Applies `change` to the entries (more than the list holds are cut from the
  // end) and writes them; false, and nothing changed, when the file could not
  // be written. The listeners hear of a change kept.
  bool Change(const std::function<void(Entries&)>& change);

  // `listener` runs after each change kept, until Unlisten with the number given.
  int Listen(std::function<void()> listener);
  void Unlisten(int id);

 private:
  friend DestinationList& PreviousHistory();
  friend DestinationList& AddressBook();
  DestinationList(CString (*path)(), int slots, bool keepNotFound);

  CString (*m_path)();  // the file's device path now (the history's follows the current map)
  int m_slots;
  bool m_keepNotFound;  // the address book keeps entries the user stored that lie on no road
  CString m_readPath;
  std::vector<uint8_t> m_image;  // the file's bytes as last read or written
  bool m_read = false;
  Entries m_entries;
  std::vector<std::pair<int, std::function<void()>>> m_listeners;
  int m_nextListener = 1;
};

// The current map's previous destinations, and the installation's address book.
DestinationList& PreviousHistory();
DestinationList& AddressBook();

// Puts a copy of the record at the front of the history, unless an entry
// already names the same place (City, Country, longitude, latitude, House,
// State, Street and Zip all equal); the oldest entry drops out. A record that
// is not found is not stored. False when the file could not be written.
bool AddToPreviousHistory(const DestinationRecord& record);
// Appends a copy of the record to the address book; a full book loses its
// oldest entry.
bool AddToAddressBook(const DestinationRecord& record);

// A history or an address book that could not be written, told to the host
// (ReportFileNotSaved): the file keeps what it held.
void ReportHistoryNotSaved();
void ReportAddressBookNotSaved();
