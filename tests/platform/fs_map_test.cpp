#include <cstring>

#include "platform/fs/files.h"
#include "tests/support/device_root_test.h"

using MapTest = DeviceRootTest;

TEST_F(MapTest, MapsAWholeFileAndAnEmptyOne) {
  PutFile("Maps/WCE_A.MAP", "KRMP header and body");
  DWORD error = 0;
  auto map = quen::fs::MappedFile::Open(u"\\maps\\wce_a.map", &error);
  ASSERT_TRUE(map);
  ASSERT_EQ(map->size(), 20u);
  EXPECT_EQ(std::memcmp(map->data(), "KRMP header and body", 20), 0);

  PutFile("Maps/WCE_A.POI", "");
  auto empty = quen::fs::MappedFile::Open(u"\\Maps\\WCE_A.POI", &error);
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->size(), 0u);
  EXPECT_EQ(empty->data(), nullptr);

  EXPECT_FALSE(quen::fs::MappedFile::Open(u"\\Maps", &error));
  EXPECT_EQ(error, ERROR_ACCESS_DENIED);
}

TEST_F(MapTest, HandheldMappingFunctions) {
  PutFile("WCE_A.TAB", "KRTB0123456789");
  HANDLE file = CreateFileForMappingW(u"\\wce_a.tab", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
  ASSERT_NE(mapping, nullptr);
  const auto* view = static_cast<const char*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0));
  ASSERT_NE(view, nullptr);
  // The view outlives the handles, as on the handheld.
  EXPECT_TRUE(CloseHandle(mapping));
  EXPECT_TRUE(CloseHandle(file));
  EXPECT_EQ(std::string(view, 14), "KRTB0123456789");
  EXPECT_TRUE(UnmapViewOfFile(view));
  EXPECT_FALSE(UnmapViewOfFile(view));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

  // An empty file gives an empty but valid view.
  PutFile("Empty.DAT", "");
  file = CreateFileForMappingW(u"\\empty.dat", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
  ASSERT_NE(mapping, nullptr);
  void* emptyView = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
  EXPECT_NE(emptyView, nullptr);
  EXPECT_EQ(MapViewOfFile(mapping, FILE_MAP_READ, 0, 1, 0), nullptr);  // past the end
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_TRUE(UnmapViewOfFile(emptyView));
  CloseHandle(mapping);
  CloseHandle(file);

  // A missing file fails at the open; a bad handle at the mapping.
  EXPECT_EQ(CreateFileForMappingW(u"\\none.map", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READONLY, 0, 0, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(quen::OpenHandleCount(), 0u);
}

TEST_F(MapTest, PageFileScratchMappingIsZeroedAndWritable) {
  HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 10000, nullptr);
  ASSERT_NE(mapping, nullptr);
  auto* view = static_cast<uint8_t*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view[0], 0);
  EXPECT_EQ(view[9999], 0);
  std::memset(view, 0xF0, 10000);
  EXPECT_EQ(view[9999], 0xF0);
  EXPECT_TRUE(UnmapViewOfFile(view));
  EXPECT_TRUE(CloseHandle(mapping));

  // Read-only mappings of files still refuse write views; a zero-sized scratch is refused.
  PutFile("R.DAT", "abc");
  HANDLE file = CreateFileForMappingW(u"\\r.dat", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  HANDLE readOnly = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
  EXPECT_EQ(MapViewOfFile(readOnly, FILE_MAP_WRITE, 0, 0, 0), nullptr);
  CloseHandle(readOnly);
  CloseHandle(file);
  EXPECT_EQ(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 0, nullptr), nullptr);
}
