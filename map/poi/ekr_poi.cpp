// The database object: loading and closing its file, its language and names,
// and what the searches share (category runs, records, street links).
#include "map/poi/ekr_poi.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "foundation/ini_settings.h"
#include "foundation/packed_table.h"
#include "foundation/std_messages.h"
#include "map/map_format.h"
#include "map/poi/poi_text.h"
#include "platform/fs/files.h"

namespace {

// Adds the triple's file offset to the view's base to get an address; the count and third word are
// copied as they are.
PoiArray Relocate(const BYTE* base, const PoiTripleRecord& t) { return PoiArray{base + t.Offset, t.Count, t.Word}; }

// Deletes each of the `count` strings, frees the array and nulls the caller's pointer, so a
// repeated call deletes nothing and frees null.
template <typename T>
void FreeStrings(T**& strings, int32_t count) {
  if (strings) {
    for (int32_t i = 0; i < count; ++i) delete strings[i];
  }
  std::free(strings);
  strings = nullptr;
}

}  // namespace

CEKrPoi::~CEKrPoi() {
  FreeResults();
  PoiClose();
}

// Nulls every address into the view and zeroes the counts, so a closed object keeps no pointer
// into an unmapped file; m_language is not touched, so the language survives a close.
void CEKrPoi::ClearTables() {
  m_pBase = nullptr;
  m_languages = {};
  for (PoiGroupArrays& g : m_groups) g = {};
  m_iconData = m_bitStream = m_tokenTexts = m_tree = {};
  m_pStream = m_pTokens = m_pTreeNodes = m_pData = nullptr;
  m_pCategoryTable = m_pCategories = nullptr;
  m_categoryCount = 0;
  m_spare = 0;
}

bool CEKrPoi::FileResized() const { return m_pFile && quen::fs::MappedSizeChanged(m_pFile->file, m_pFile->size); }

void CEKrPoi::PoiClose() {
  // The results name entries and points of the file being closed.
  FreeResults();
  // PoiRelease returns at once on null, so closing an object with no file only clears its tables.
  PoiRelease(m_pFile);
  m_pFile = nullptr;
  // The icon arrays belong to the file slot; only the pointers are dropped here, and the slot
  // deletes the bitmaps on its last release.
  for (auto& icons : m_pIcons) icons = nullptr;
  ClearTables();
}

bool CEKrPoi::LoadPoi(const WCHAR* path, CDC* pDC, const WCHAR* language) {
  // The previous file's reference is given back before the new open, so a failed open leaves the
  // object closed.
  PoiClose();
  m_pFile = PoiOpen(path, pDC);
  if (!m_pFile) return false;
  const BYTE* base = m_pBase = m_pFile->view;
  // The header is read in place; PoiOpen returns an entry only after CheckFile has checked the
  // size, signatures, version and structure.
  const auto& h = *reinterpret_cast<const PoiFileHeader*>(base);
  m_languages = Relocate(base, h.languages);
  for (int g = 0; g < kPoiGroupCount; ++g) {
    m_groups[g].names = Relocate(base, h.groups[g].names);
    m_groups[g].icons = Relocate(base, h.groups[g].icons);
    m_groups[g].nameTexts = Relocate(base, h.groups[g].nameTexts);
    m_pIcons[g] = m_pFile->icons[g];
  }
  m_iconData = Relocate(base, h.iconData);
  m_bitStream = Relocate(base, h.bitStream);
  m_tokenTexts = Relocate(base, h.tokenTexts);
  m_tree = Relocate(base, h.tree);
  m_pStream = m_bitStream.Data;
  m_pTokens = m_tokenTexts.Data;
  m_pTreeNodes = m_tree.Data;
  m_pData = base + h.dataOffset;
  m_pCategoryTable = m_pCategories = reinterpret_cast<const PoiKeyEntry*>(base + h.categoryOffset);
  m_categoryCount = h.categoryCount;
  m_spare = h.spare;
  SetLanguage(language);
  return true;
}

bool CEKrPoi::SetLanguage(const WCHAR* text) {
  if (!m_pFile) return false;
  // English is set first, so a text the file lacks leaves "ENG" rather than the previous language.
  std::memcpy(m_language, "ENG", 3);
  if (!text) return true;
  for (DWORD i = 0; i < m_languages.Count; ++i) {
    const BYTE* code = m_languages.Data + 3ull * i;
    bool same = true;
    // Compares the low byte of each of the first three characters with the 3-byte code; a text
    // shorter than three characters stops at its terminator and never matches.
    for (int c = 0; c < 3 && same; ++c) same = text[c] != 0 && static_cast<BYTE>(text[c] & 0xFF) == code[c];
    if (same) {
      std::memcpy(m_language, code, 3);
      return true;
    }
  }
  return false;
}

const char* CEKrPoi::NameList(PoiGroup group, DWORD id) const {
  const PoiGroupArrays& g = m_groups[group];
  if (!m_pFile || id == 0 || id > g.names.Count) return nullptr;
  // Id 1 reads the first 32-bit offset; stored offsets are 1-based into the pool, so 0 means no
  // name and 1 is the pool's first byte.
  const uint32_t offset = quen::LoadU32(g.names.Data + 4ull * (id - 1));
  // Offsets were checked at open: the list ends inside its pool.
  return offset == 0 ? nullptr : reinterpret_cast<const char*>(g.nameTexts.Data + (offset - 1));
}

void CEKrPoi::GetLocalizedText(CString& out, const char* list) const {
  out.Empty();
  if (!list) return;
  bool first = true;
  // The list is zero-terminated strings of a 3-byte tag plus text, ended by an empty string; the
  // first variant is the fallback, an "ENG" one replaces it, and the object's language returns at
  // once. Example: "DEUHaus", "ENGHouse" with language "FRA" gives "House".
  for (const char* text = list; *text != '\0'; text += std::strlen(text) + 1, first = false) {
    if (first || std::memcmp(text, "ENG", 3) == 0) AnsiToString(text + 3, out);
    if (std::memcmp(text, m_language, 3) == 0) {
      AnsiToString(text + 3, out);
      return;
    }
  }
}

// Relies on entries sorted by Code: earlier codes are skipped and the scan stops past `code`. For
// a given SubCode and SubFood the run ends at the first non-matching entry after a match. Example:
// codes 5, 7, 7, 7, 9 with code 7 and SubCode -1 give first 1, end 4.
bool CEKrPoi::FindCategoryRun(int32_t code, int32_t subCode, int32_t subFood, DWORD& first, DWORD& end) const {
  bool found = false;
  for (DWORD e = 0; e < m_categoryCount; ++e) {
    const PoiKeyEntry& entry = Entry(e);
    if (entry.code < code) continue;
    if (entry.code > code) break;
    const bool belongs = subCode == -1 || (entry.subCode == subCode && entry.subFood == subFood);
    if (belongs) {
      if (!found) first = e;
      found = true;
      end = e + 1;
    } else if (found) {
      break;
    }
  }
  return found;
}

int CEKrPoi::DecodeRecord(DWORD e, DWORD i, PoiRecord& record) const {
  const PoiKeyEntry& entry = Entry(e);
  // Element i is point i's 1-based byte in the bit stream; 0 means the point has no record.
  const DWORD t = GetPackedValue(i, entry.texts.Width, m_pData + entry.texts.Offset);
  if (t == 0) return 0;
  char* buffer = PoiTextBuffer();
  // The text goes into the one shared buffer, which the next DecodeRecord overwrites.
  if (!DecodePoiText(buffer, m_tree, m_tokenTexts, m_bitStream, t)) return -1;
  SplitPoiRecord(buffer, record);
  return 1;
}

DWORD CEKrPoi::StreetLink(DWORD e, DWORD i) const {
  const PoiKeyEntry& entry = Entry(e);
  return GetPackedValue(i, entry.streets.Width, m_pData + entry.streets.Offset);
}

void CEKrPoi::FreeResults() {
  std::free(m_pResults);
  m_pResults = nullptr;
  m_resultCount = 0;
}

void FreePoiLines(CString** lines, int32_t* values, int32_t count) {
  FreeStrings(lines, count);
  std::free(values);
}

void PoiKeyList::Free() {
  for (CString*** strings : {&names, &addresses, &houses, &streets, &cities, &phones}) FreeStrings(*strings, count);
  std::free(ids);
  std::free(longitudes);
  std::free(latitudes);
  ids = nullptr;
  longitudes = latitudes = nullptr;
  count = 0;
}

void PoiKeyInfo::Free() {
  for (CString*** strings : {&codeNames, &subCodeNames, &subFoodNames}) FreeStrings(*strings, count);
  std::free(codes);
  std::free(subCodes);
  std::free(subFoods);
  codes = subCodes = subFoods = nullptr;
  count = 0;
}

CEKrPoi* OpenPoiDatabase(CDC* pDC) {
  auto* database = new (std::nothrow) CEKrPoi;
  if (!database) return nullptr;
  CString path;
  IniSettings::GetPoiFilePath(path);
  // Loading with a null language gives "ENG"; the interface language is set afterwards, and one
  // the file lacks leaves "ENG".
  if (!database->LoadPoi(path, pDC, nullptr)) {
    delete database;
    return nullptr;
  }
  database->SetLanguage(GetStdMsgParms(u"QUENLO_INTERFACE_LAGUAGE"));
  return database;
}
