// CNameListBox: the custom-drawn, scrolling list in which the user picks a
// city, zip code, street, point of interest, previous destination, address-book
// entry, contact or GPS track. It keeps its items in its own arrays (a name and
// an int value each), narrows them by a typed text, jumps to the first item
// with a typed prefix or from initial letter to initial letter (showing the
// letter in a pop-up), accelerates held up and down keys, and can show a narrow
// column in front of the names (item number, street prefix, distance to a point
// of interest). After every change of the current item it sends its
// notification message (wParam and lParam 0, synchronously) to its parent.
//
// Items by mode: 1 8-bit names that the list does not own (the map's names);
// 2 string objects that the list owns (each made with new); 3 street ids of the
// map, named by the map. The value and name arrays are C-heap arrays (malloc)
// that the list owns and frees: the map's id lists of the fills and the arrays
// handed to SetStringItems become the list's. User-interface thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "controls/letter_popup_wnd.h"
#include "controls/list_rows.h"
#include "foundation/address_line.h"
#include "platform/base/cstring.h"
#include "platform/ui/window.h"

class CEKrMap;
class CEKrPoi;

// Item modes.
constexpr uint8_t kNameListAnsi = 1;
constexpr uint8_t kNameListStrings = 2;
constexpr uint8_t kNameListStreets = 3;
// The scroll bar's range while the list has items: positions are fractions of it.
constexpr int kNameListScrollRange = 32000;
// Side of the letter pop-up.
constexpr int kLetterPopupSize = 120;

class CNameListBox : public CWnd {
 public:
  CNameListBox();
  ~CNameListBox() override;

  // --- Creation and layout ----------------------------------------------------------
  // Rows as high as the text "WW" + 1 in the application font; the window is
  // made as many whole rows high as fit, plus one pixel (at least one row).
  BOOL Create(CWnd* parent, const RECT& rect, UINT id, int notifyMessage, uint8_t mode);
  // Moves the list to exactly whole rows; the current item becomes the first
  // visible row when enough items follow it. No notification.
  void Reposition(const RECT& rect);

  // --- Filling (each fill empties the list first) ------------------------------------
  void FillZipsOfStreet(CEKrMap* map, DWORD street);
  void FillCitiesOfStreet(CEKrMap* map, DWORD street);
  void FillStreetsOfZip(CEKrMap* map, DWORD zip);
  void FillStreetsOfCity(CEKrMap* map, DWORD city);
  void FillAllStreets(CEKrMap* map);
  void FillAllZips(CEKrMap* map);
  void FillAllCities(CEKrMap* map);
  // Takes over `names` (count strings made with new, in a malloc'd array) and
  // `values` (malloc'd) in every case: a mode-2 list shows them (none: the list
  // is emptied); any other list frees them at once. False then.
  bool SetStringItems(CString** names, int32_t* values, int32_t count);
  // Appends a copy of the text (mode 2) or the name pointer (mode 1, not owned);
  // an empty text is refused with `skipEmpty`. An active filter is cleared first.
  // False when refused or when the arrays cannot grow (the list is then emptied).
  bool AddString(int32_t value, const WCHAR* text, bool skipEmpty);
  bool AddAnsiName(int32_t value, const char* name, bool skipEmpty);
  void RemoveAll();

  // --- Selection and queries -----------------------------------------------------------
  bool GetSelectedValue(int32_t& value) const;  // -1 and false without a current item
  bool GetSelectedText(CString& text) const;    // empty and false without a current item
  void SelectIndex(int32_t index);              // an index outside the items is ignored
  bool SelectValue(int32_t value);
  bool SelectPrefix(const WCHAR* text);
  // Keeps the items whose text contains `text` (case ignored); true while a
  // filter is active afterwards. A text that matches nothing shows all items.
  bool ApplyFilter(const WCHAR* text);
  // Back to all items; with `reset`, `value` (when given) is selected again and
  // the selected value (-1 none) written back.
  void ClearFilter(int32_t* value, bool reset);
  // The first item that starts with `text` (case ignored; the items are sorted
  // by name); -1 for none or an empty text.
  int32_t FindPrefix(const WCHAR* text) const;
  // The current item's initial-letter run: the next one (wrapping to item 0)
  // or the previous one; the letter of the item selected, 0 for none.
  WCHAR JumpToNextInitial();
  WCHAR JumpToPreviousInitial();
  bool MoveUp();
  bool MoveDown();
  void PageUp();
  void PageDown();
  // Normalises the selection, moves the scroll thumb, repaints and notifies.
  void UpdateView();
  // Repairs the selection; false when something had to be repaired or there
  // is nothing to select.
  bool NormalizeSelection();

  // The text of item `index`: its 8-bit name, its string, or the street's name
  // (first part) from the map.
  CString ItemText(int32_t index) const;
  // The row of street `street`: "name type, Suffix" (8-bit, converted), and its
  // prefix for the front column.
  void FormatMapItemRow(DWORD street, CString& row, CString& prefix) const;
  // The distance column's text for a point-of-interest result number.
  CString DistanceText(int32_t result) const;
  // The distance column's width in the DC's font: half as wide again as the
  // number column, and at least as wide as the widest distance with a gap
  // before the name (the face drawn here is wider than the handheld's, for
  // which the first sufficed).
  int32_t DistanceColumnWidth(CDC& dc) const;

  // --- Fields ----------------------------------------------------------------------------
  int32_t m_nNotifyMsg = 0;  // none when <= 0
  int32_t m_nRowHeight = 1;
  int32_t m_nRows = 1;
  int32_t m_nListHeight = 0;
  int32_t m_nListWidth = 0;
  int32_t m_nCursorRow = -1;
  int32_t m_nCurrent = -1;
  int32_t m_nTop = -1;
  uint8_t m_nMode = kNameListAnsi;
  int32_t m_nColumnWidth = 0;
  CEKrMap* m_pMap = nullptr;
  bool m_bNamesFromMap = false;
  bool m_bFiltered = false;
  int32_t m_nCapacity = 0;
  int32_t m_nCount = 0;  // items shown (after filtering)
  int32_t* m_pValues = nullptr;
  void** m_pNames = nullptr;  // mode 1 const char*, mode 2 CString*, mode 3 none
  int32_t* m_pFilteredValues = nullptr;
  void** m_pFilteredNames = nullptr;
  int32_t m_nSavedCapacity = 0;
  int32_t m_nSavedCount = 0;
  int32_t* m_pSavedValues = nullptr;
  void** m_pSavedNames = nullptr;
  int32_t m_nKeyRepeat = 0;
  std::unique_ptr<CLetterPopupWnd> m_pLetterPopup;
  bool m_bLetterJump = true;
  bool m_bNumberColumn = false;
  // Where the parts of an item's text (by the item's value) stand when it is
  // an address, so that a row too long for the list gives way as an address
  // line does; without it a row is cut at its end.
  std::function<AddressLine(int32_t value)> m_addressLine;
  bool m_bDistanceColumn = false;
  CEKrPoi* m_pPoiDatabase = nullptr;
  int32_t m_nRefX = 0;
  int32_t m_nRefY = 0;
  double m_dDistanceFactor = 1.0;
  CString m_strDistanceUnit;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnPaint() override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnVScroll(UINT code, UINT pos, CScrollBar* scrollBar) override;

 private:
  bool ModeIs(uint8_t mode) const { return m_nMode == mode; }
  quen::controls::ListRows Rows();
  void ResetScrollRange();
  // After a successful fill: item 0 selected (or nothing when there are no items).
  void StartAtFirstItem();
  void FillAreas(CEKrMap* map, bool cities, DWORD street, bool ofStreet);
  void FillStreets(CEKrMap* map, int source, DWORD id);
  bool Append(int32_t value, void* name);
  void PlaceIndex(int32_t index);
  void TapRow(CPoint point);
  void MoveBy(bool up, uint32_t steps);
  WCHAR Initial(int32_t index) const;
  const char* StreetName(int32_t index) const;
};
