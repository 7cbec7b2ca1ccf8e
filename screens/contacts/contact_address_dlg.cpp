// The choice among a contact's addresses, and the contacts screen's messages.
#include "screens/contacts/contact_address_dlg.h"

#include "foundation/drawing_helpers.h"
#include "foundation/interface/interface_data.h"
#include "foundation/interface/interface_fonts.h"
#include "foundation/std_messages.h"
#include "screens/contacts/contact_texts.h"

namespace {
// COLORREF stores blue in its high byte, so 0xE3D3C9 reads as red 0xC9, green 0xD3 and blue 0xE3;
// the screen behind the panels and the panels share this fill.
constexpr COLORREF kChoiceFill = 0xE3D3C9;  // RGB(201, 211, 227)
constexpr int kMarkRaise = 10;              // the radio mark stands this far above its panel
}  // namespace

ContactAddressDlg::ContactAddressDlg(CWnd* parent)
    : ScreenFrame(parent),
      m_addressCount(0),
      m_choice(-1),
      m_pHomeText(nullptr),
      m_pWorkText(nullptr),
      m_pOtherText(nullptr),
      m_panelHeight(0),
      m_panelRects{} {}

// Any index other than 0 or 1 gives the other address.
const CString* ContactAddressDlg::Text(int k) const {
  return k == 0 ? m_pHomeText : k == 1 ? m_pWorkText : m_pOtherText;
}

bool ContactAddressDlg::HasText(int k) const {
  const CString* text = Text(k);
  return text && !text->IsEmpty();
}

// The loop stops as soon as a choice exists, so an earlier choice is kept; with no texts it stays
// -1. Example: home empty, work "X": choice 1.
void ContactAddressDlg::SelectDefault() {
  for (int k = 0; k < 3 && m_choice == -1; ++k)
    if (HasText(k)) m_choice = k;
}

void ContactAddressDlg::CreateControls() {
  MakeTextButton(m_btnBack, u"BACK", kCmdBack);
  MakeTextButton(m_btnSelect, u"SELECT", kCmdSelect);
  static const WCHAR* const kHeads[3] = {u"Home Address:\r\n", u"Work Address:\r\n", u"Other Address:\r\n"};
  for (int k = 0; k < 3; ++k) {
    CColorEdit& panel = m_panels[k];
    // Made over the whole client area; LayoutControls gives each its band.
    panel.Create(kColorEditStyle, m_clientRect, this, kContactHomePanelId + k);
    panel.SetBkColor(kChoiceFill);
    panel.SetTextColor(0);
    // A null text leaves the panel empty, without even its heading.
    if (const CString* text = Text(k)) panel.SetWindowText(kHeads[k] + *text);
    SetApplicationFont(panel.m_hWnd);
  }
  LoadSetIconsBitmap(m_radioOff, u"RAD_BOT_NOT_SEL");
  LoadSetIconsBitmap(m_radioOn, u"RAD_BOT_SEL");
}

void ContactAddressDlg::LayoutControls() {
  const int u = GetSizeUnit();
  const RECT& R = m_clientRect;
  // Placed with BACK's height so both buttons share one bottom line.
  m_btnSelect.MoveTo(R.left, R.bottom - m_btnBack.m_nHeight);
  m_btnBack.MoveTo(R.right - m_btnBack.m_nWidth, R.bottom - m_btnBack.m_nHeight);
  // One unit is kept for the caption row at the top and one for the button row, and the rest is
  // split three ways. Example: client height 300, unit 30: panel height 80, panels at 30–110,
  // 110–190 and 190–270.
  m_panelHeight = (R.bottom - R.top - 2 * u) / 3;
  const LONG markWidth = BitmapSize(m_radioOn).cx;
  const bool choosing = m_addressCount >= 2;
  for (int k = 0; k < 3; ++k) {
    // Each panel stops short of the right edge by a mark's width, leaving the column where the
    // radio marks are drawn.
    m_panelRects[k] = RECT{R.left, R.top + u + k * m_panelHeight, R.right - markWidth, R.top + u + (k + 1) * m_panelHeight};
    m_panels[k].MoveWindow(&m_panelRects[k]);
    // Only the choice shows the panels; the messages fill the screen alone.
    m_panels[k].ShowWindow(choosing ? SW_SHOW : SW_HIDE);
  }
  m_btnSelect.ShowWindow(choosing ? SW_SHOW : SW_HIDE);
}

void ContactAddressDlg::DrawScreen(CDC* dc) {
  const RECT& R = m_clientRect;
  dc->FillSolidRect(&R, kChoiceFill);
  // Each count has its own view: 0 says there is no address, 1 names the only one, -1 shows
  // m_message alone, and 2 or 3 show the caption with a mark beside every panel.
  switch (m_addressCount) {
    case 0:
      DrawCenteredText(dc, R, GetStdMsgParms(u"IDC_CONTACTS02"), true, kApplicationFontKind);
      break;
    case 1: {
      CString text = GetStdMsgParms(u"IDC_CONTACTS03");
      text += u"\r\n";
      if (m_choice >= 0 && Text(m_choice)) text += *Text(m_choice);
      DrawCenteredText(dc, R, text, true, kApplicationFontKind);
      break;
    }
    case -1:
      DrawCenteredText(dc, R, m_message, true, kApplicationFontKind);
      break;
    case 2:
    case 3: {
      // The contact's name goes into the message's placeholder as plain text.
      const CString caption = FillNamePlaceholder(GetStdMsgParms(u"IDC_CONTACTS04"), m_contactName);
      RECT line{R.left, R.top, R.right, R.top + GetSizeUnit()};
      dc->SetBkMode(TRANSPARENT);
      dc->SetTextColor(0);
      dc->DrawText(caption, &line, DT_NOPREFIX);
      for (int k = 0; k < 3; ++k) {
        CBitmap& mark = k == m_choice ? m_radioOn : m_radioOff;
        const SIZE size = BitmapSize(mark);
        // A mark with no width is skipped.
        if (size.cx == 0) continue;
        CDC memory;
        memory.CreateCompatibleDC(dc);
        CBitmap* old = memory.SelectObject(&mark);
        // The mark's top-left pixel is taken as its transparent colour.
        DrawTransparentImage(dc, R.right - size.cx, m_panelRects[k].top - kMarkRaise, size.cx, size.cy, &memory, 0, 0,
                             size.cx, size.cy, memory.GetPixel(0, 0));
        memory.SelectObject(old);
      }
      break;
    }
    default:
      break;
  }
}

// A tap in a panel's band (the radio marks' column) chooses its address when
// it has one, else the nearest one above that has.
void ContactAddressDlg::OnTap(int y) {
  if (m_addressCount < 2) return;
  const int u = GetSizeUnit();
  // The bands are tested from the bottom up. Example: unit 30 and panel height 80 put a tap at y
  // 250 past 190, which takes other when it has text, else work, else home; when none has text the
  // choice is left unchanged.
  if (y > u + 2 * m_panelHeight && HasText(2)) {
    m_choice = 2;
  } else if (y > u + m_panelHeight && HasText(1)) {
    m_choice = 1;
  } else if (HasText(0)) {
    m_choice = 0;
  }
  InvalidateRect(nullptr, FALSE);
}

bool ContactAddressDlg::OnScreenCommand(UINT command) {
  switch (command) {
    case kCmdBack:
      // BACK clears the choice so that the caller reads -1; SELECT closes with the choice as it
      // stands.
      m_choice = -1;
      CloseScreen();
      return true;
    case kCmdSelect:
      CloseScreen();
      return true;
    default:
      return false;
  }
}

LRESULT ContactAddressDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The tap is handled only while m_state is 2, and the message still goes on to the base class.
  if (message == WM_LBUTTONUP && m_state == 2) OnTap(GET_Y_LPARAM(lParam));
  return ScreenFrame::WindowProc(message, wParam, lParam);
}
