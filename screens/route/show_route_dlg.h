// ShowRouteDlg: the current route at a glance. The map is turned so that the
// line from the start to the destination runs across the screen, left to
// right, and zoomed so that both fit; below it a box names the destination and
// a box gives the route's distance, travel time and, while driving, the
// expected arrival. Without a route it only says so. It changes nothing but
// the map view's centre, scale and rotation, which the opener gives back.
//
// The opener sets m_pContext and, in car mode, the remaining length and time
// of the guidance (-1.0 each: summed from the route's lines), runs it modally
// and reads nothing back.
#pragma once

#include <cstdint>

#include "controls/std_button.h"
#include "screens/frame/screen_frame.h"

class ShowRouteDlg : public ScreenFrame {
 public:
  explicit ShowRouteDlg(CWnd* parent = nullptr);

  // --- Set by the opener -----------------------------------------------------------
  double m_remainingLength;  // length units; -1.0 none
  double m_remainingTime;    // the graph's time units (tenths already divided); -1.0 none

  // --- What the screen made of the route (on its first layout) --------------------
  CString m_destinationText;
  CString m_totalsText;
  double m_startPoint[2];        // longitude, latitude
  double m_destinationPoint[2];
  double m_midpoint[2];          // the map's centre
  uint32_t m_fitScale;           // the scale at which start and destination fit

  CStdButton m_btnHome;
  CStdButton m_btnZoomIn;
  CStdButton m_btnZoomOut;
  RECT m_destinationBox;
  RECT m_totalsBox;

 protected:
  void CreateControls() override;
  void LayoutControls() override;
  void DrawScreen(CDC* dc) override;
  bool IsMapShown() const override { return HasRoute(); }
  void OnZoomed() override;

 private:
  bool HasRoute() const;
  void ComputeTotals();
  void FitRoute();
  void FitWholeRoute(const RECT& viewport);

  bool m_wholeRouteFitted = false;  // once, on the first layout: this screen's viewport

  ScreenSymbol m_flag;
  ScreenSymbol m_start;
  ScreenSymbol m_finish;
};
