// The device file system.
//
// The environment variable QUENLO_DEVICE_ROOT (or SetDeviceRoot) names the Linux
// folder that stands for the device's root. Device paths are backslash paths
// ("\Quenlo.ini", "\Maps\Monaco\WCE_A.MAP"); forward slashes are accepted too,
// and a path without a leading separator is taken from the root as well (the
// handheld has no current folder). Each component is looked up case-insensitively,
// as on the handheld. "." and ".." components, drive letters, absolute Linux
// paths (a path that begins with "/"), NUL characters and symbolic links that
// lead outside the root are refused with ERROR_BAD_PATHNAME: a path never leaves
// the root. With no root configured every path fails with ERROR_PATH_NOT_FOUND.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/handle.h"
#include "platform/base/types.h"

namespace quen::fs {

// Overrides QUENLO_DEVICE_ROOT for this process (tests set it to a temporary folder);
// an empty path drops the override.
void SetDeviceRoot(const std::filesystem::path& root);
// The device root; empty when neither SetDeviceRoot nor QUENLO_DEVICE_ROOT gave one.
std::filesystem::path DeviceRoot();

// The Linux path of a device path. Existing components are matched without regard
// to case; the remaining ones keep the spelling given (so that new files can be
// created). On failure returns nullopt and, when `error` is set, an ERROR_ code.
std::optional<std::filesystem::path> ResolveDevicePath(std::u16string_view devicePath, DWORD* error = nullptr);

bool FileExists(std::u16string_view devicePath);
bool DirectoryExists(std::u16string_view devicePath);

// Reads a whole file. False with `error` set when it is missing or unreadable.
bool ReadWholeFile(std::u16string_view devicePath, std::vector<uint8_t>& out, DWORD* error = nullptr);
// Reads at most the first `maxBytes` of a file (readers of files from outside cap
// what they take in).
bool ReadFileStart(std::u16string_view devicePath, size_t maxBytes, std::vector<uint8_t>& out,
                   DWORD* error = nullptr);

// Replaces a file whole or not at all: writes a temporary file beside it, flushes
// it to disk and renames it over the old one. On any failure the old file is
// left as it was, the temporary file is removed and false is returned.
bool WriteFileAtomic(std::u16string_view devicePath, const void* data, size_t size, DWORD* error = nullptr);

// Replaces the whole content of the file open through `file` (a handle of
// CreateFileW with write access) as WriteFileAtomic does, and moves the handle
// to the new file with its access and share mode: the file stays held across the
// replace, so an opener that its share mode refuses never gets in. The handle's
// file pointer ends after the new content. Not while another thread uses the handle.
bool ReplaceOpenFile(HANDLE file, const void* data, size_t size, DWORD* error = nullptr);

// A read-only memory map of a whole file.
class MappedFile {
 public:
  // nullptr with `error` set when the file is missing or cannot be mapped.
  // A file of 0 bytes maps to an empty view (data() is null, size() is 0).
  static std::unique_ptr<MappedFile> Open(std::u16string_view devicePath, DWORD* error = nullptr);
  // The same for a file already open for reading (a Linux file descriptor, kept open by the caller).
  static std::unique_ptr<MappedFile> FromDescriptor(int fd, DWORD* error = nullptr);
  // Zeroed read-write memory backed by swap rather than by a file (the handheld's
  // page-file mapping). nullptr with `error` set when the memory cannot be had.
  static std::unique_ptr<MappedFile> Anonymous(size_t size, DWORD* error = nullptr);
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  const uint8_t* data() const { return m_data; }
  size_t size() const { return m_size; }

 private:
  MappedFile(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
  const uint8_t* m_data;
  size_t m_size;
};

// True when the file open through `file` no longer has the `mappedSize` bytes it
// was mapped with, or its size cannot be read. A view of a file cut short in
// place faults (SIGBUS) on the pages past its new end, so the owner of the view
// asks this before it reads the view again.
bool MappedSizeChanged(HANDLE file, DWORD mappedSize);

// Glob of the handheld's find-files: "*" any run, "?" one character, case-insensitive.
// As on the handheld, a trailing ".*" also matches a name without a dot ("*.*" matches "README").
bool WildcardMatch(std::u16string_view pattern, std::u16string_view name);

namespace testing {
// Makes the next WriteFileAtomic (or CopyFileW) fail just before its rename, as a
// crash there would, so that tests can check that the old file stays whole.
void FailNextAtomicRename();
}  // namespace testing

}  // namespace quen::fs

// The handheld's file functions, on the device file system. Failures return
// INVALID_HANDLE_VALUE / FALSE / 0xFFFFFFFF and set GetLastError().

constexpr DWORD GENERIC_READ = 0x80000000;
constexpr DWORD GENERIC_WRITE = 0x40000000;
constexpr DWORD FILE_SHARE_READ = 0x1;
constexpr DWORD FILE_SHARE_WRITE = 0x2;
constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD OPEN_ALWAYS = 4;
constexpr DWORD TRUNCATE_EXISTING = 5;
constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x1;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x2;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x20;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;
constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFF;
constexpr DWORD INVALID_SET_FILE_POINTER = 0xFFFFFFFF;
constexpr DWORD FILE_BEGIN = 0;
constexpr DWORD FILE_CURRENT = 1;
constexpr DWORD FILE_END = 2;
constexpr DWORD PAGE_READONLY = 0x02;
constexpr DWORD PAGE_READWRITE = 0x04;
constexpr DWORD FILE_MAP_WRITE = 0x0002;
constexpr DWORD FILE_MAP_READ = 0x0004;
constexpr DWORD FILE_MAP_ALL_ACCESS = 0x000F001F;
constexpr DWORD ERROR_NEGATIVE_SEEK = 131;
constexpr DWORD ERROR_DIRECTORY = 267;

struct WIN32_FIND_DATAW {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwOID;
  WCHAR cFileName[MAX_PATH];
};

// The share mode holds as on the handheld, against every other open of the
// file through CreateFileW, in this process or another: an open fails with
// ERROR_SHARING_VIOLATION (and leaves the file as it was) when it wants to read
// or write what an open already made does not share, or refuses to share what
// an open already made does. Reads and writes that do not go through a handle
// (ReadWholeFile, WriteFileAtomic, memory maps by path) are not checked.
HANDLE CreateFileW(const WCHAR* path, DWORD access, DWORD share, void* security, DWORD disposition,
                   DWORD flags, HANDLE templateFile);
BOOL ReadFile(HANDLE file, void* buffer, DWORD toRead, DWORD* read, void* overlapped);
BOOL WriteFile(HANDLE file, const void* buffer, DWORD toWrite, DWORD* written, void* overlapped);
DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD method);
DWORD GetFileSize(HANDLE file, DWORD* sizeHigh);
BOOL SetEndOfFile(HANDLE file);
BOOL FlushFileBuffers(HANDLE file);
BOOL DeleteFileW(const WCHAR* path);
BOOL MoveFileW(const WCHAR* from, const WCHAR* to);
BOOL CopyFileW(const WCHAR* from, const WCHAR* to, BOOL failIfExists);
BOOL CreateDirectoryW(const WCHAR* path, void* security);
BOOL RemoveDirectoryW(const WCHAR* path);
DWORD GetFileAttributesW(const WCHAR* path);
HANDLE FindFirstFileW(const WCHAR* pattern, WIN32_FIND_DATAW* data);
BOOL FindNextFileW(HANDLE find, WIN32_FIND_DATAW* data);
BOOL FindClose(HANDLE find);

// Memory mapping, as the handheld does it: open the file for mapping, create a
// read-only mapping of it, map a view of the whole file. A mapping of
// INVALID_HANDLE_VALUE with PAGE_READWRITE and a size is zeroed scratch memory
// backed by the page file; its views may be mapped with FILE_MAP_WRITE.
HANDLE CreateFileForMappingW(const WCHAR* path, DWORD access, DWORD share, void* security, DWORD disposition,
                             DWORD flags, HANDLE templateFile);
HANDLE CreateFileMappingW(HANDLE file, void* security, DWORD protect, DWORD sizeHigh, DWORD sizeLow,
                          const WCHAR* name);
void* MapViewOfFile(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow, size_t bytes);
BOOL UnmapViewOfFile(const void* view);
