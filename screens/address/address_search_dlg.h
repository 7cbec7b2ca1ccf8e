// AddressSearchDlg: the design the address search screens share. The user
// picks from two lists (a street and an area, the area being a city or a zip
// code, in the order of the screen), then optionally types a house number,
// looks at the result on a small map, and takes it as the destination (or, for
// the points-of-interest screen, as its search centre). StreetCityDlg,
// StreetZipDlg, CityStreetDlg and ZipStreetDlg are this class with their order,
// their area kind, their texts and their timer.
//
// Steps: 1 the first list, 2 the second list, 3 the house number, 4 the map.
// Every address lookup goes to the query map of the context copy; the result
// is written into the copy's pending destination.
//
// Opener side:
//   1. construct the screen (parent: the main window, or null);
//   2. set m_pContext to the context copy, with the pending start and
//      destination placed at the map's centre;
//   3. optionally set m_asSearchCentre to 1: the screen then chooses a search
//      centre and offers POI_LIST (accept) and CANCEL instead of NAVIGATE and
//      HOME, and TOADDR starts disabled;
//   4. run it modally, then read:
//      - m_navigate: 1 when NAVIGATE closed it with a placed destination, or
//        when the address book or map cursor screen opened from here closed
//        with its own navigate flag;
//      - m_asSearchCentre: 1 when POI_LIST accepted a point (or the map cursor
//        screen did), 0 after CANCEL, else as the opener set it;
//      - m_pContext->m_pendingDestination: the chosen address (Source, Street,
//        City, Zip, House) and its Location (longitude, latitude; placed on the
//        road network when Location.found is set, else Status says why).
// User-interface thread only.
#pragma once

#include <cstdint>

#include "controls/name_list_box.h"
#include "controls/std_button.h"
#include "screens/address/address_search_edit.h"
#include "screens/book/destination_screen.h"

class CEKrMap;
class MarkedCollections;

// The commands of the address screens' own buttons.
constexpr UINT kCmdStreet = 1805;
constexpr UINT kCmdHouse = 1806;
constexpr UINT kCmdZipCode = 1819;

// What makes one address screen of the design.
struct AddressScreenKind {
  bool areaFirst;       // the area list comes first (city or zip, then street)
  bool zips;            // the area is a zip code, else a city
  const WCHAR* source;  // the destination record's Source text
  UINT timerId;
  // The keys of the screen's refusals.
  const WCHAR* firstListEmpty;     // a commit with nothing in the first list
  const WCHAR* commitInFirstStep;  // street-first screens: a commit before the area is chosen
  const WCHAR* noFirstChoice;      // the second list's button before a first choice
  const WCHAR* nothingForSecond;   // the first choice has nothing for the second list
  const WCHAR* houseWithoutBoth;   // HOUSE without a street and an area
  const WCHAR* noAreaPosition;     // area-first screens: the area has no position
};

class AddressSearchDlg : public DestinationScreen {
 public:
  ~AddressSearchDlg() override;

  // --- Set by the opener / read afterwards (see above) --------------------------------
  uint8_t m_asSearchCentre;

  // --- The screen's state -----------------------------------------------------------------
  int32_t m_step;            // 1 first list, 2 second list, 3 house number, 4 map
  int32_t m_streetId;        // the chosen street (1-based id of the query map), -1 none
  int32_t m_cityId;          // the chosen city (city screens), -1 none
  int32_t m_zipId;           // the chosen zip (zip screens), -1 none
  int32_t m_loadedStreetId;  // street-first screens: the street whose areas the area list holds
  int32_t m_loadedAreaId;    // area-first screens: the area whose streets the street list holds
  int32_t m_houseFrom;       // the chosen street's house numbers in the chosen area
  int32_t m_houseTo;
  CString m_houseText;       // the committed house number ("%d"), empty: none
  CString m_otherAreaText;   // the area the committed house lies in (the zip of a city, the city of a zip)
  uint8_t m_savedPanelState;  // the input panel (1 shown) to bring back with a list step
  RECT m_textRect;            // the address box, also where refusals are told
  uint8_t m_editBusy;         // the screen is handling its search edit's change
  // The key of the text the last refusal showed (null: none yet).
  const WCHAR* m_lastRefusal;

  CStdButton m_btnHome, m_btnStreet, m_btnArea, m_btnHouse, m_btnShow, m_btnNavigate, m_btnPoiList, m_btnCancel;
  CStdButton m_btnSearch, m_btnItem, m_btnMapCursor, m_btnToAddr, m_btnZoomIn, m_btnZoomOut;
  CNameListBox m_streetList;  // control 203, message 1227, street ids
  CNameListBox m_areaList;    // control 202, message 1226, names
  AddressSearchEdit m_search;  // control 204, message 1228

  // The chosen area: m_cityId or m_zipId.
  int32_t AreaId() const { return m_kind.zips ? m_zipId : m_cityId; }
  // The query map has the streets and areas this screen lists.
  bool HasAddressIndex() const;
  const AddressScreenKind& Kind() const { return m_kind; }

  // The current choice as the pending destination; false (after a refusal)
  // when the step yields none.
  bool CommitStep();
  void FillDestination();
  // The text of the address box; `line`, when given, where its street and
  // area stand (no street without one).
  CString AddressText(AddressLine* line = nullptr) const;

 protected:
  AddressSearchDlg(CWnd* parent, const AddressScreenKind& kind);

  void CreateControls() override;
  void LayoutControls() override;
  void DrawScreen(CDC* dc) override;
  bool OnScreenCommand(UINT command) override;
  void OnScreenTimer() override;
  bool IsMapShown() const override { return m_step == 4 && HasAddressIndex(); }
  void TakeFocus() override;
  void OnScreenDestroy() override;
  void OnScreenKeyUp(UINT key) override;
  int KeptInputPanelState() const override { return m_savedPanelState; }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  CEKrMap* Map() const;
  MarkedCollections* StreetCollection() const;
  int32_t& AreaRef() { return m_kind.zips ? m_zipId : m_cityId; }
  // The lists by step, and the ids they choose.
  CNameListBox& FirstList() { return m_kind.areaFirst ? m_areaList : m_streetList; }
  CNameListBox& SecondList() { return m_kind.areaFirst ? m_streetList : m_areaList; }
  CNameListBox& ActiveList() { return m_step == 2 ? SecondList() : FirstList(); }
  int32_t& FirstId() { return m_kind.areaFirst ? AreaRef() : m_streetId; }
  int32_t& SecondId() { return m_kind.areaFirst ? m_streetId : AreaRef(); }
  int32_t& LoadedId() { return m_kind.areaFirst ? m_loadedAreaId : m_loadedStreetId; }
  CStdButton& FirstButton() { return m_kind.areaFirst ? m_btnArea : m_btnStreet; }
  CStdButton& SecondButton() { return m_kind.areaFirst ? m_btnStreet : m_btnArea; }
  bool StreetHasAreas(int32_t street) const;
  bool AreaHasStreets(int32_t area) const;
  CString AreaName(int32_t area) const;

  // Refusals: the text of `key` flashed in the address box.
  void Refuse(const WCHAR* key);
  // The enabled states the screen keeps after every change.
  void UpdateButtonStates();
  void StorePanelState();
  // A step's wish for the input panel: laid out at once when the panel is as
  // wished, else after the panel's change.
  void ApplyPanelWish(bool shown);

  // Step changes.
  void GoToFirstStep();
  void GoToSecondStep();
  void GoToHouseStep();
  void GoToMapStep();
  void Search();
  // Enter in the house-number step: the button in NAVIGATE's place (POI_LIST
  // for a search centre) is pressed; false in the other steps.
  bool EnterHouseNumber();
  bool CommitHouse();
  bool CommitStreet();
  bool CommitArea();

  // Notifications of the lists and the edit.
  void OnStreetListChange();
  void OnAreaListChange();
  void OnSearchChange();
  void AfterNotification();

  // MAPCUR: the map cursor screen on the same context copy, with the map
  // step's marker of the destination.
  void OpenMapCursor();
  ScreenSymbol* MapMarker();

  AddressScreenKind m_kind;
  ScreenSymbol m_flag, m_streetSymbol, m_houseSymbol, m_areaSymbol;
};
