// LocateDlg: where the user is. The road link nearest to the map's centre (the
// vehicle while driving) is highlighted on a map turned along it, with START
// and FINISH at its ends, and a text panel gives its house numbers on both
// sides, its street names, cities and zip codes. In its arrival form the main
// window shows the reached destination: a caption over the map, the
// DESTINATION symbol and the house numbers at that point.
//
// The opener sets the members below before the modal run (the travelled line
// and its direction, the car-mode switches, the arrival point) and reads
// nothing back.
#pragma once

#include <cstdint>

#include "controls/color_edit.h"
#include "controls/std_button.h"
#include "screens/frame/screen_frame.h"

constexpr UINT kLocatePanelId = 445;

class LocateDlg : public ScreenFrame {
 public:
  explicit LocateDlg(CWnd* parent = nullptr);

  // --- Set by the opener -----------------------------------------------------------
  int32_t m_lineNumber;     // the travelled line (graph line), -1 none
  int32_t m_lineDirection;  // on it: 1 along, -1 against, 2 either
  uint8_t m_roadsOnly;      // the nearest-link search looks at road links only
  uint8_t m_arrival;        // the arrival form
  double m_arrivalPoint[2];  // longitude, latitude of the reached destination
  // (the frame's m_idleClose: close 10 s after the last input, in car mode)

  // --- What the screen found --------------------------------------------------------------
  int32_t m_foundLink;    // -1 none
  double m_firstEnd[2];   // the link's ends, longitude and latitude (the centre when no link)
  double m_secondEnd[2];
  CString m_description;  // the panel's text
  CString m_caption;      // the arrival form's caption

  CStdButton m_btnHome;
  CStdButton m_btnZoomIn;
  CStdButton m_btnZoomOut;
  CColorEdit m_panel;
  RECT m_captionBox;
  RECT m_panelRect;

 protected:
  void CreateControls() override;
  void LayoutControls() override;
  void DrawScreen(CDC* dc) override;
  void OnScreenDestroy() override;

 private:
  void FindLink();
  void HighlightLink();
  void TurnAlongLink(double dx, double dy);

  ScreenSymbol m_flag;
  ScreenSymbol m_start;
  ScreenSymbol m_finish;
  ScreenSymbol m_destination;
};
