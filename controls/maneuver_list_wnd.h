// CManeuverListWnd: the scrolling list of the current route's manoeuvres that
// the main window shows over its map. Row r (0 the top) shows entry n - 1 - r
// of the main window's manoeuvre list, so the route reads from the bottom (the
// start) upwards, each row as pictogram, distance and street boxes. The driven
// entry is white, the entries already passed green, those ahead yellow; the
// selection follows the driven entry unless the user touched the list within
// the last 2 seconds. HOME (command 1833) hides the list and sends the
// notification (0, 0); SHOW (1803) or a double tap posts it with (1, 1) after
// the selected manoeuvre's two points and rectangles have been filled in.
//
// The list reads the main window's manoeuvre list while it paints, under the
// route lock. User-interface thread only.
#pragma once

#include <cstdint>

#include "controls/list_rows.h"
#include "controls/std_button.h"
#include "foundation/canvas.h"
#include "platform/ui/window.h"

class NavigationContext;
struct ManeuverList;

constexpr uint16_t kManeuverListHome = 1833;
constexpr uint16_t kManeuverListShow = 1803;
// Within this time of the user's last touch the selection stays where the user put it.
constexpr uint32_t kManeuverListHold = 2000;
// A "not found" coordinate of the points handed to the main window.
constexpr double kManeuverPointNone = 1e10;
// The list's fill, behind its rows and in its canvas.
constexpr COLORREF kManeuverListBackground = 0xC00000;

class CManeuverListWnd : public CWnd {
 public:
  CManeuverListWnd() = default;
  ~CManeuverListWnd() override;

  // Creates the list hidden, with its canvas and its two buttons in the bottom
  // band. The owner sets m_pNavContext and m_pManeuverList first.
  BOOL Create(CWnd* parent, const RECT& rect, UINT id, int notifyMessage);
  // Moves the list (its canvas keeps its size) and lays its rows and buttons out again.
  void Reposition(const RECT& rect);
  // The selection back to the start (the bottom row); with `forgetDriven` the
  // driven entry too (a new route).
  void ResetSelection(bool forgetDriven);
  // The guidance tick's driven entry (it only advances).
  void SetCurrentManeuver(int entry);
  void UpdateView();
  bool NormalizeSelection();
  bool MoveUp();
  bool MoveDown();
  void PageUp();
  void PageDown();
  void ScrollSelectionIntoView();
  // The two points of the selected row's manoeuvre for the main window's map;
  // posts the notification (1, 1) when they were found.
  void ShowSelectedOnMap();
  // Draws the rows into the canvas and copies it to `dc`.
  void DrawList(CDC* dc);

  // --- Fields ------------------------------------------------------------------------------
  int32_t m_nNotifyMsg = 0;
  int32_t m_nIconSize = 32;
  int32_t m_nDistanceWidth = 45;
  int32_t m_nRowHeight = 34;
  int32_t m_nRows = 1;
  int32_t m_nListHeight = 0;
  int32_t m_nListWidth = 0;
  int32_t m_nCursorRow = -1;
  int32_t m_nCurrent = -1;
  int32_t m_nTop = -1;
  RECT m_rcClient{0, 0, 0, 0};
  int32_t m_nKeyRepeat = 0;
  CStdButton m_btnHome;
  CStdButton m_btnShow;
  Canvas* m_pCanvas = nullptr;
  uint32_t m_dwLastInput = 0;
  bool m_bMetric = true;
  NavigationContext* m_pNavContext = nullptr;
  ManeuverList* m_pManeuverList = nullptr;
  int32_t m_nDrivenEntry = -1;
  double m_dPointALon = kManeuverPointNone;
  double m_dPointALat = kManeuverPointNone;
  double m_dPointBLon = kManeuverPointNone;
  double m_dPointBLat = kManeuverPointNone;
  RECT m_rcSelectedRow{0, 0, 0, 0};
  RECT m_rcPictogram{0, 0, 0, 0};

 protected:
  BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnPaint() override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnVScroll(UINT code, UINT pos, CScrollBar* scrollBar) override;

 private:
  // Entries of the manoeuvre list; 0 without a list.
  int32_t Entries() const;
  quen::controls::ListRows Rows();
  void LayOut();
  void PlaceButtons();
  void TapRow(CPoint point);
  void Touched();
};
