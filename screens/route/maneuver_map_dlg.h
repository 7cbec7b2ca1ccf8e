// ManeuverMapDlg: one manoeuvre of the route on the map. The map is centred on
// the point where it happens, turned so that the road it leads onto runs
// straight down, and zoomed close; a pointer with an arrow head leads from the
// manoeuvre's pictogram to the point, and the manoeuvre's row of the
// manoeuvre list stands in a band at the bottom. It changes nothing but the
// map view's centre, scale and rotation, which the opener gives back.
//
// The opener constructs it, sets m_pContext, hands it the manoeuvre with
// SetManeuver (until then the screen makes nothing), sets m_idleClose in car
// mode, runs it modally and reads nothing back.
#pragma once

#include <cstdint>

#include "controls/std_button.h"
#include "foundation/canvas.h"
#include "screens/frame/screen_frame.h"

class ManeuverMapDlg : public ScreenFrame {
 public:
  explicit ManeuverMapDlg(CWnd* parent = nullptr);
  ~ManeuverMapDlg() override;

  // The manoeuvre: `rows` holds the list's rendering of its rows (list window
  // coordinates), `row` the manoeuvre's row in it, the manoeuvre's point and a
  // second point on the road after it (longitude, latitude each), and the part
  // of the row that holds the pictogram. The row is copied at once.
  void SetManeuver(CDC* rows, const RECT& row, double longitude, double latitude, double nextLongitude,
                   double nextLatitude, int pictogramX, int pictogramY, int pictogramHeight, int pictogramWidth);

  // --- The manoeuvre ------------------------------------------------------------------------
  double m_point[2];      // where it happens: the map's centre
  double m_nextPoint[2];  // gives the direction
  int32_t m_rowWidth;
  int32_t m_rowHeight;
  Canvas m_rowSnapshot;   // the row as the list drew it; no DC until SetManeuver
  RECT m_pictogram;       // its part of the snapshot
  RECT m_rowPlace;        // where the snapshot is drawn
  RECT m_bottomBand;      // the snapshot and BACK

  CStdButton m_btnBack;
  CStdButton m_btnZoomIn;
  CStdButton m_btnZoomOut;

 protected:
  void CreateControls() override;
  void LayoutControls() override;
  void DrawScreen(CDC* dc) override;
  void OnScreenDestroy() override;
  void OnZoomed() override;

 private:
  void DrawPointer(CDC* dc, POINT at);
  void ReleaseSnapshot();

  ScreenSymbol m_flag;
};
