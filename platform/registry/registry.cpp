/*
 * Implements part of the Win32 registry API over an in-memory tree of RegKey roots, loaded on
 * first use from a text file in the device root and written out whole after each change. All state
 * lives in one Registry guarded by its mutex. Each API function takes the lock and calls KeyOf,
 * which loads the file through EnsureLoaded if needed, turns the handle into a KeyPath and walks
 * the tree by name; functions that change the tree then call Save. Handles are either fixed root
 * values starting at kFirstRoot or counter values mapped to stored paths in `open`. ReadString,
 * WriteDword and the other helpers wrap open, query or set, and close calls, and Reload drops the
 * tree so the next call reads the file again.
 */
#include "platform/registry/registry.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <unordered_map>

#include "platform/base/textconv.h"
#include "platform/fs/files.h"
#include "platform/registry/registry_store.h"

namespace quen::registry {
namespace {

// Both paths are relative to the device root, as the fs functions take them.
constexpr char16_t kDevicePath[] = u"\\quenlo-registry.txt";
constexpr char16_t kBadCopyPath[] = u"\\quenlo-registry.txt.bad";
// Predefined root handles are kFirstRoot plus the root's index; PathOf checks this range before
// looking in the open table.
constexpr uintptr_t kFirstRoot = 0x80000000;
// At most this many parse problems are printed one by one; the rest are only counted.
constexpr size_t kMaxReportedProblems = 10;

// Where an open key points: a root and the names below it. Resolved again on
// every call, so that a handle to a deleted key fails cleanly instead of
// reaching freed memory, and handles survive Reload().
struct KeyPath {
  // An index into Registry::roots.
  int root = 0;
  // Key names from the root down, stored in the spelling the tree holds.
  std::vector<std::u16string> names;
};

struct Registry {
  std::mutex lock;
  bool loaded = false;
  bool persistent = false;  // false without a device root: kept in memory only
  std::string shownName;    // the file's Linux path, for reports
  // A file loaded with lines skipped, kept until the first save writes over it.
  std::vector<uint8_t> damaged;
  Roots roots;
  // Handle values of open keys mapped to their paths.
  std::unordered_map<uintptr_t, KeyPath> open;
  // Handle values count up and are not reused, so that a stale handle is refused.
  uintptr_t nextHandle = 0x1000;
};

Registry& Reg() {
  static Registry* reg = new Registry;  // used by threads still running at exit
  return *reg;
}

// Every root is reset to an empty key that keeps its fixed name.
void ClearRoots(Registry& reg) {
  for (int r = 0; r < kRootCount; ++r) {
    reg.roots[r] = RegKey();
    reg.roots[r].name = kRootNames[r];
  }
}

// loaded is set first, so a failed read is not retried on later calls; the registry then stays in
// memory only until Reload.
void EnsureLoaded(Registry& reg) {
  if (reg.loaded) return;
  reg.loaded = true;
  ClearRoots(reg);
  std::filesystem::path root = quen::fs::DeviceRoot();
  // Without a device root nothing is read or written.
  reg.persistent = !root.empty();
  if (!reg.persistent) return;
  reg.shownName = (root / kFileName).string();

  std::vector<uint8_t> bytes;
  DWORD error = ERROR_SUCCESS;
  if (!quen::fs::ReadWholeFile(kDevicePath, bytes, &error)) {
    // A missing file or folder starts an empty registry, which the first save creates.
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return;  // a new registry
    // Writing over a file we could not read would lose it.
    std::fprintf(stderr, "%s: cannot be read (error %u); registry changes are kept in memory only\n",
                 reg.shownName.c_str(), static_cast<unsigned>(error));
    reg.persistent = false;
    return;
  }
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // ParseRegistry fills the roots with every entry it can read and returns one message per
  // problem.
  std::vector<std::string> problems = ParseRegistry(text, reg.roots);
  // A clean file needs no copy kept.
  if (problems.empty()) return;
  for (size_t i = 0; i < problems.size() && i < kMaxReportedProblems; ++i)
    std::fprintf(stderr, "%s: %s (skipped)\n", reg.shownName.c_str(), problems[i].c_str());
  if (problems.size() > kMaxReportedProblems)
    std::fprintf(stderr, "%s: %zu more problems\n", reg.shownName.c_str(), problems.size() - kMaxReportedProblems);
  // A save would keep only what could be read: the file is copied aside
  // before the first one. A lookup writes nothing into the device folder.
  reg.damaged = std::move(bytes);
}

// Keeps the damaged file that the first save is about to write over.
void KeepDamagedCopy(Registry& reg) {
  // Only the first save after a damaged load copies it; the bytes are dropped afterwards even when
  // the copy failed, so it is attempted once.
  if (reg.damaged.empty()) return;
  const bool kept = quen::fs::WriteFileAtomic(kBadCopyPath, reg.damaged.data(), reg.damaged.size());
  std::fprintf(stderr, "%s: %s %s.bad\n", reg.shownName.c_str(), kept ? "copy kept in" : "could not keep a copy in",
               reg.shownName.c_str());
  reg.damaged.clear();
  // Releases the memory held by the damaged file's bytes.
  reg.damaged.shrink_to_fit();
}

// After every change, written whole or not at all. A failure leaves the change in
// memory and is returned to the caller, so that it is not taken for stored.
LONG Save(Registry& reg) {
  // A registry kept in memory only reports every save as successful.
  if (!reg.persistent) return ERROR_SUCCESS;
  KeepDamagedCopy(reg);
  // The whole tree is formatted again, not just the changed key.
  std::string text = FormatRegistry(reg.roots);
  DWORD error = ERROR_SUCCESS;
  if (quen::fs::WriteFileAtomic(kDevicePath, text.data(), text.size(), &error)) return ERROR_SUCCESS;
  std::fprintf(stderr, "%s: cannot be written (error %u)\n", reg.shownName.c_str(), static_cast<unsigned>(error));
  // Every write failure is reported to the caller as ERROR_WRITE_FAULT, whatever the underlying
  // error was.
  return ERROR_WRITE_FAULT;
}

// Root handles need no table entry; any other value must still be in `open`, so a closed or
// never-issued handle gives ERROR_INVALID_HANDLE.
LONG PathOf(Registry& reg, HKEY key, KeyPath& out) {
  uintptr_t value = reinterpret_cast<uintptr_t>(key);
  if (value >= kFirstRoot && value < kFirstRoot + kRootCount) {
    out = KeyPath{static_cast<int>(value - kFirstRoot), {}};
    return ERROR_SUCCESS;
  }
  auto it = reg.open.find(value);
  if (it == reg.open.end()) return ERROR_INVALID_HANDLE;
  out = it->second;
  return ERROR_SUCCESS;
}

// Walks the first `depth` names from the root and stops with null at the first missing one; a
// depth one short of the full path yields the parent, as RegDeleteKeyW needs.
RegKey* Resolve(Registry& reg, const KeyPath& path, size_t depth) {
  RegKey* key = &reg.roots[path.root];
  for (size_t i = 0; key && i < depth; ++i) key = key->FindSubkey(path.names[i]);
  return key;
}

// The key behind `key`; the error when it is not an open key or was deleted.
LONG KeyOf(Registry& reg, HKEY key, KeyPath& path, RegKey*& out) {
  // Loading here means every API function reads the file before its first use of the tree.
  EnsureLoaded(reg);
  if (LONG rc = PathOf(reg, key, path)) return rc;
  out = Resolve(reg, path, path.names.size());
  // A valid handle whose key was deleted since it was opened gives ERROR_KEY_DELETED.
  return out ? ERROR_SUCCESS : ERROR_KEY_DELETED;
}

// Splits a backslash path; empty components (doubled or outer backslashes) are skipped.
bool SplitSubKey(const WCHAR* subKey, std::vector<std::u16string>& parts) {
  parts.clear();
  if (!subKey) return true;
  std::u16string part;
  for (const WCHAR* p = subKey;; ++p) {
    if (*p == u'\\' || *p == 0) {
      if (part.size() > kMaxKeyNameLength) return false;
      if (!part.empty()) parts.push_back(std::move(part));
      part.clear();
      if (*p == 0) return true;
    } else {
      part += *p;
    }
  }
}

// Handles start at 0x1000 and rise by 4; each stays valid until RegCloseKey erases it.
HKEY NewHandle(Registry& reg, KeyPath path) {
  uintptr_t value = reg.nextHandle;
  reg.nextHandle += 4;
  reg.open.emplace(value, std::move(path));
  return reinterpret_cast<HKEY>(value);
}

// Follows the Win32 contract: with a null buffer only the size is reported, and a buffer too small
// gets ERROR_MORE_DATA with the size it needs, so a 10-byte value with *dataSize 4 returns
// ERROR_MORE_DATA and sets *dataSize to 10.
LONG CopyData(const RegValue& v, BYTE* data, DWORD* dataSize) {
  if (!dataSize) return data ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
  DWORD size = static_cast<DWORD>(v.data.size());
  if (data) {
    if (*dataSize < size) {
      *dataSize = size;
      return ERROR_MORE_DATA;
    }
    if (size) std::memcpy(data, v.data.data(), size);
  }
  *dataSize = size;
  return ERROR_SUCCESS;
}

// *nameSize counts characters including the terminating zero on input and excluding it on output:
// "abc" needs at least 4 and returns 3. A buffer too small gets ERROR_MORE_DATA with *nameSize
// left unchanged.
LONG CopyName(const std::u16string& text, WCHAR* name, DWORD* nameSize) {
  if (!name || !nameSize) return ERROR_INVALID_PARAMETER;
  if (*nameSize <= text.size()) return ERROR_MORE_DATA;
  std::copy(text.begin(), text.end(), name);
  name[text.size()] = 0;
  *nameSize = static_cast<DWORD>(text.size());
  return ERROR_SUCCESS;
}

bool IsStringType(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

}  // namespace
}  // namespace quen::registry

using namespace quen::registry;

// Options and access rights are ignored. An empty or null subKey opens a new handle to the same
// key.
LONG RegOpenKeyExW(HKEY key, const WCHAR* subKey, DWORD, REGSAM, HKEY* result) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  Registry& reg = Reg();
  std::lock_guard<std::mutex> guard(reg.lock);
  KeyPath path;
  RegKey* k;
  if (LONG rc = KeyOf(reg, key, path, k)) return rc;
  std::vector<std::u16string> parts;
  if (!SplitSubKey(subKey, parts)) return ERROR_INVALID_PARAMETER;
  for (const auto& part : parts) {
    k = k->FindSubkey(part);
    if (!k) return ERROR_FILE_NOT_FOUND;
    // The key's stored name is recorded, so the handle's path matches the tree's spelling rather
    // than the caller's.
    path.names.push_back(k->name);
  }
  *result = NewHandle(reg, std::move(path));
  return ERROR_SUCCESS;
}

// Creates each missing key along subKey and opens the last one; options, class, access and
// security arguments are ignored.
LONG RegCreateKeyExW(HKEY key, const WCHAR* subKey, DWORD, WCHAR*, DWORD, REGSAM, void*, HKEY* result,
                     DWORD* disposition) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  Registry& reg = Reg();
  std::lock_guard<std::mutex> guard(reg.lock);
  KeyPath path;
  RegKey* k;
  if (LONG rc = KeyOf(reg, key, path, k)) return rc;
  std::vector<std::u16string> parts;
  if (!SplitSubKey(subKey, parts)) return ERROR_INVALID_PARAMETER;
  // The combined depth is checked before anything is created, so a path that is too deep adds no
  // keys at all.
  if (path.names.size() + parts.size() > kMaxKeyDepth) return ERROR_INVALID_PARAMETER;
  bool created = false;
  for (const auto& part : parts) {
    RegKey* next = k->FindSubkey(part);
    if (!next) {
      next = &k->AddSubkey(part);
      created = true;
    }
    k = next;
    path.names.push_back(k->name);
  }
  // Only new keys trigger a save; if it fails, the keys stay in memory and no handle is returned.
  if (created) {
    if (LONG rc = Save(reg)) return rc;
  }
  if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  *result = NewHandle(reg, std::move(path));
  return ERROR_SUCCESS;
}

// Root handles are never in the table and always close successfully without taking the lock;
// closing a handle twice gives ERROR_INVALID_HANDLE.
LONG RegCloseKey(HKEY key) {
  uintptr_t value = reinterpret_cast<uintptr_t>(key);
  if (value >= kFirstRoot && value < kFirstRoot + kRootCount) return ERROR_SUCCESS;
  Registry& reg = Reg();
  std::lock_guard<std::mutex> guard(reg.lock);
  return reg.open.erase(value) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

// A null value name means the key's default value, stored under the empty name.
LONG RegQueryValueExW(HKEY key, const WCHAR* valueName, DWORD*, DWORD* type, BYTE* data, DWORD* dataSize) {
  if (data && !dataSize) return ERROR_INVALID_PARAMETER;
  Registry& reg = Reg();
  std::lock_guard<std::mutex> guard(reg.lock);
  KeyPath path;
  RegKey* k;
  if (LONG rc = KeyOf(reg, key, path, k)) return rc;
  const RegValue* v = k->FindValue(valueName ? valueName : u"");
  if (!v) return ERROR_FILE_NOT_FOUND;
  if (type) *type = v->type;
  return CopyData(*v, data, dataSize);
}

LONG RegSetValueExW(HKEY key, const WCHAR* valueName, DWORD, DWORD type, const BYTE* data, DWORD dataSize) {
  // Null data with size 0 is allowed and stores an empty value.
  if (!data && dataSize) return ERROR_INVALID_PARAMETER;
  std::u16string name = valueName ? valueName : u"";
  if (name.size() > kMaxValueNameLength) return ERROR_INVALID_PARAMETER;
  // The data is copied and checked before the lock is taken.
  std::vector<uint8_t> bytes(data, data + dataSize);
  if (IsStringType(type)) {
    // String data is UTF-16, so an odd byte count cannot be valid.
    if (bytes.size() % 2) return ERROR_INVALID_PARAMETER;
    // Strings are kept with their terminating zero, also when the caller left it out.
    if (bytes.empty() || bytes[bytes.size() - 1] || bytes[bytes.size() - 2]) bytes.insert(bytes.end(), 2, 0);
  } else if (type == REG_DWORD && bytes.size() != 4) {
    // REG_DWORD must be exactly 4 bytes; other types are stored as given.
    return ERROR_INVALID_PARAMETER;
  }
  Registry& reg = Reg();
  std::lock_guard<std::mutex> guard(reg.lock);
  KeyPath path;
  RegKey* k;
  if (LONG rc = KeyOf(reg, key, path, k)) return rc;
  RegValue* v = k->FindValue(name);
  // New values are appended, so RegEnumValueW lists them in the order they were created.
  if (!v) {
    k->values.push_back(RegValue{name, type, {}});
    v = &k->values.back();
  }
  // An existing value takes the new type as well as the new data.
  v->type = type;
  v->data = std::move(bytes);
  // The change stays in memory even when the save fails.
  return Save(reg);
}

LONG RegDeleteValueW(HKEY key, const WCHAR* valueName) {
  Registry& reg = Reg();
  std::lock_guard<std::mutex> guard(reg.lock);
  KeyPath path;
  RegKey* k;
  if (LONG rc = KeyOf(reg, key, path, k)) return rc;
  const RegValue* v = k->FindValue(valueName ? valueName : u"");
  if (!v) return ERROR_FILE_NOT_FOUND;
  // The value's position is recovered from its pointer into the values vector.
  k->values.erase(k->values.begin() + (v - k->values.data()));
  return Save(reg);
}

// The subKey parts are appended to the handle's own path; with no parts the handle's own key is
// meant, and a root key is refused.
LONG RegDeleteKeyW(HKEY key, const WCHAR* subKey) {
  Registry& reg = Reg();
  std::lock_guard<std::mutex> guard(reg.lock);
  KeyPath path;
  RegKey* k;
  if (LONG rc = KeyOf(reg, key, path, k)) return rc;
  std::vector<std::u16string> parts;
  if (!SplitSubKey(subKey, parts)) return ERROR_INVALID_PARAMETER;
  for (auto& part : parts) path.names.push_back(std::move(part));
  if (path.names.empty()) return ERROR_ACCESS_DENIED;  // a root key stays
  RegKey* parent = Resolve(reg, path, path.names.size() - 1);
  if (!parent || !parent->FindSubkey(path.names.back())) return ERROR_FILE_NOT_FOUND;
  // Subkeys are keyed by folded name, so the erase uses FoldName; handles to the deleted key then
  // get ERROR_KEY_DELETED from KeyOf.
  parent->subkeys.erase(FoldName(path.names.back()));
  return Save(reg);
}

// Walks the subkeys container to the index on each call; class name and last write time are
// reported as empty and zero.
LONG RegEnumKeyExW(HKEY key, DWORD index, WCHAR* name, DWORD* nameSize, DWORD*, WCHAR* className,
                   DWORD* classSize, FILETIME* lastWrite) {
  Registry& reg = Reg();
  std::lock_guard<std::mutex> guard(reg.lock);
  KeyPath path;
  RegKey* k;
  if (LONG rc = KeyOf(reg, key, path, k)) return rc;
  if (index >= k->subkeys.size()) return ERROR_NO_MORE_ITEMS;
  auto it = std::next(k->subkeys.begin(), index);
  if (LONG rc = CopyName(it->second->name, name, nameSize)) return rc;
  if (classSize) {
    if (className && *classSize > 0) className[0] = 0;
    *classSize = 0;
  }
  if (lastWrite) *lastWrite = FILETIME{0, 0};
  return ERROR_SUCCESS;
}

LONG RegEnumValueW(HKEY key, DWORD index, WCHAR* name, DWORD* nameSize, DWORD*, DWORD* type, BYTE* data,
                   DWORD* dataSize) {
  // Like RegQueryValueExW, a data buffer needs a size to go with it.
  if (data && !dataSize) return ERROR_INVALID_PARAMETER;
  Registry& reg = Reg();
  std::lock_guard<std::mutex> guard(reg.lock);
  KeyPath path;
  RegKey* k;
  if (LONG rc = KeyOf(reg, key, path, k)) return rc;
  if (index >= k->values.size()) return ERROR_NO_MORE_ITEMS;
  // Indexes follow the values vector, in creation order.
  const RegValue& v = k->values[index];
  if (LONG rc = CopyName(v.name, name, nameSize)) return rc;
  if (type) *type = v.type;
  return CopyData(v, data, dataSize);
}

namespace quen::registry {

// Open handles survive: their paths are resolved against the tree read again on the next call.
void Reload() {
  Registry& reg = Reg();
  std::lock_guard<std::mutex> guard(reg.lock);
  // Clearing loaded makes the next KeyOf call EnsureLoaded, which reads the file again.
  reg.loaded = false;
  ClearRoots(reg);
  reg.persistent = false;
  reg.damaged.clear();
}

// Queries the size first, then reads the data into a buffer of that size.
bool ReadString(HKEY root, const std::u16string& keyPath, const std::u16string& valueName, std::u16string& value) {
  HKEY key;
  if (RegOpenKeyExW(root, keyPath.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  DWORD type = 0, size = 0;
  std::vector<BYTE> data;
  LONG rc = RegQueryValueExW(key, valueName.c_str(), nullptr, &type, nullptr, &size);
  if (rc == ERROR_SUCCESS) {
    data.resize(size);
    rc = RegQueryValueExW(key, valueName.c_str(), nullptr, &type, data.data(), &size);
  }
  RegCloseKey(key);
  // Only REG_SZ and REG_EXPAND_SZ are accepted, so REG_MULTI_SZ returns false.
  if (rc != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return false;
  value.clear();
  // Bytes are decoded as little-endian UTF-16 up to the first zero: 'h', 0, 'i', 0, 0, 0 gives
  // "hi".
  for (size_t i = 0; i + 1 < size; i += 2) {
    char16_t c = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    if (c == 0) break;
    value += c;
  }
  return true;
}

bool ReadDword(HKEY root, const std::u16string& keyPath, const std::u16string& valueName, DWORD& value) {
  HKEY key;
  if (RegOpenKeyExW(root, keyPath.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  // size starts at 4, so a longer value makes the query fail with ERROR_MORE_DATA and the function
  // return false.
  DWORD type = 0, size = sizeof(DWORD), result = 0;
  LONG rc = RegQueryValueExW(key, valueName.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&result), &size);
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS || type != REG_DWORD || size != sizeof(DWORD)) return false;
  value = result;
  return true;
}

// Missing keys along keyPath are created before the value is set.
bool WriteString(HKEY root, const std::u16string& keyPath, const std::u16string& valueName,
                 const std::u16string& value) {
  HKEY key;
  if (RegCreateKeyExW(root, keyPath.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return false;
  // The size includes the terminating zero: "ab" is sent as 6 bytes.
  LONG rc = RegSetValueExW(key, valueName.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                           static_cast<DWORD>((value.size() + 1) * sizeof(WCHAR)));
  RegCloseKey(key);
  return rc == ERROR_SUCCESS;
}

// Missing keys along keyPath are created before the value is set.
bool WriteDword(HKEY root, const std::u16string& keyPath, const std::u16string& valueName, DWORD value) {
  HKEY key;
  if (RegCreateKeyExW(root, keyPath.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return false;
  LONG rc = RegSetValueExW(key, valueName.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                           sizeof(value));
  RegCloseKey(key);
  return rc == ERROR_SUCCESS;
}

// An invalid or deleted handle gives no lines.
std::vector<std::string> Dump(HKEY root) {
  Registry& reg = Reg();
  std::lock_guard<std::mutex> guard(reg.lock);
  KeyPath path;
  RegKey* k;
  if (KeyOf(reg, root, path, k)) return {};
  // The printed path starts with the root's name, followed by each key name after a backslash.
  std::u16string fullPath = kRootNames[path.root];
  for (const auto& name : path.names) fullPath += u"\\" + name;
  std::string text;
  FormatTree(*k, fullPath, true, text);
  std::vector<std::string> lines;
  // FormatTree's text is split at each newline into separate lines.
  for (size_t pos = 0, end; (end = text.find('\n', pos)) != std::string::npos; pos = end + 1)
    lines.push_back(text.substr(pos, end - pos));
  return lines;
}

}  // namespace quen::registry
