// CEKrPoi: the point-of-interest database of the current map. It holds one
// reference to a file of the shared file list, the file's tables with their
// offsets made addresses, the language of names, and the results of the last
// list search.
//
// Ownership of what it hands out (all C heap unless noted):
// - its own result array (m_pResults) belongs to it: freed by the next search,
//   by FreeResults, by PoiClose and by the destructor; nobody else frees it;
// - the list arrays of SearchPoi (values and lines, each line a `new CString`)
//   pass to the caller, normally the name list box, which frees them once
//   (FreePoiLines does it for other callers);
// - PoiKeyList and PoiKeyInfo pass to the caller and are freed once with their
//   Free();
// - category tree nodes below the caller's root, and the bitmaps of the nodes
//   that own theirs, are freed once with FreePoiTreeNodes.
//
// User-interface thread only: record texts are decoded into one shared buffer.
#pragma once

#include <cstdint>

#include "map/poi/poi_file_list.h"
#include "map/poi/poi_format.h"
#include "platform/base/cstring.h"
#include "platform/base/types.h"

class CBitmap;
class CDC;
class CEKrMap;
class CImageList;
class CTreeCtrl;
struct TREEITEM_Impl;
struct PoiRecord;

// What the list search carries from point to point.
struct PoiListState {
  int32_t* values;
  CString** lines;
  int32_t capacity;
  CEKrMap* map;
  CString label;  // "IDS_COMMONMSG15", before a street name on a line without name
  bool broken = false;    // a record or a line count the file cannot hold
  bool noMemory = false;  // the search ends with nothing
  bool stop = false;
};

// A triple of the file with its offset made an address.
struct PoiArray {
  const BYTE* Data = nullptr;
  DWORD Count = 0;
  DWORD Word = 0;
};

struct PoiGroupArrays {
  PoiArray names;
  PoiArray icons;
  PoiArray nameTexts;
};

// One found point of interest (the list searches' result array).
struct PoiResult {
  int32_t entry;  // 0-based category entry
  int32_t point;  // index of the point within its entry
  int32_t x;      // map dots
  int32_t y;
};
static_assert(sizeof(PoiResult) == 16);

// A node of the category tree: the root (the caller's, named "POI"), a top
// node per Code, and under a Code with several entries a child per entry
// (code: SubCode > 0, -SubFood < 0, or 0).
struct PoiTreeNode {
  TREEITEM_Impl* item = nullptr;  // the tree control's item
  int32_t entry = 0;              // category entry number, 1-based; 0 for the root
  int32_t code = 0;
  PoiTreeNode* firstChild = nullptr;
  PoiTreeNode* nextSibling = nullptr;  // the root's starts the chain of top nodes
  CString name;
  CBitmap* bitmap = nullptr;  // its icon (shared with other nodes unless owned)
  bool owned = false;         // this node made the bitmap and deletes it
  int32_t imageIndex = -1;    // in the tree's image list
};

// The icon of a tree node: `destination` (width x height, made by the caller)
// white, the top-left of `source` copied over it; with `transparent` the
// pixels of the colour at (0, 0) become white as well.
void MakeIconBitmap(CBitmap* source, CBitmap* destination, int width, int height, CDC* pDC, bool transparent);

// Deletes every node below `root` (top nodes and their children) and the
// bitmaps of the owning nodes; the root becomes empty again.
void FreePoiTreeNodes(PoiTreeNode& root);

// The points of one key for the automation layer: positions in degrees and six
// texts per point, in file order. Arrays are null with count 0 when none.
struct PoiKeyList {
  int32_t count = 0;
  int32_t* ids = nullptr;  // the point's index within its category entry
  double* longitudes = nullptr;
  double* latitudes = nullptr;
  CString** names = nullptr;
  CString** addresses = nullptr;
  CString** houses = nullptr;
  CString** streets = nullptr;
  CString** cities = nullptr;
  CString** phones = nullptr;
  void Free();
};

// Every category key with its names (empty where a name is not given).
struct PoiKeyInfo {
  int32_t count = 0;
  int32_t* codes = nullptr;
  int32_t* subCodes = nullptr;
  int32_t* subFoods = nullptr;
  CString** codeNames = nullptr;
  CString** subCodeNames = nullptr;
  CString** subFoodNames = nullptr;
  void Free();
};

// Frees the list arrays of SearchPoi (each line, then both arrays).
void FreePoiLines(CString** lines, int32_t* values, int32_t count);

class CEKrPoi {
 public:
  CEKrPoi() = default;
  // Frees the results and closes the file when the owner has not.
  ~CEKrPoi();
  CEKrPoi(const CEKrPoi&) = delete;
  CEKrPoi& operator=(const CEKrPoi&) = delete;

  // --- File and language ------------------------------------------------------
  // Closes the previous file, opens `path` through the file list (icons
  // compatible with `pDC`, which may be null), takes its tables and sets the
  // language (null: "ENG"). False when the file is missing, taken or broken.
  bool LoadPoi(const WCHAR* path, CDC* pDC, const WCHAR* language);
  // Gives the file's reference back and frees the results (they designate
  // points of that file). The language stays.
  void PoiClose();
  // "ENG", then the file's language whose code equals the first three
  // characters of `text` (case-sensitive). False without a file, or when the
  // file lacks the language (it stays "ENG"); true for a null text.
  bool SetLanguage(const WCHAR* text);
  bool IsOpen() const { return m_pFile != nullptr; }
  // True when the open file no longer has the size it was mapped with (written
  // over in place): its view must not be read again. False without a file.
  bool FileResized() const;

  // --- Names ------------------------------------------------------------------------
  // The variant of a language-tagged list (in a name pool of this file) for the
  // object's language, else the English one, else the first; empty for null.
  void GetLocalizedText(CString& out, const char* list) const;
  // The list of name `id` (1-based) of a group, or null.
  const char* NameList(PoiGroup group, DWORD id) const;

  // --- Category tree ----------------------------------------------------------------
  // Fills `tree` (sorted items) and the caller's `images` (created here,
  // iconWidth x iconHeight) and links the nodes below `root` (emptied first).
  // Codes without an icon of their own show `defaultBitmap`. False when no file
  // is open or it has no categories.
  bool FillCategoryTree(CTreeCtrl* tree, CImageList* images, int iconWidth, int iconHeight, CBitmap* defaultBitmap,
                        CDC* pDC, PoiTreeNode& root);

  // --- Searches -----------------------------------------------------------------------
  // The points of a key (SubCode -1: every entry of the Code) within `radius`
  // dots of the centre (0 or less: everywhere), one list line per name. The
  // value of a line is its 1-based result number. The arrays pass to the caller;
  // null with count 0 when nothing is found. Street names come from `map` (may
  // be null) for points without address.
  void SearchPoi(int32_t code, int32_t subCode, int32_t subFood, int32_t*& values, CString**& lines,
                 int32_t& lineCount, int32_t centreX, int32_t centreY, int32_t radius, CEKrMap* map);
  // The same points for the automation layer, around a position in degrees
  // within `radiusMetres` (0 or less: everywhere); -1 in `subCode` or `subFood`
  // means any.
  void FindPoiForKey(int32_t code, int32_t subCode, int32_t subFood, double longitude, double latitude,
                     int32_t radiusMetres, CEKrMap* map, PoiKeyList& out);
  // Every category key in file order.
  void GetPoiKeys(PoiKeyInfo& out);

  // --- Results of the last list search ----------------------------------------------
  // Sort the lines with their values: by distance from the centre (integer map
  // dots), or by name ignoring case. The order of equal keys is not defined.
  void SortResultsByDistance(CString** lines, int32_t* values, int32_t centreX, int32_t centreY);
  void SortResultsByName(CString** lines, int32_t* values);
  // Result n (1-based): its details, its telephone line, its position in dots.
  void MakePoiDetailsText(int32_t n, CString& text, CEKrMap* map);
  void MakePoiPhoneText(int32_t n, CString& text);
  bool GetResultPosition(int32_t n, int32_t& x, int32_t& y) const;
  // Frees the result array; the count becomes 0.
  void FreeResults();

  // --- Fields -----------------------------------------------------------------------
  PoiFileEntry* m_pFile = nullptr;
  const BYTE* m_pBase = nullptr;
  PoiArray m_languages;
  PoiGroupArrays m_groups[kPoiGroupCount];  // Code, SubCode, SubFood
  PoiArray m_iconData;
  PoiArray m_bitStream;
  PoiArray m_tokenTexts;
  PoiArray m_tree;
  const BYTE* m_pStream = nullptr;  // the decoder's copies
  const BYTE* m_pTokens = nullptr;
  const BYTE* m_pTreeNodes = nullptr;
  const BYTE* m_pData = nullptr;
  const PoiKeyEntry* m_pCategoryTable = nullptr;
  DWORD m_categoryCount = 0;
  DWORD m_spare = 0;
  const PoiKeyEntry* m_pCategories = nullptr;  // the same table again
  CBitmap** m_pIcons[kPoiGroupCount] = {};     // the file slot's icon arrays
  char m_language[3] = {'E', 'N', 'G'};
  PoiResult* m_pResults = nullptr;
  int32_t m_resultCount = 0;

  // --- Helpers for the searches ----------------------------------------------------------
  // Category entry e (0-based, below the count).
  const PoiKeyEntry& Entry(DWORD e) const { return m_pCategoryTable[e]; }
  // The entries [first, end) of a key; false when none.
  bool FindCategoryRun(int32_t code, int32_t subCode, int32_t subFood, DWORD& first, DWORD& end) const;
  // Decodes the record of point i of entry e into the shared buffer: 1 decoded,
  // 0 no record, -1 a record the file cannot hold (reported by the caller).
  int DecodeRecord(DWORD e, DWORD i, PoiRecord& record) const;
  // The 1-based street link of point i of entry e, 0 none.
  DWORD StreetLink(DWORD e, DWORD i) const;

 private:
  void ClearTables();
  void AddListLines(DWORD e, DWORD i, int32_t x, int32_t y, PoiListState& state);
  // False when memory ran out.
  bool AddKeyResult(DWORD e, DWORD i, int32_t x, int32_t y, CEKrMap& map, PoiKeyList& out, const CString& also,
                    bool& broken);
};

// The database of the current map folder as the start-up and a map change open
// it: the folder's "WCE_A.POI" in the interface language ("QUENLO_INTERFACE_LAGUAGE").
// Null when the folder has none or it does not open; the system then runs
// without points of interest (the owner deletes what it gets).
CEKrPoi* OpenPoiDatabase(CDC* pDC);
