// The points-of-interest screen: its controls, the layout of its four modes,
// painting (the map with the results' icons, the selected name), the list's
// and the search field's messages and the double tap on an icon.
#include "screens/poi/poi_dlg.h"

#include <cstdlib>

#include "foundation/drawing_helpers.h"
#include "foundation/interface/interface_data.h"
#include "foundation/interface/interface_fonts.h"
#include "foundation/std_messages.h"
#include "foundation/work_area.h"
#include "map/map_view.h"
#include "navigation/context/navigation_context.h"
#include "platform/sync/sync.h"
#include "platform/ui/window_dc.h"
#include "screens/poi/poi_distance.h"

namespace {
constexpr COLORREF kPoiFill = 0xC8FFC8;    // RGB(200, 255, 200)
constexpr COLORREF kNameBoxFill = 0xFFFFFF;
constexpr COLORREF kSelectedFrame = 0x0000FF;  // red
constexpr int kIconSide = 16;
// Icons closer than this to one already drawn (beyond the icon's size) are left out.
constexpr int kIconSpacing = 8;

// By the control's own style: while the screen itself is not shown yet (its
// first layout), every control counts as hidden, and one made visible would
// stay so over the others.
void Show(CWnd& window, bool shown) {
  // Compares against the WS_VISIBLE bit and calls ShowWindow only when the state differs; a
  // control whose window was never made, as when there is no database, is skipped.
  if (window.m_hWnd && ((window.GetStyle() & WS_VISIBLE) != 0) != shown) window.ShowWindow(shown ? SW_SHOW : SW_HIDE);
}
// Same guard as Show: buttons without a window are skipped, and the setter runs only when the flag
// differs, so each layout touches only the buttons whose state changes.
void Enable(CStdButton& button, bool enabled) {
  if (button.m_hWnd && button.m_bEnabled != enabled) button.SetEnabled(enabled);
}
void Mark(CStdButton& button, bool marked) {
  if (button.m_hWnd && button.m_bFocusFrame != marked) button.SetFocusFrame(marked);
}
}  // namespace

// Starts in tree mode with no selection (-1) and an empty icon table; m_withDatabase stays false
// until CreateControls decides it.
PoiDlg::PoiDlg(CWnd* parent)
    : ScreenFrame(parent, kPoiTimer),
      m_pPoiDatabase(nullptr),
      m_mode(kTreeMode),
      m_nameBox{0, 0, 0, 0},
      m_resultNames(nullptr),
      m_resultValues(nullptr),
      m_resultCount(0),
      m_icons{},
      m_iconCount(0),
      m_iconWidth(0),
      m_iconHeight(0),
      m_typing(false),
      m_lastItem(nullptr),
      m_lastRadius(0),
      m_lastCentreX(0),
      m_lastCentreY(0),
      m_selection(-1),
      m_centreX(0),
      m_centreY(0),
      m_listInputPanel(0),
      m_lastRelease(0),
      m_withDatabase(false) {
  m_arrowKeys = ArrowKeys::Pan;
  // A settings change lays the screen out again; RunSearch and ChangeMode rely on this when they
  // show or hide the input panel instead of calling Layout.
  m_layoutOnSettingChange = true;
}

PoiDlg::~PoiDlg() {
  // Never shown, or shown and gone: the nodes are freed once either way.
  FreePoiTreeNodes(m_categories);
}

// ---- Creation ---------------------------------------------------------------------------------

void PoiDlg::CreateControls() {
  MakeTextButton(m_btnHome, u"HOME", kCmdHome);
  // Decided once, here; HasDatabase returns this flag, so layout, painting, messages, commands and
  // teardown all branch on it.
  m_withDatabase = m_pPoiDatabase && m_pPoiDatabase->IsOpen();
  if (!m_withDatabase) {
    m_timerId = 0;  // HOME and the message only
    return;
  }
  MakeTextButton(m_btnPoiType, u"POI_TYPE", kCmdPoiType);
  MakeTextButton(m_btnSettings, u"SETTINGS_SHORT", kCmdPoiSettings);
  MakeTextButton(m_btnPoiList, u"POI_LIST", kCmdPoiList);
  MakeTextButton(m_btnShow, u"SHOW", kCmdShow);
  MakeTextButton(m_btnNavigate, u"NAVIGATE", kCmdNavigate);
  MakeImageButton(m_btnSearch, u"SEARCH", kCmdSearch);
  MakeImageButton(m_btnItem, u"ITEM", kCmdItem);
  MakeImageButton(m_btnSort, u"POI", kCmdPoiSort, kBtnStyleToggle);
  MakeImageButton(m_btnMapCursor, u"MAPCUR", kCmdOpenMapCursor);
  MakeImageButton(m_btnToAddr, u"TOADDR", kCmdToAddressBook);
  MakeImageButton(m_btnZoomIn, u"ZOOMIN", kCmdZoomIn);
  MakeImageButton(m_btnZoomOut, u"ZOOMOUT", kCmdZoomOut);

  m_tree.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT |
                    TVS_DISABLEDRAGDROP | TVS_SHOWSELALWAYS,
                RECT{0, 0, 128, 128}, this, kCtlPoiTree);
  SetApplicationFont(m_tree.m_hWnd);
  LoadSymbol(m_poiSymbol, u"POI");
  {
    CClientDC dc(this);
    // Fills the tree with category images of kIconSide pixels and builds the node chain in
    // m_categories that FindSelectedCategory walks and FreePoiTreeNodes releases; the client DC
    // lives only for this call.
    m_pPoiDatabase->FillCategoryTree(&m_tree, &m_images, kIconSide, kIconSide, &m_poiSymbol.bitmap, &dc,
                                     m_categories);
  }

  m_panel.m_pContext = m_pContext;
  // The panel gets the context before it is made; its kMsgPoiCentre reaches ChooseCentre through
  // WindowProc.
  m_panel.Create(this, RECT{0, 0, 128, 128}, kCtlPoiTree, kMsgPoiCentre, kPoiFill);

  CEKrMapView* view = MapView();
  const quen::poi::DistanceUnit unit = quen::poi::ListDistanceUnit(view);
  m_list.m_pPoiDatabase = m_pPoiDatabase;
  m_list.m_nRefX = m_list.m_nRefY = 0;
  // The distance column shows dots times perDot with the unit's text; the reference point stays
  // 0,0 until SearchCategory sets it to the search centre.
  m_list.m_dDistanceFactor = unit.perDot;
  m_list.m_strDistanceUnit = unit.text;
  // Changes in the list arrive as kMsgPoiResults and go to OnListChange, as kMsgSearchEdit from
  // the edit goes to OnSearchChange.
  m_list.Create(this, RECT{0, 0, 128, 128}, kCtlPoiResults, kMsgPoiResults, kNameListStrings);
  m_list.m_bDistanceColumn = true;

  m_search.Create(this, kMsgSearchEdit, kCtlSearchEdit, true);
  LoadSymbol(m_flag, u"FLAG");
  LoadSymbol(m_centreSymbol, u"CENTER");

  // The search centre starts at the pending start in map dots; without map data it stays at 0,0.
  if (m_pContext && m_pContext->m_pMapData) {
    DWORD x = 0, y = 0;
    m_pContext->m_pMapData->DegToDot(m_pContext->m_pendingStart.longitude, m_pContext->m_pendingStart.latitude, x, y);
    m_centreX = static_cast<int32_t>(x);
    m_centreY = static_cast<int32_t>(y);
  }
}

// ---- Layout -----------------------------------------------------------------------------------

void PoiDlg::LayoutControls() {
  // HOME is placed in every case; every other control exists only with a database.
  PlaceBottomRight(m_btnHome);
  if (!HasDatabase()) return;
  const int u = GetSizeUnit();
  const int W = m_clientRect.right, H = m_clientRect.bottom;
  // One row of height u under the top buttons; with u=40 and W=480 it spans (40,40)-(440,80).
  m_nameBox = RECT{u, u, W - u, 2 * u};
  m_flashStrip = m_nameBox;
  const bool panelUp = IsInputPanelVisible();
  // Centres a button between u and W: with u=40, W=480 and a width of 100 it goes to x=210.
  auto middle = [&](const CStdButton& b) { return (u + W - b.m_nWidth) / 2; };
  m_btnPoiType.MoveTo(u, 0);
  m_btnPoiList.MoveTo(middle(m_btnPoiList), 0);
  m_btnSettings.MoveTo(W - m_btnSettings.m_nWidth, 0);
  m_btnShow.MoveTo(u, H - m_btnShow.m_nHeight);
  m_btnNavigate.MoveTo(middle(m_btnNavigate), H - m_btnNavigate.m_nHeight);
  m_btnSearch.MoveTo(W - m_btnSearch.m_nWidth, H - 2 * u);
  m_btnItem.MoveTo(0, 0);
  m_btnSort.MoveTo(0, u);
  m_btnMapCursor.MoveTo(W - u, u);
  m_btnToAddr.MoveTo(0, H - u);
  m_btnZoomIn.MoveTo(0, 2 * u);
  m_btnZoomOut.MoveTo(0, H - 2 * u);
  m_tree.MoveWindow(0, u, W, H - 2 * u);
  m_panel.MoveWindow(0, u, W, H - 2 * u);
  // With the input panel up the list stops at H-2u, leaving the row where the search edit and its
  // button sit.
  m_list.Reposition(RECT{0, 2 * u, W, panelUp ? H - 2 * u : H - u});
  m_search.MoveWindow(0, H - 2 * u, W - m_btnSearch.m_nWidth, u);

  RECT listRect{};
  m_list.GetWindowRect(&listRect);
  const bool listHigh = m_mode == kTreeMode || m_mode == kListMode;
  // Tree and list modes take the list's height; panel and map modes use H-3u, e.g. H=640, u=40
  // gives a viewport from y=80 to 600.
  const LONG height = listHigh ? listRect.bottom - listRect.top : H - 3 * u;
  ApplyMapViewport(RECT{0, 2 * u, W, 2 * u + height}, 0.0);
  // The north arrow's centre sits at one and a half units, 60 pixels for u=40.
  if (CEKrMapView* view = MapView()) view->m_northArrow.centreX = 3 * u / 2;

  const bool tree = m_mode == kTreeMode, list = m_mode == kListMode, panel = m_mode == kPanelMode,
             map = m_mode == kMapMode;
  Show(m_tree, tree);
  Show(m_list, list);
  Show(m_panel, panel);
  Show(m_search, list && panelUp);
  Show(m_btnSearch, list && panelUp);
  Show(m_btnZoomIn, map);
  Show(m_btnZoomOut, map);
  Show(m_btnMapCursor, list || map);
  Show(m_btnSort, list || map);
  // The sort toggle shows in list and map modes but can be pressed only in list mode.
  Enable(m_btnSort, list);
  for (CStdButton* b : {&m_btnItem, &m_btnToAddr, &m_btnShow, &m_btnNavigate}) Enable(*b, list || map);
  Mark(m_btnPoiType, tree);
  Mark(m_btnPoiList, list);
  Mark(m_btnSettings, panel);
  Mark(m_btnShow, map);
  Mark(m_btnSearch, list && m_list.m_bFiltered);
  // Unless the list is following typed text, the edit is emptied at each layout.
  if (!m_typing) ClearSearchQuietly();
  TakeFocus();
}

void PoiDlg::TakeFocus() {
  if (!m_hWnd) return;
  CWnd* target = this;
  if (HasDatabase()) {
    // The edit takes the focus while the input panel is up and the edit is shown; otherwise the
    // mode's control does, and map mode or a screen without database keeps it on the screen
    // itself.
    if (IsInputPanelVisible() && m_search.m_hWnd && m_search.IsWindowVisible()) {
      target = &m_search;
    } else if (m_mode == kTreeMode) {
      target = &m_tree;
    } else if (m_mode == kListMode) {
      target = &m_list;
    } else if (m_mode == kPanelMode) {
      target = &m_panel;
    }
  }
  if (target->m_hWnd && CWnd::GetFocus() != target) target->SetFocus();
}

void PoiDlg::ClearSearchQuietly() {
  // Nothing to do when the edit has no window or is already empty.
  if (!m_search.m_hWnd || m_search.GetWindowTextLength() == 0) return;
  m_search.SetTextQuietly(CString());
}

// ---- Painting ---------------------------------------------------------------------------------

void PoiDlg::DrawScreen(CDC* dc) {
  // The hit table is rebuilt on each paint, so OnTapUp only ever tests icons of the latest map
  // drawing.
  m_iconCount = 0;
  if (!HasDatabase()) {
    dc->FillSolidRect(&m_clientRect, kScreenFill);
    RECT box = m_clientRect;
    DrawTextBox(GetStdMsgParms(u"IDS_POILOCATION_13"), &box, DT_CENTER | DT_WORDBREAK, dc, true, 0, 0, 0,
                kApplicationFontKind);
    // The first call's box gives the wrapped text's height; the second draws it centred, e.g.
    // client height 640 and text 80 gives a top of 280.
    const LONG height = box.bottom - box.top;
    box.top = (m_clientRect.bottom - height) / 2;
    box.bottom = box.top + height;
    box.left = m_clientRect.left;
    box.right = m_clientRect.right;
    DrawTextBox(GetStdMsgParms(u"IDS_POILOCATION_13"), &box, DT_CENTER | DT_WORDBREAK, dc, false, kScreenFill,
                kScreenTextYellow, kScreenFill, kApplicationFontKind);
    return;
  }
  dc->FillSolidRect(&m_clientRect, kPoiFill);
  // The map appears only in map mode with a selection; the centre mark needs a successful
  // DotToDeg, and the flag at the pending start is drawn last, above the icons.
  if (m_mode == kMapMode && m_selection != -1 && m_pContext) {
    DrawMapPreview(dc);
    CEKrMapView* view = MapView();
    double lon = 0.0, lat = 0.0;
    if (m_pContext->m_pMapData && m_pContext->m_pMapData->DotToDeg(m_centreX, m_centreY, lon, lat))
      m_centreSymbol.Draw(dc, view, lon, lat);
    DrawResultIcons(dc);
    m_flag.Draw(dc, view, m_pContext->m_pendingStart.longitude, m_pContext->m_pendingStart.latitude);
  }
  if (m_mode == kListMode || m_mode == kMapMode) DrawSelectedName(dc);
}

CBitmap* PoiDlg::SelectedCategoryIcon() const {
  PoiTreeNode *top = nullptr, *child = nullptr;
  if (!FindSelectedCategory(top, child)) return nullptr;
  // A sub-category's own bitmap wins; otherwise the category's. Null when the tree has no selected
  // item.
  if (child && child->bitmap) return child->bitmap;
  return top->bitmap;
}

// The selected result framed first, then the list's items in list order, one
// icon where several lie on top of each other.
void PoiDlg::DrawResultIcons(CDC* dc) {
  CBitmap* icon = SelectedCategoryIcon();
  CEKrMapView* view = MapView();
  if (!icon || !view) return;
  const SIZE size = BitmapSize(*icon);
  if (size.cx <= 0 || size.cy <= 0) return;
  const int w = size.cx, h = size.cy;
  // Kept for OnTapUp's hit test, which uses half these sizes.
  m_iconWidth = w;
  m_iconHeight = h;
  CDC source;
  if (!source.CreateCompatibleDC(dc)) return;
  CBitmap* old = source.SelectObject(icon);
  const auto& v = view->m_viewport;
  auto place = [&](int32_t result, POINT& at) {
    int32_t x = 0, y = 0;
    if (!m_pPoiDatabase->GetResultPosition(result, x, y) || !view->DotToScreen(x, y, at)) return false;
    // A result is placed only if it has a position, converts to the screen and keeps half an icon
    // inside the viewport: for w=16 and a viewport at x=0 of width 480, at.x must be 9 to 471.
    return at.x > v.x + w / 2 && at.x < v.x + v.width - w / 2 && at.y > v.y + h / 2 && at.y < v.y + v.height - h / 2;
  };
  auto draw = [&](int32_t result, const POINT& at) {
    dc->BitBlt(at.x - w / 2, at.y - h / 2, w, h, &source, 0, 0, SRCCOPY);
    // No bound here: the selection is drawn first at count zero, and the loop below stops at
    // kPoiIconTableSize.
    m_icons[m_iconCount++] = IconHit{result, at.x, at.y};
  };
  POINT at{};
  if (place(m_selection, at)) {
    draw(m_selection, at);
    CPen red;
    red.CreatePen(PS_SOLID, 2, kSelectedFrame);
    CPen* oldPen = dc->SelectObject(&red);
    // The frame starts one pixel before the icon: w=16 at x=100 draws from 91 to 108 around an
    // icon at 92 to 107.
    const RECT frame{at.x - w / 2 - 1, at.y - h / 2 - 1, at.x - w / 2 + w, at.y - h / 2 + h};
    DrawRectOutline(dc, frame);
    dc->SelectObject(oldPen);
  }
  // When the selected result is also in the list, the overlap test finds it at distance zero and
  // skips it.
  for (int32_t i = 0; i < m_list.m_nCount && m_iconCount < kPoiIconTableSize; ++i) {
    const int32_t result = m_list.m_pValues[i];
    if (!place(result, at)) continue;
    bool covered = false;
    for (int32_t k = 0; k < m_iconCount && !covered; ++k)
      covered = std::abs(m_icons[k].x - at.x) < w + kIconSpacing && std::abs(m_icons[k].y - at.y) < h + kIconSpacing;
    if (!covered) draw(result, at);
  }
  // The old bitmap goes back into the memory DC before it is destroyed.
  source.SelectObject(old);
}

void PoiDlg::DrawSelectedName(CDC* dc) {
  CString text;
  // With no selection the box is drawn with empty text.
  if (m_selection != -1) m_list.GetSelectedText(text);
  DrawCenteredTextBox(text, m_nameBox, dc, kNameBoxFill, 0, DT_CENTER | DT_SINGLELINE | DT_VCENTER, true);
}

// ---- Messages ---------------------------------------------------------------------------------

LRESULT PoiDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Without a database, or while m_state is not 2, every message goes to the base class unchanged.
  if (!HasDatabase() || m_state != 2) return ScreenFrame::WindowProc(message, wParam, lParam);
  switch (message) {
    case WM_LBUTTONUP:
      m_lastInputTick = GetTickCount();
      OnTapUp(lParam);
      // After the double-tap check the release still goes to CDialog::WindowProc, not
      // ScreenFrame's.
      return CDialog::WindowProc(message, wParam, lParam);
    case kMsgSearchEdit:
      OnSearchChange();
      return 0;
    case kMsgPoiResults:
      OnListChange();
      return 0;
    case kMsgPoiCentre:
      ChooseCentre();
      return 0;
    default:
      return ScreenFrame::WindowProc(message, wParam, lParam);
  }
}

void PoiDlg::OnSearchChange() {
  if (m_mode != kListMode) return;
  CString text;
  m_search.GetWindowText(text);
  // Raised only around SelectPrefix, so a list change handled meanwhile leaves the edit's text in
  // place.
  m_typing = true;
  m_list.SelectPrefix(text);
  m_typing = false;
  InvalidateRect(&m_nameBox, FALSE);
  TakeFocus();
}

void PoiDlg::OnListChange() {
  // With an empty list the previous m_selection is kept.
  if (m_list.m_nCount > 0) m_list.GetSelectedValue(m_selection);
  if (!m_typing) ClearSearchQuietly();
  InvalidateRect(&m_nameBox, FALSE);
  TakeFocus();
}

// A double tap in map mode: on an icon it takes that result, elsewhere it
// centres the map on the tapped point.
void PoiDlg::OnTapUp(LPARAM lParam) {
  const DWORD now = GetTickCount();
  // Unsigned subtraction keeps the gap right across the tick counter's wrap: last 0xFFFFFFF0 and
  // now 0x10 give 0x20.
  const DWORD gap = now - m_lastRelease;
  m_lastRelease = now;
  // The clock advances on every release in every mode; only a gap strictly between kDoubleTapMin
  // and kDoubleTapMax in map mode counts.
  if (m_mode != kMapMode || gap <= kDoubleTapMin || gap >= kDoubleTapMax) return;
  const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
  for (int32_t k = 0; k < m_iconCount; ++k) {
    const IconHit& hit = m_icons[k];
    // A hit lies within half the icon on both axes; the table's order makes the framed selection
    // win where icons overlap.
    if (std::abs(x - hit.x) >= m_iconWidth / 2 || std::abs(y - hit.y) >= m_iconHeight / 2) continue;
    m_list.SelectValue(hit.result);
    m_selection = hit.result;
    // False skips the map shortcut, so the result is located and written into the pending
    // destination.
    CommitSelection(false);
    InvalidateRect(nullptr, FALSE);
    return;
  }
  CEKrMapView* view = MapView();
  double longitude = 0.0, latitude = 0.0;
  // Off every icon the view recentres on the tapped point only if it is active and the conversion
  // succeeds.
  if (!view || !view->m_active || !view->ScreenToDeg(x, y, longitude, latitude)) return;
  view->m_centreLon = longitude;
  view->m_centreLat = latitude;
}

bool PoiDlg::FindSelectedCategory(PoiTreeNode*& top, PoiTreeNode*& child) const {
  top = child = nullptr;
  const HTREEITEM item = m_tree.m_hWnd ? m_tree.GetSelectedItem() : nullptr;
  if (!item) return false;
  // Only two levels are searched: the root's sibling chain of categories and each one's direct
  // children.
  for (PoiTreeNode* node = m_categories.nextSibling; node; node = node->nextSibling) {
    if (node->item == item) {
      top = node;
      return true;
    }
    for (PoiTreeNode* sub = node->firstChild; sub; sub = sub->nextSibling) {
      if (sub->item != item) continue;
      top = node;
      child = sub;
      return true;
    }
  }
  return false;
}

// ---- The end ------------------------------------------------------------------------------------

void PoiDlg::OnScreenDestroy() {
  // Without a database no nodes or results were made.
  if (!HasDatabase()) return;
  FreePoiTreeNodes(m_categories);
  // The list frees its lines and values with its window; the results that
  // its values name are the database's, and go here.
  m_resultNames = nullptr;
  // The pointers are dropped since the list frees the arrays themselves; only the database's
  // results are freed here.
  m_resultValues = nullptr;
  m_resultCount = 0;
  m_pPoiDatabase->FreeResults();
}
