/*
 * Holds one anonymous page-file mapping and its view between searches. Map keeps it when it is
 * already big enough, else releases it and maps anew; Release unmaps the view before closing the
 * mapping and zeroes the size.
 */
#include "navigation/search_scratch.h"

#include <atomic>
#include <cstdint>

#include "platform/base/handle.h"
#include "platform/fs/files.h"

namespace {
std::atomic<bool> g_failNext{false};
}

namespace quen::testing {
void FailNextSearchScratch() { g_failNext = true; }
}  // namespace quen::testing

SearchScratch::~SearchScratch() { Release(); }

void SearchScratch::Release() {
  if (m_pView) UnmapViewOfFile(m_pView);
  if (m_hMapping) CloseHandle(m_hMapping);
  m_pView = nullptr;
  m_hMapping = nullptr;
  m_size = 0;
}

bool SearchScratch::Map(size_t size) {
  // exchange clears the flag, so only one Map fails; that failure also drops the mapping held.
  if (g_failNext.exchange(false)) {
    Release();
    return false;
  }
  // A page-file mapping cannot be made with size zero.
  if (size == 0) size = 4;
  if (m_pView && m_size >= size) return true;
  Release();
  const uint64_t wide = size;
  // The 64-bit size is split into the high and low DWORDs the call takes.
  m_hMapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, static_cast<DWORD>(wide >> 32),
                                  static_cast<DWORD>(wide), nullptr);
  if (!m_hMapping) return false;
  // A view size of 0 maps the whole mapping.
  m_pView = static_cast<BYTE*>(MapViewOfFile(m_hMapping, FILE_MAP_WRITE, 0, 0, 0));
  if (!m_pView) {
    Release();
    return false;
  }
  m_size = size;
  return true;
}
