// IntersectionDlg: a destination at the crossing of two streets of one city.
// The user picks the city, then the first street, then the second street from
// lists (a typed prefix jumps, SEARCH narrows the list), and looks at the
// result on the map (step 4). The crossing is searched between the two
// streets' links marked in the map view's collections 1 and 2; where the
// streets do not meet exactly the map shows both streets and says so.
//
// Opener: construct, set m_pContext (the context copy, with its pending start
// and destination placed) and optionally m_asSearchCentre (the chooser of a
// search centre for points of interest), run modally, then read m_navigate,
// m_asSearchCentre, m_chosenLocation and the copy's pending destination record.
#pragma once

#include <cstdint>
#include <vector>

#include "controls/name_list_box.h"
#include "controls/notify_edit.h"
#include "controls/std_button.h"
#include "foundation/route_records.h"
#include "screens/frame/screen_frame.h"

class MarkedCollections;

// A picture the map step shows (and hands to the map cursor screen).
struct IntersectionMarker {
  ScreenSymbol* symbol;
  const WCHAR* key;  // the symbol's element key
  double longitude;
  double latitude;
};

// The screen's own commands (the shared ones are in screen_ids.h).
constexpr UINT kCmdIntersectionStreet1 = 1807;
constexpr UINT kCmdIntersectionStreet2 = 1808;

class IntersectionDlg : public ScreenFrame {
 public:
  explicit IntersectionDlg(CWnd* parent = nullptr);

  // --- Set by the opener, read afterwards -------------------------------------------
  // In: 1 chooses a search centre (POI_LIST and CANCEL instead of NAVIGATE and
  // HOME, TOADDR disabled). Out: 1 when POI_LIST (or the map cursor screen)
  // took a centre, 0 after CANCEL; other ways out leave it.
  uint8_t m_asSearchCentre;
  // The pending destination's located point when the screen closed with a
  // result (navigate or search centre); not found otherwise.
  LocatedPoint m_chosenLocation;

  // --- The screen's state --------------------------------------------------------------
  int32_t m_step;          // 1 city list, 2 first-street list, 3 second-street list, 4 map
  int32_t m_cityId;        // -1 none
  int32_t m_street1Id;     // -1 none
  int32_t m_street2Id;     // -1 none
  int32_t m_loadedAreaId;  // city whose streets the street lists hold, -1 none
  int32_t m_crossingResult;  // of the last two-street commit
  double m_street1Point[2];  // longitude, latitude of each street's point at that commit
  double m_street2Point[2];
  uint8_t m_savedPanelState;  // input panel (1 shown) for the return to a list step
  uint8_t m_editBusy;
  RECT m_textRect;  // the address box, also where refusals flash

  CStdButton m_btnHome, m_btnCity, m_btnStreet1, m_btnStreet2, m_btnShow, m_btnNavigate, m_btnPoiList, m_btnCancel;
  CStdButton m_btnSearch, m_btnItem, m_btnMapCursor, m_btnToAddr, m_btnZoomIn, m_btnZoomOut;
  CNameListBox m_cityList;
  CNameListBox m_street1List;
  CNameListBox m_street2List;
  CNotifyEdit m_search;

  // Whether the query map has an address index (cities and streets).
  bool HasAddressIndex() const;
  // The markers of the map step, without the car's FLAG: CITY or STREET at
  // the destination; with two streets CROSS or UNCROSS there, or a PIN at each
  // street's point where no crossing was found.
  std::vector<IntersectionMarker> MapMarkers();
  // The text of the address box: the streets, then ", " and the city; `line`,
  // when given, where they stand (no street with the city alone).
  CString AddressText(AddressLine* line = nullptr) const;
  // Turns the current choice into the pending destination; false when refused.
  bool CommitStep();
  void FillDestination();

 protected:
  void CreateControls() override;
  void LayoutControls() override;
  void DrawScreen(CDC* dc) override;
  bool OnScreenCommand(UINT command) override;
  bool IsMapShown() const override { return m_step == 4 && HasAddressIndex(); }
  void TakeFocus() override;
  void OnScreenDestroy() override;
  int KeptInputPanelState() const override { return HasAddressIndex() ? m_savedPanelState : -1; }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  CEKrMap* QueryMap() const;
  bool CityHasStreets(int32_t city) const;
  CNameListBox* ActiveList();
  void Flash(const WCHAR* key, DWORD hold = kFlashHold);
  void SetStreetButtons();
  void ClearSearchQuietly();
  void AfterChoice();
  // Leaving a list step keeps the panel's state for the way back.
  void StorePanelState();
  void ApplyPanelState(bool shown);
  void CommitTwoStreets(CEKrMap& map, MarkedCollections& first, MarkedCollections& second);
  void FitBothStreets(CEKrMap& map, const MarkedCollections& first, const MarkedCollections& second);
  void LocatePending(double longitude, double latitude);
  bool RemoveFilter(CNameListBox& list, int32_t& chosen);
  void SearchActiveList();
  void CityCommand();
  void Street1Command();
  void Street2Command();
  void ShowCommand();
  void ShowDetails(const WCHAR* captionKey);
  void ToAddressBook();
  void OpenMapCursor();
  void TakeResult();

  bool m_streetPointKnown[2] = {false, false};  // a street without links in the city has none
  ScreenSymbol m_flag, m_citySymbol, m_street, m_cross, m_uncross, m_pin;
};
