// PoiCenterPanel: the panel of the points-of-interest screen on which the user
// chooses how the search centre is found (the current position or one of the
// destination screens) and the search radius. It opens no screen itself: a
// centre button records its centre mode and posts the notify message to the
// parent, which runs the matching screen and then says which button to mark
// (saved centre mode := centre mode when accepted, else the reverse, then
// UpdateMarks).
#pragma once

#include <cstdint>

#include "controls/std_button.h"
#include "platform/ui/controls.h"
#include "platform/ui/window.h"

class NavigationContext;

// Centre modes and the commands of their buttons.
enum PoiCentreMode : int32_t {
  kCentreCurrentLocation = 1,
  kCentreCityStreet,
  kCentreZipStreet,
  kCentreStreetCity,
  kCentreStreetZip,
  kCentreIntersection,
  kCentreAddressBook,
};
constexpr int kCentreButtonCount = 7;
constexpr UINT kCmdCurrentLocation = 1927;  // 1927..1933 in the order of the modes
constexpr UINT kCtlRadiusList = 1804;
constexpr UINT kCtlPanelDescription = 444;

class PoiCenterPanel : public CWnd {
 public:
  PoiCenterPanel();
  ~PoiCenterPanel() override;

  // Creates the panel (its controls come on the first WM_SIZE); centre mode and
  // saved centre mode 1. m_pContext must be set first.
  BOOL Create(CWnd* parent, const RECT& rect, UINT id, UINT notifyMessage, COLORREF background);
  // The radius chosen, in map dots; 0 means no limit.
  int32_t GetRadiusDots();
  // Marks the button of the centre mode and unmarks the others.
  void UpdateMarks();

  NavigationContext* m_pContext = nullptr;
  int32_t m_state = 0;  // 0 none, 1 creating, 2 created
  UINT m_notifyMessage = 0;
  COLORREF m_background = 0;
  int32_t m_centreMode = kCentreCurrentLocation;
  int32_t m_savedCentreMode = kCentreCurrentLocation;
  CStdButton m_buttons[kCentreButtonCount];
  CComboBox m_radiusList;
  CEdit m_description;

 protected:
  void OnSize(UINT type, int cx, int cy) override;
  void OnPaint() override;
  BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override;

 private:
  void CreateControls();
  void Layout();
  bool m_layingOut = false;
};
