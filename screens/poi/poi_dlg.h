// PoiDlg: choosing a destination among the points of interest of the current
// map. The user picks a category in a tree (mode 1), may set the search centre
// and radius on the centre panel (mode 3), runs the search and browses the
// results in a list by distance or by name, with a typed filter (mode 2), sees
// them as category icons on a map (mode 4), and takes one as the destination
// (NAVIGATE), stores it in the address book (TOADDR), reads its details (ITEM)
// or places it on the map cursor screen (MAPCUR).
//
// Opener: construct, set m_pContext (the context copy, its pending start at
// the map centre) and m_pPoiDatabase (null when the map has none), run
// modally, read m_navigate and the copy's pending destination, delete.
//
// Ownership of a search's arrays: the result list owns the lines and values
// and frees them once; the screen only sorts them in place while the list
// holds them; the database owns its result array, which the screen frees
// through it (FreeResults) when its window goes.
#pragma once

#include <cstdint>

#include "controls/name_list_box.h"
#include "controls/notify_edit.h"
#include "controls/std_button.h"
#include "map/poi/ekr_poi.h"
#include "platform/ui/controls.h"
#include "screens/frame/screen_frame.h"
#include "screens/poi/poi_center_panel.h"

// The screen's own commands.
constexpr UINT kCmdPoiSort = 1719;
constexpr UINT kCmdPoiType = 1822;
constexpr UINT kCmdPoiSettings = 1823;
// The centre panel's notification and the tree's control id (the panel shares it).
constexpr UINT kMsgPoiCentre = 1804;
constexpr UINT kCtlPoiTree = 208;
// Icons drawn on the map at most, for hit-testing.
constexpr int kPoiIconTableSize = 625;

class PoiDlg : public ScreenFrame {
 public:
  enum Mode : int32_t { kTreeMode = 1, kListMode, kPanelMode, kMapMode };

  explicit PoiDlg(CWnd* parent = nullptr);
  ~PoiDlg() override;

  // --- Set by the opener ----------------------------------------------------------------
  CEKrPoi* m_pPoiDatabase;  // not owned; null: the map has no points of interest

  // --- State --------------------------------------------------------------------------------
  int32_t m_mode;
  RECT m_nameBox;
  CStdButton m_btnHome, m_btnPoiType, m_btnSettings, m_btnPoiList, m_btnShow, m_btnNavigate, m_btnSearch;
  CStdButton m_btnItem, m_btnSort, m_btnMapCursor, m_btnToAddr, m_btnZoomIn, m_btnZoomOut;
  CTreeCtrl m_tree;
  CImageList m_images;
  PoiTreeNode m_categories;  // the root; its sibling chain holds the categories
  // The list's arrays of the last search, sorted in place; the list owns them.
  CString** m_resultNames;
  int32_t* m_resultValues;
  int32_t m_resultCount;
  struct IconHit {
    int32_t result, x, y;
  };
  IconHit m_icons[kPoiIconTableSize];
  int32_t m_iconCount;
  int32_t m_iconWidth, m_iconHeight;
  CNameListBox m_list;
  PoiCenterPanel m_panel;
  CNotifyEdit m_search;
  bool m_typing;  // the list's selection follows the typed text
  ScreenSymbol m_flag, m_poiSymbol, m_centreSymbol;
  // The key of the last search.
  HTREEITEM m_lastItem;
  int32_t m_lastRadius, m_lastCentreX, m_lastCentreY;
  int32_t m_selection;  // result number, -1 none
  int32_t m_centreX, m_centreY;  // the search centre in map dots
  CString m_searchText;
  uint8_t m_listInputPanel;

  // The node of the tree's selected item: its category and, for a
  // sub-category, the child (null otherwise). False when nothing is selected.
  bool FindSelectedCategory(PoiTreeNode*& top, PoiTreeNode*& child) const;
  // Decided when the controls are made: an open database.
  bool HasDatabase() const { return m_withDatabase; }

 protected:
  void CreateControls() override;
  void LayoutControls() override;
  void DrawScreen(CDC* dc) override;
  bool OnScreenCommand(UINT command) override;
  // The input panel goes down on the second and third ticks.
  int KeptInputPanelState() const override { return HasDatabase() ? 0 : -1; }
  bool IsMapShown() const override { return m_mode == kMapMode; }
  void TakeFocus() override;
  void OnScreenDestroy() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  // poi_dlg_search.cpp
  void RunSearch();
  void SearchCategory();
  void FlashNoResults();
  void SortResults();
  void ApplySearchText();
  bool CommitSelection(bool mapShortcut);
  void FillDestination();
  void ShowDetails(bool poiDetails);
  void AddToBookAndOpen();
  void OpenMapCursor();
  void ChangeMode(int32_t mode);
  // poi_dlg_centre.cpp
  void ChooseCentre();
  bool RunCentreChooser(ScreenFrame& chooser, uint8_t& asSearchCentre, DWORD& x, DWORD& y);
  bool ChooseCentreByAddress(int32_t centreMode, DWORD& x, DWORD& y);
  template <class Screen>
  bool RunAddressChooser(DWORD& x, DWORD& y);
  // poi_dlg.cpp
  void DrawResultIcons(CDC* dc);
  CBitmap* SelectedCategoryIcon() const;
  void DrawSelectedName(CDC* dc);
  void ClearSearchQuietly();
  void OnListChange();
  void OnSearchChange();
  void OnTapUp(LPARAM lParam);
  bool FullListItems(CString**& names, int32_t*& values, int32_t& count) const;

  DWORD m_lastRelease;  // this screen's own double-tap clock
  bool m_withDatabase;
  bool m_layingOutPoi;
};
