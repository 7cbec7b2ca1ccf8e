// The search centre and radius panel: its seven centre buttons, the radius
// list in kilometres or miles, the description, layout and painting.
#include "screens/poi/poi_center_panel.h"

#include "foundation/drawing_helpers.h"
#include "foundation/interface/interface_data.h"
#include "foundation/interface/interface_fonts.h"
#include "foundation/std_messages.h"
#include "map/ekr_map.h"
#include "map/map_view.h"
#include "navigation/context/navigation_context.h"
#include "platform/ui/window_dc.h"
#include "screens/poi/poi_distance.h"

namespace {

// This colour is used for both captions that OnPaint draws.
constexpr COLORREF kPanelText = 0xFF4000;  // RGB(0, 64, 255)

// Element keys of the centre buttons, in the order of the centre modes.
constexpr const WCHAR* kCentreKeys[kCentreButtonCount] = {u"CURRENT_LOCATION", u"CITY_STREET",     u"ZIP_CODE_STREET",
                                                           u"STREET_CITY",      u"STREET_ZIP_CODE", u"INTERSECTION",
                                                           u"ADDRESS_BOOK"};

// A null context gives a null view. UsesMiles then reports kilometres, and RadiusToDots reports no
// scale (0).
CEKrMapView* ViewOf(const NavigationContext* context) { return context ? context->m_pMapView : nullptr; }

}  // namespace

PoiCenterPanel::PoiCenterPanel() = default;
PoiCenterPanel::~PoiCenterPanel() = default;

BOOL PoiCenterPanel::Create(CWnd* parent, const RECT& rect, UINT id, UINT notifyMessage, COLORREF background) {
  // m_state 0 makes the first WM_SIZE build the controls, and both centre modes return to the
  // current location.
  m_state = 0;
  m_centreMode = m_savedCentreMode = kCentreCurrentLocation;
  m_notifyMessage = notifyMessage;
  m_background = background;
  return CWnd::Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, rect, parent, id);
}

void PoiCenterPanel::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  // The controls are created once, on the first size, with m_state set to 1 while that runs.
  // Layout does nothing until m_state reaches 2.
  if (m_state == 0) {
    m_state = 1;
    CreateControls();
    m_state = 2;
  }
  Layout();
}

void PoiCenterPanel::CreateControls() {
  // Button i sends command kCmdCurrentLocation + i, and OnCmdMsg maps it back to mode i + 1. For
  // example, button 3 sends 1930, which becomes kCentreStreetCity.
  for (int i = 0; i < kCentreButtonCount; ++i)
    m_buttons[i].CreateTxtBtn(this, 0, 0, static_cast<uint16_t>(kCmdCurrentLocation + i), kCentreKeys[i], 0,
                              kBtnStyleOrdinary, 0, 0);
  m_radiusList.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, RECT{0, 0, 128, 128}, this,
                      kCtlRadiusList);
  SetApplicationFont(m_radiusList.m_hWnd);
  const bool miles = quen::poi::UsesMiles(ViewOf(m_pContext));
  for (int i = 0; i < quen::poi::kRadiusCount; ++i) {
    CString text;
    if (i == 0) {
      text = GetStdMsgParms(u"IDS_POILOCATION_17");
    } else {
      // Entry i shows the value at index i of the table for the view's unit. For example, entry 2
      // reads "80 km" or "50 mi".
      text.Format(miles ? u"%d mi" : u"%d km", miles ? quen::poi::kRadiusMiles[i] : quen::poi::kRadiusKilometres[i]);
    }
    m_radiusList.AddString(text);
  }
  // kRadiusAtStart selects entry 2. Since the mode is 1 here, UpdateMarks marks the
  // current-location button.
  m_radiusList.SetCurSel(quen::poi::kRadiusAtStart);
  UpdateMarks();
  m_description.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_READONLY | ES_AUTOVSCROLL | ES_MULTILINE,
                       RECT{0, 0, 128, 128}, this, kCtlPanelDescription);
  SetApplicationFont(m_description.m_hWnd);
  m_description.SetWindowText(GetStdMsgParms(u"IDS_POILOCATION_16"));
}

void PoiCenterPanel::Layout() {
  // m_layingOut blocks a nested call while the children are moved or enabled.
  if (m_state != 2 || m_layingOut) return;
  m_layingOut = true;
  RECT client{};
  GetClientRect(&client);
  const int W = client.right, H = client.bottom, u = GetSizeUnit();
  const int w = m_buttons[0].m_nWidth;
  // Each column is centred in its half. With W = 240 and w = 80, left is 20 and right is 140,
  // leaving a 20-pixel margin in both halves.
  const int left = (W - 2 * w) / 4, right = (3 * W - 2 * w) / 4;
  // Row 0 holds only the current-location button, on the right, because its left half carries the
  // caption that OnPaint draws. Rows 1..3 hold pairs of buttons.
  const int places[kCentreButtonCount][2] = {{right, 0},     {left, u},      {right, u},    {left, 2 * u},
                                             {right, 2 * u}, {left, 3 * u},  {right, 3 * u}};
  for (int i = 0; i < kCentreButtonCount; ++i) m_buttons[i].MoveTo(places[i][0], places[i][1]);
  // The combo box's height includes its dropped-down list. The list sits in the right half of row
  // 4, beside the radius caption.
  m_radiusList.MoveWindow(W / 2, 4 * u, W - W / 2, W / 2);
  // The description fills the space from row 5 to the bottom, with its height held at 0 on a short
  // panel.
  m_description.MoveWindow(0, 5 * u, W, H - 5 * u > 0 ? H - 5 * u : 0);
  // Choosers the map cannot serve.
  const CEKrMap* map = m_pContext ? m_pContext->m_pMapData : nullptr;
  // Buttons are indexed by mode - 1. The zip-code choosers need zip codes, and the city and
  // intersection choosers need cities. Current location and the address book are always enabled.
  const bool zips = map && map->m_zipCount > 0, cities = map && map->m_cityCount > 0;
  auto enable = [](CStdButton& button, bool on) {
    if (button.m_bEnabled != on) button.SetEnabled(on);
  };
  enable(m_buttons[kCentreZipStreet - 1], zips);
  enable(m_buttons[kCentreStreetZip - 1], zips);
  enable(m_buttons[kCentreCityStreet - 1], cities);
  enable(m_buttons[kCentreStreetCity - 1], cities);
  enable(m_buttons[kCentreIntersection - 1], cities);
  m_layingOut = false;
}

void PoiCenterPanel::OnPaint() {
  CPaintDC dc(this);
  RECT client{};
  GetClientRect(&client);
  // The whole client area is filled, then the two captions are drawn transparently into the left
  // halves of rows 0 and 4. The earlier background mode is restored afterwards.
  dc.FillSolidRect(&client, m_background);
  const int W = client.right, u = GetSizeUnit();
  const int mode = dc.SetBkMode(TRANSPARENT);
  RECT around{0, 0, W / 2, u};
  DrawTextBox(GetStdMsgParms(u"IDS_POILOCATION_15"), &around, DT_CENTER | DT_WORDBREAK, &dc, false, m_background,
              kPanelText, m_background, kApplicationFontKind);
  RECT radius{0, 4 * u, W / 2, 5 * u};
  DrawTextBox(GetStdMsgParms(u"IDS_POILOCATION_10"), &radius, DT_CENTER | DT_WORDBREAK, &dc, false, m_background,
              kPanelText, m_background, kApplicationFontKind);
  dc.SetBkMode(mode);
}

BOOL PoiCenterPanel::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) {
  // Only plain command notices from the seven buttons change the mode. The marks stay as they are
  // until the parent calls UpdateMarks. The notice is posted, so the parent handles it after this
  // returns, and the command still reaches CWnd.
  if (!extra && code == 0 && id >= kCmdCurrentLocation && id < kCmdCurrentLocation + kCentreButtonCount) {
    m_centreMode = static_cast<int32_t>(id - kCmdCurrentLocation + 1);
    if (CWnd* parent = GetParent()) parent->PostMessage(m_notifyMessage, 0, 0);
  }
  return CWnd::OnCmdMsg(id, code, extra, handlerInfo);
}

int32_t PoiCenterPanel::GetRadiusDots() {
  // A missing window, the no-limit entry 0 and CB_ERR (-1) all give 0. Otherwise the same table as
  // the entry's text is read. For example, index 3 in kilometres is 40 km.
  const int index = m_radiusList.m_hWnd ? m_radiusList.GetCurSel() : -1;
  if (index <= 0 || index >= quen::poi::kRadiusCount) return 0;
  CEKrMapView* view = ViewOf(m_pContext);
  const bool miles = quen::poi::UsesMiles(view);
  return quen::poi::RadiusToDots(miles ? quen::poi::kRadiusMiles[index] : quen::poi::kRadiusKilometres[index], miles,
                                 view);
}

void PoiCenterPanel::UpdateMarks() {
  for (int i = 0; i < kCentreButtonCount; ++i) {
    // Button i is marked when the mode is i + 1. Uncreated buttons and unchanged frames are
    // skipped.
    const bool marked = i + 1 == m_centreMode;
    if (m_buttons[i].m_hWnd && m_buttons[i].m_bFocusFrame != marked) m_buttons[i].SetFocusFrame(marked);
  }
}
