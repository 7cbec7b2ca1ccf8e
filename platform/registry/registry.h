// The registry: keys and values (strings and DWORDs, plus binary) under
// HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER and HKEY_CLASSES_ROOT, kept in memory and
// persisted to the text file "quenlo-registry.txt" in the device root. Every
// change is written atomically; the file is loaded on first use.
// Key paths use backslashes and are case-insensitive, as on the handheld.
#pragma once

#include <string>
#include <vector>

#include "platform/base/types.h"

struct HKEY__;
typedef HKEY__* HKEY;
typedef HKEY* PHKEY;
typedef DWORD REGSAM;
typedef LONG LSTATUS;

#define HKEY_CLASSES_ROOT (reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000000)))
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000001)))
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000002)))

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_MULTI_SZ = 7;
constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;
constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;
constexpr DWORD ERROR_KEY_DELETED = 1018;

// All return ERROR_SUCCESS or an ERROR_ code (ERROR_FILE_NOT_FOUND for a missing
// key or value, ERROR_MORE_DATA when a buffer is too small, ERROR_NO_MORE_ITEMS at
// the end of an enumeration, ERROR_INVALID_PARAMETER for bad arguments,
// ERROR_INVALID_HANDLE for a key that is not open, ERROR_KEY_DELETED for an open
// key that was deleted, ERROR_WRITE_FAULT when a change could not be saved; the
// change then stays in memory).
LONG RegOpenKeyExW(HKEY key, const WCHAR* subKey, DWORD options, REGSAM sam, HKEY* result);
LONG RegCreateKeyExW(HKEY key, const WCHAR* subKey, DWORD reserved, WCHAR* className, DWORD options, REGSAM sam,
                     void* security, HKEY* result, DWORD* disposition);
LONG RegCloseKey(HKEY key);
// Sizes are in bytes; strings are stored with their terminating zero.
LONG RegQueryValueExW(HKEY key, const WCHAR* valueName, DWORD* reserved, DWORD* type, BYTE* data, DWORD* dataSize);
LONG RegSetValueExW(HKEY key, const WCHAR* valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD dataSize);
LONG RegDeleteValueW(HKEY key, const WCHAR* valueName);
// Deletes the key with everything beneath it.
LONG RegDeleteKeyW(HKEY key, const WCHAR* subKey);
// Sizes in characters, including the terminating zero on input, excluding it on output.
LONG RegEnumKeyExW(HKEY key, DWORD index, WCHAR* name, DWORD* nameSize, DWORD* reserved, WCHAR* className,
                   DWORD* classSize, FILETIME* lastWrite);
LONG RegEnumValueW(HKEY key, DWORD index, WCHAR* name, DWORD* nameSize, DWORD* reserved, DWORD* type, BYTE* data,
                   DWORD* dataSize);

namespace quen::registry {

// The registry's file in the device root.
inline constexpr char kFileName[] = "quenlo-registry.txt";

// Levels of keys below a root, at most (creating deeper is refused, a deeper
// key in the file is skipped): the tree is written and freed recursively.
constexpr size_t kMaxKeyDepth = 512;

// Drops the in-memory registry; the next call loads it again from the device root
// (tests call this after changing the device root).
void Reload();

// Convenience for the system's own code and tools.
bool ReadString(HKEY root, const std::u16string& keyPath, const std::u16string& valueName, std::u16string& value);
bool ReadDword(HKEY root, const std::u16string& keyPath, const std::u16string& valueName, DWORD& value);
bool WriteString(HKEY root, const std::u16string& keyPath, const std::u16string& valueName, const std::u16string& value);
bool WriteDword(HKEY root, const std::u16string& keyPath, const std::u16string& valueName, DWORD value);
// Every key path under `root` with its values, as "name=value" lines, for comparing states in tests.
std::vector<std::string> Dump(HKEY root);

}  // namespace quen::registry
