// ScreenFrame: what every screen of the navigation window shares. A screen is a
// modal dialog on the empty template that makes its controls on its first
// WM_SIZE, lays them out on every WM_SIZE, paints through a canvas of its client
// size, ticks its own timer (the map preview, the idle close), answers the
// arrow keys, Enter and double taps, handles HOME, BACK, ZOOMIN and ZOOMOUT,
// closes by posting WM_CLOSE to itself and hands a chosen destination back to
// its opener in the navigation context copy it was given.
//
// A screen derives from ScreenFrame, sets its switches in its constructor
// (timer, arrow keys, Enter, idle close) and overrides the hooks it needs:
// CreateControls, LayoutControls, DrawScreen, OnScreenCommand and the few
// others below. What the frame keeps per screen class (the layout guard and the
// time of the last tap) is kept per class here too. User-interface thread only.
#pragma once

#include <cstdint>

#include "controls/std_button.h"
#include "foundation/address_line.h"
#include "foundation/canvas.h"
#include "platform/gdi/cdc.h"
#include "platform/ui/dialog.h"
#include "screens/frame/screen_ids.h"

class CEKrMapView;
class NavigationContext;

// A standard symbol of the interface file ("FLAG", "START"...) with its anchor:
// the pixel that is placed on the map position.
struct ScreenSymbol {
  CBitmap bitmap;
  int anchorX = 0;
  int anchorY = 0;
  // Nothing while the symbol is empty.
  void Draw(CDC* dc, CEKrMapView* view, double longitude, double latitude);
};

// Cuts the symbol of an element key out of the interface's bitmap; an unknown
// key is reported and leaves the symbol empty.
bool LoadSymbol(ScreenSymbol& symbol, const WCHAR* key);

class ScreenFrame : public CDialog {
 public:
  // How the arrow keys act: not at all, as the zoom buttons (up and down, the
  // single-purpose map screens) or panning the map (screens with a map mode).
  enum class ArrowKeys { None, Zoom, Pan };

  // A screen on the empty template; `parent` is the main window when its
  // command opens the screen, else null (the framework picks the owner).
  // A timer id of 0: the screen has no timer.
  explicit ScreenFrame(CWnd* parent, UINT timerId = 0, UINT timerPeriod = kScreenTimerPeriod);
  ~ScreenFrame() override;

  // The opener's run: `openScreen` (the main window's open screen) points at
  // this screen while it runs modally. Returns the navigate flag.
  bool RunModal(CDialog*& openScreen);

  // The end of the modal run (the framework calls it once): the timer stops,
  // the screen's own clean-up runs, the canvas goes and the context's owner
  // window is given back.
  BOOL DestroyWindow() override;

  // --- Members the opener and the screen share ------------------------------------
  int32_t m_state;         // 0 controls not made, 1 being made, 2 made; -1 waits for its data
  uint8_t m_focusPending;  // the first paint gives the keyboard focus
  DWORD m_lastInputTick;   // the idle close counts from here
  // The opener's context copy (a few screens get the live context); not owned.
  NavigationContext* m_pContext;
  ScreenFrame* m_pChildScreen;  // the screen this one runs modally, or null
  uint8_t m_navigate;           // 1: closed with a destination to navigate to
  uint8_t m_idleClose;          // 1: closes kIdleCloseTime after the last input
  Canvas* m_pCanvas;            // owned; made anew by every layout
  RECT m_clientRect;
  RECT m_mapViewport;
  RECT m_flashStrip;  // where the zoom limits are told
  int32_t m_panStep;  // pixels an arrow key pans the map
  int32_t m_tickCount;

 protected:
  // --- Hooks ---------------------------------------------------------------------------
  // Once, on the first WM_SIZE: the screen's controls, symbols and first state
  // (the frame starts the timer afterwards).
  virtual void CreateControls() {}
  // On every layout, after m_clientRect, m_panStep and the canvas are new.
  virtual void LayoutControls() {}
  // Draws the screen into the canvas; by default the screen's fill.
  virtual void DrawScreen(CDC* dc);
  // The part of the client area that the canvas is copied to.
  virtual RECT PaintArea() const { return m_clientRect; }
  // A button's command; true when the screen handled it (the frame then does
  // not). HOME and BACK close and the zoom buttons zoom unless the screen
  // handles them itself.
  virtual bool OnScreenCommand(UINT command) { return false; }
  // The screen's timer: the map preview's tick and the idle close.
  virtual void OnScreenTimer();
  // WM_KEYDOWN and WM_KEYUP; by default the arrow keys as m_arrowKeys says
  // and, with m_enterCloses, the release of Enter closes.
  virtual void OnScreenKeyDown(UINT key);
  virtual void OnScreenKeyUp(UINT key);
  // Whether the map is shown now (screens with modes answer for their mode):
  // panning, double taps and the tick's repaint need it.
  virtual bool IsMapShown() const { return true; }
  // The keyboard focus after a command, a key and the first paint.
  virtual void TakeFocus();
  // After ZOOMIN, ZOOMOUT or a zooming arrow key: a screen may put the
  // preview's centre back on its subject.
  virtual void OnZoomed() {}
  // The screen's own clean-up when its window goes (once).
  virtual void OnScreenDestroy() {}
  // The input panel's state that the list and search screens keep on their
  // second and third ticks: 0 hidden, 1 shown, -1 left alone.
  virtual int KeptInputPanelState() const { return -1; }

  // --- Switches the screen's constructor sets --------------------------------------------
  ArrowKeys m_arrowKeys = ArrowKeys::None;
  bool m_enterCloses = false;              // releasing Enter closes the screen
  bool m_layoutOnSettingChange = false;    // WM_WININICHANGE lays the screen out again
  UINT m_timerId;
  UINT m_timerPeriod;

  // --- Helpers -------------------------------------------------------------------------------
  CEKrMapView* MapView() const;
  void CloseScreen();  // posts WM_CLOSE to itself
  // Guarded layout (a layout that causes a nested WM_SIZE does nothing more).
  void Layout();
  // The canvas made anew at the size of m_clientRect (a layout that changes the
  // client area itself, as a scroll bar shown or hidden does).
  void RemakeCanvas();
  // A skinned button of the element key that sends `command` (style 9 push,
  // 10 toggle), at (0, 0) until the layout moves it.
  void MakeTextButton(CStdButton& button, const WCHAR* key, uint16_t command, uint32_t style = kBtnStyleOrdinary,
                      int toggleState = 0);
  void MakeImageButton(CStdButton& button, const WCHAR* key, uint16_t command, uint32_t style = kBtnStyleOrdinary,
                       int toggleState = 0);
  // The destination screens' buttons for how they were opened: a search-centre
  // chooser offers POI_LIST and CANCEL and starts with TOADDR (when it has one)
  // disabled, any other opener NAVIGATE and HOME. The pair not offered is
  // hidden for good.
  static void OfferChooserButtons(bool chooser, CStdButton& navigate, CStdButton& home, CStdButton& poiList,
                                  CStdButton& cancel, CStdButton* toAddressBook);
  // Moves a button to the bottom right corner of the client area.
  void PlaceBottomRight(CStdButton& button);
  // The map preview in `viewport`, browse mode, turned by `rotation` degrees.
  void ApplyMapViewport(const RECT& viewport, double rotation);
  // The map view's picture of the viewport, with the car symbol and scale bar.
  void DrawMapPreview(CDC* dc);
  // Measures a word-wrapped text box: rect.bottom becomes top + text height + 4.
  void MeasureTextBox(const WCHAR* text, RECT& rect, UINT format, int fontKind);
  // Refuses a command: the text in `box` (beep, held `hold` ms, then repainted).
  void FlashRefusal(const RECT& box, const WCHAR* text, DWORD hold = kFlashHold);
  // The zoom buttons on the map preview (limits told in the flash strip).
  void ZoomIn();
  void ZoomOut();
  // Runs `child` modally as this screen's child, on this screen's context copy
  // unless the child was given another. While a child with a map of its own
  // runs (`stopTimer`), this screen's timer stops. A child that chose a
  // destination to navigate to closes this screen too, and the input panel is
  // put back as it was. Returns the child's navigate flag.
  bool RunChildScreen(ScreenFrame& child, bool stopTimer);
  // The viewport's centre moved by (dx, dy) pixels becomes the map's centre
  // (a point off the viewport leaves it).
  void PanMap(int dx, int dy);
  // The two modes of the list screens (book, history): the map viewport under
  // the title strip (the flash strip), as high as the list in list mode and
  // down to one unit above the bottom in map mode, north up; the list or the
  // zoom buttons shown; LIST or SHOW framed.
  void LayOutListOrMap(CWnd& list, bool listMode, CStdButton& zoomIn, CStdButton& zoomOut, CStdButton& listButton,
                       CStdButton& showButton);
  // Their picture: their fill, the map, HAND at the pending destination when
  // `showHand`, the title in the title strip (an address too long for it
  // giving way as its `line` says, its city kept), FLAG at the pending start.
  void DrawListScreen(CDC* dc, const CString& title, bool showHand, ScreenSymbol& hand, ScreenSymbol& flag,
                      const AddressLine& line = {});
  // NAVIGATE: when the context's pending destination lies on the road network,
  // sets the navigate flag and closes (true); else false, and the screen shows
  // the destination's details instead.
  bool CloseWithDestination();

  // Message handling of the frame.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnPaint() override;
  void OnTimer(UINT_PTR id) override;

 private:
  // What the frame keeps per screen class, not per screen.
  struct ClassState {
    bool layingOut = false;
    DWORD lastTap = 0;
  };
  ClassState& Statics() const;
  bool OnFrameCommand(UINT command);
  void OnTap(LPARAM lParam);
  void ReleaseScreenCanvas();

  CWnd* m_previousContextOwner = nullptr;  // given back when the window goes
  bool m_ownsContextOwner = false;
  bool m_cleanedUp = false;
  bool m_layoutSkipped = false;  // a WM_SIZE came while a child screen ran
};
