// The contacts store: the user's contacts, read from a folder of vCard files
// (".vcf" or ".vcard", one or many cards per file) in the device root, as the
// contacts screens read them: connect, log on, the collection with its count and
// its items by 1-based position, each item's stable id, an item by its id with
// its names and its home, work and other postal address, log off, release.
//
// The folder is the device path in the registry value "Folder" of the key
// HKEY_LOCAL_MACHINE "Drivers\Quenlo\Contacts", or "\Contacts" when the value is
// missing or empty. Like every path of the system it must lie in the device root:
// a value that leaves it (a Linux path, "..", a link leading out) does not
// connect. The files in the folder and in its subfolders one level down (the
// folder per address book that sync tools write) are read in name order, a
// subfolder's files at the subfolder's place; names beginning with "." are
// passed over.
//
// The store is read-only and lives on one thread (the screen's).
//
// How cards become contacts (vcard_reader.h has the format's details):
//  - N gives LastName, FirstName, MiddleName, Title and Suffix (family, given,
//    additional names, honorific prefixes and suffixes). A card whose N gives no
//    name at all keeps its formatted name (FN) as its LastName; a card with
//    neither stays without a name.
//  - ADR gives the three addresses: an address typed home becomes the home
//    address, one typed work the business address (one typed both fills both),
//    and an address without either type (none at all, or only postal, parcel,
//    dom, intl, pref...) becomes the other address. The first address of each
//    kind is kept; a further typed one becomes the other address when no address
//    without a type took it; any further address is left out. An ADR with
//    nothing in it counts as none.
//  - Ids: from the card's UID when it has one, else from its file and its place
//    in the file; the same card keeps its id from one logon to the next while
//    the files stay as they are (a card with a UID keeps it while other cards
//    come and go). Ids are positive and unique within the store.
//
// Sizes from the files are capped: at most kMaxFileBytes of a file are read (a
// card cut there is left out) and kMaxTotalBytes of all files together, at most
// kMaxFiles files and kMaxContacts contacts.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/base/cstring.h"
#include "platform/base/types.h"

namespace quen::contacts {

// Where the folder is configured (HKEY_LOCAL_MACHINE), and its default.
inline constexpr const WCHAR* kContactsKey = u"Drivers\\Quenlo\\Contacts";
inline constexpr const WCHAR* kFolderValue = u"Folder";
inline constexpr const WCHAR* kDefaultFolder = u"\\Contacts";

inline constexpr size_t kMaxFileBytes = 64u << 20;
inline constexpr size_t kMaxTotalBytes = 256u << 20;
inline constexpr size_t kMaxFiles = 20000;
inline constexpr size_t kMaxContacts = 20000;

// One postal address; a field the card did not give is empty. Line breaks
// inside a field are "\r\n".
struct PostalAddress {
  CString Street;
  CString City;
  CString State;  // state or region
  CString PostalCode;
  CString Country;

  bool IsEmpty() const;
};

// One contact as its card gave it.
struct ContactItem {
  int Oid = 0;
  CString Title;
  CString FirstName;
  CString MiddleName;
  CString LastName;
  CString Suffix;
  PostalAddress HomeAddress;
  PostalAddress BusinessAddress;  // work
  PostalAddress OtherAddress;
};

// The contacts of one logon, in the order of the files and of the cards in them.
class ContactItems {
 public:
  int Count() const { return static_cast<int>(m_items.size()); }
  // The item at a 1-based position; nullptr outside 1 .. Count().
  const ContactItem* Item(int position) const;

 private:
  friend class ContactsStore;
  std::vector<ContactItem> m_items;
};

class ContactsStore {
 public:
  // Finds the configured folder and checks that it is a folder in the device root
  // that can be listed. nullptr with `error` set when not (ERROR_PATH_NOT_FOUND
  // when it is missing, ERROR_BAD_PATHNAME when the value leaves the device root,
  // ERROR_DIRECTORY when it names a file, ERROR_ACCESS_DENIED when it cannot be
  // read): the screen's connection failure.
  static std::unique_ptr<ContactsStore> Connect(DWORD* error = nullptr);
  ~ContactsStore() = default;
  ContactsStore(const ContactsStore&) = delete;
  ContactsStore& operator=(const ContactsStore&) = delete;

  // Reads every card of the folder; a second logon reads them again. A file that
  // cannot be read and a broken card are passed over. False with `error` set, and
  // no contacts, when the folder itself cannot be listed any more.
  bool Logon(DWORD* error = nullptr);
  // Drops the contacts read; items handed out before are no longer valid.
  void Logoff();

  // The contacts of the current logon (none before it and after a logoff). The
  // collection and its items stay valid until the next Logon or Logoff.
  const ContactItems& Items() const { return m_items; }
  // The item with an id of the current logon; nullptr for any other id.
  const ContactItem* GetItemFromOid(int oid) const;

  // The folder's device path.
  const std::u16string& Folder() const { return m_folder; }

 private:
  explicit ContactsStore(std::u16string folder) : m_folder(std::move(folder)) {}

  std::u16string m_folder;
  ContactItems m_items;
  std::unordered_map<int, size_t> m_byOid;
};

}  // namespace quen::contacts
