// The contacts store over the configured folder of vCard files.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/textconv.h"
#include "platform/contacts/contacts.h"
#include "platform/contacts/vcard_reader.h"
#include "platform/fs/files.h"
#include "platform/registry/registry.h"

namespace quen::contacts {
namespace {

struct FolderEntry {
  std::u16string name;
  bool folder = false;
};

// The entries of a device folder in name order (names beginning with "." left
// out); ERROR_SUCCESS, or the error of a folder that cannot be listed.
DWORD ListFolder(const std::u16string& folder, std::vector<FolderEntry>& entries) {
  entries.clear();
  std::u16string pattern = folder + u"\\*";
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW(pattern.c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : error;  // an empty folder
  }
  do {
    if (found.cFileName[0] == u'.') continue;
    entries.push_back({found.cFileName, (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
  } while (FindNextFileW(find, &found));
  FindClose(find);
  return ERROR_SUCCESS;
}

bool IsCardFile(const std::u16string& name) {
  return fs::WildcardMatch(u"*.vcf", name) || fs::WildcardMatch(u"*.vcard", name);
}

// The card files of the folder and of its subfolders one level down, as paths
// relative to the folder, in name order.
DWORD ListCardFiles(const std::u16string& folder, std::vector<std::u16string>& files) {
  files.clear();
  std::vector<FolderEntry> entries, inner;
  DWORD error = ListFolder(folder, entries);
  if (error != ERROR_SUCCESS) return error;
  for (const FolderEntry& entry : entries) {
    if (files.size() == kMaxFiles) break;
    if (!entry.folder) {
      if (IsCardFile(entry.name)) files.push_back(entry.name);
      continue;
    }
    if (ListFolder(folder + u"\\" + entry.name, inner) != ERROR_SUCCESS) continue;  // an unreadable subfolder
    for (const FolderEntry& file : inner) {
      if (files.size() == kMaxFiles) break;
      if (!file.folder && IsCardFile(file.name)) files.push_back(entry.name + u"\\" + file.name);
    }
  }
  return ERROR_SUCCESS;
}

uint32_t Fnv1a(std::string_view bytes) {
  uint32_t hash = 2166136261u;
  for (char c : bytes) {
    hash ^= static_cast<uint8_t>(c);
    hash *= 16777619u;
  }
  return hash;
}

// The id a card asks for: from its UID, else from its file and place in it.
int WantedOid(const VCard& card, const std::u16string& file) {
  std::string key = card.uid.IsEmpty() ? "file:" + Utf16ToUtf8(file) + "#" + std::to_string(card.position)
                                       : "uid:" + card.uid.ToUtf8();
  int oid = static_cast<int>(Fnv1a(key) & 0x7FFFFFFFu);
  return oid == 0 ? 1 : oid;
}

}  // namespace

bool PostalAddress::IsEmpty() const {
  return Street.IsEmpty() && City.IsEmpty() && State.IsEmpty() && PostalCode.IsEmpty() && Country.IsEmpty();
}

const ContactItem* ContactItems::Item(int position) const {
  if (position < 1 || position > Count()) return nullptr;
  return &m_items[static_cast<size_t>(position - 1)];
}

std::unique_ptr<ContactsStore> ContactsStore::Connect(DWORD* error) {
  std::u16string folder;
  if (!registry::ReadString(HKEY_LOCAL_MACHINE, kContactsKey, kFolderValue, folder) || folder.empty()) {
    folder = kDefaultFolder;
  }
  DWORD code = ERROR_SUCCESS;
  std::optional<std::filesystem::path> path = fs::ResolveDevicePath(folder, &code);
  struct stat st;
  if (path && ::stat(path->c_str(), &st) != 0) code = ERROR_PATH_NOT_FOUND;
  else if (path && !S_ISDIR(st.st_mode)) code = ERROR_DIRECTORY;
  std::vector<FolderEntry> entries;
  if (code == ERROR_SUCCESS) code = ListFolder(folder, entries);
  if (code != ERROR_SUCCESS) {
    if (error) *error = code;
    return nullptr;
  }
  return std::unique_ptr<ContactsStore>(new ContactsStore(std::move(folder)));
}

bool ContactsStore::Logon(DWORD* error) {
  Logoff();
  std::vector<std::u16string> files;
  DWORD code = ListCardFiles(m_folder, files);
  if (code != ERROR_SUCCESS) {
    if (error) *error = code;
    return false;
  }
  std::vector<uint8_t> bytes;
  std::vector<VCard> cards;
  size_t totalBytes = 0;
  for (const std::u16string& file : files) {
    if (m_items.m_items.size() == kMaxContacts || totalBytes == kMaxTotalBytes) break;
    if (!fs::ReadFileStart(m_folder + u"\\" + file, std::min(kMaxFileBytes, kMaxTotalBytes - totalBytes), bytes)) {
      continue;  // unreadable: the other files still count
    }
    totalBytes += bytes.size();
    cards.clear();
    ReadVCards(bytes.data(), bytes.size(), kMaxContacts - m_items.m_items.size(), cards);
    for (VCard& card : cards) {
      int oid = WantedOid(card, file);
      while (m_byOid.count(oid)) oid = oid % 0x7FFFFFFF + 1;  // taken by an earlier card: the next free one
      card.contact.Oid = oid;
      m_byOid.emplace(oid, m_items.m_items.size());
      m_items.m_items.push_back(std::move(card.contact));
    }
  }
  return true;
}

void ContactsStore::Logoff() {
  m_items.m_items.clear();
  m_byOid.clear();
}

const ContactItem* ContactsStore::GetItemFromOid(int oid) const {
  auto it = m_byOid.find(oid);
  return it == m_byOid.end() ? nullptr : &m_items.m_items[it->second];
}

}  // namespace quen::contacts
