// MapCursorDlg: the map with a cursor that the user places anywhere on it. The
// cursor is the context copy's pending destination, described by the address
// of the nearest road (Source "Map Cursor"). The map pans in eight directions,
// turns in steps of 30 degrees and zooms; INFO and a tap place the cursor;
// ITEM shows its details, TOADDR stores it in the address book, NAVIGATE
// navigates to it, or, when the screen chooses a POI search centre, POI_LIST
// accepts it and CANCEL gives up.
//
// Inputs (before the modal run): m_pContext with the pending destination at
// the first cursor position and the pending start, m_asSearchCentre, up to two
// icons, the description label. Outputs: m_navigate, m_asSearchCentre and the
// copy's pending destination.
#pragma once

#include <cstdint>

#include "controls/std_button.h"
#include "screens/book/destination_screen.h"

// The map cursor's own commands.
constexpr UINT kCmdPanTop = 1701;
constexpr UINT kCmdPanLeft = 1702;
constexpr UINT kCmdPanDown = 1703;
constexpr UINT kCmdPanRight = 1704;
constexpr UINT kCmdClock = 1705;
constexpr UINT kCmdCounterClock = 1706;
constexpr UINT kCmdInfo = 1709;
constexpr UINT kCmdPanLeftDown = 1711;
constexpr UINT kCmdPanLeftTop = 1712;
constexpr UINT kCmdPanRightTop = 1713;
constexpr UINT kCmdPanRightDown = 1714;

// A picture that the opener wants on the map, with its hot spot.
struct MapCursorIcon {
  CBitmap* bitmap = nullptr;  // not owned; null: none
  double longitude = 360.0;
  double latitude = 360.0;
  int hotX = 0;
  int hotY = 0;
};

class MapCursorDlg : public DestinationScreen {
 public:
  explicit MapCursorDlg(CWnd* parent = nullptr);

  // --- Set by the opener ------------------------------------------------------------
  uint8_t m_asSearchCentre;  // in: choose a search centre; out: one was accepted
  MapCursorIcon m_firstIcon;
  MapCursorIcon m_secondIcon;
  bool m_labelShown;  // the description above the bottom row (the host's request)
  CString m_labelText;

  // The map's turn in degrees, 0..330: kept across layouts.
  double m_rotation;

  // Places the cursor at the point and describes it (the address of the
  // nearest road); a point off the road network beeps.
  void LocateCursor(double longitude, double latitude);

  CStdButton m_btnShow, m_btnNavigate, m_btnHome, m_btnPoiList, m_btnCancel;
  CStdButton m_btnZoomIn, m_btnZoomOut, m_btnClock, m_btnCounterClock, m_btnItem, m_btnInfo;
  CStdButton m_btnLeft, m_btnLeftTop, m_btnTop, m_btnRightTop, m_btnRight, m_btnRightDown, m_btnDown, m_btnLeftDown;
  CStdButton m_btnToAddr;

 protected:
  void CreateControls() override;
  void LayoutControls() override;
  void DrawScreen(CDC* dc) override;
  bool OnScreenCommand(UINT command) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void CentreOnCursor();

  ScreenSymbol m_flag;
  ScreenSymbol m_hand;
};
