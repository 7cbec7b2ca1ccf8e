// The entry editor: labels, the Name and Comment edits, the four address
// boxes, SAVE and CANCEL.
#include "screens/book/address_entry_dlg.h"

#include <algorithm>

#include "foundation/destination_record.h"
#include "foundation/drawing_helpers.h"
#include "foundation/text_fit.h"
#include "foundation/interface/interface_data.h"
#include "foundation/interface/interface_fonts.h"
#include "foundation/std_messages.h"
#include "foundation/canvas.h"
#include "screens/book/address_book_dlg.h"

namespace {
constexpr COLORREF kFieldFill = 0xC8FFC8;  // RGB(200, 255, 200)
constexpr int kRowPitch = 27;
constexpr int kRowHeight = 25;
constexpr int kEditMargin = 2;  // an edit's text keeps this far from its sides
constexpr const WCHAR* kRowKeys[6] = {u"IDS_COMMONMSG18", u"IDS_COMMONMSG17", u"IDS_COMMONMSG14",
                                      u"IDS_COMMONMSG15", u"IDS_COMMONMSG16", u"IDS_COMMONMSG12"};
}  // namespace

AddressEntryDlg::AddressEntryDlg(CWnd* parent)
    : ScreenFrame(parent, kAddressEntryTimer), m_pEntry(nullptr), m_result(kCmdCancel), m_labelWidth(0) {
  m_layoutOnSettingChange = true;
}

void AddressEntryDlg::CreateControls() {
  MakeTextButton(m_btnSave, u"SAVE", kCmdSave);
  MakeTextButton(m_btnCancel, u"CANCEL", kCmdCancel);
  for (int i = 0; i < 6; ++i) {
    // Centred in its row, as the texts of the fields beside it are.
    m_labels[i].Create(GetStdMsgParms(kRowKeys[i]), WS_CHILD | WS_VISIBLE | SS_CENTERIMAGE, RECT{0, 0, 1, 1}, this);
    SetApplicationFont(m_labels[i].m_hWnd);
  }
  m_nameEdit.Create(this, kMsgIntersectionFirst, kCtlFirstField, false);
  m_commentEdit.Create(this, kMsgIntersectionSecond, kCtlSecondField, false);
  if (m_pEntry) {
    m_nameEdit.SetTextQuietly(m_pEntry->Name);
    m_commentEdit.SetTextQuietly(m_pEntry->Comment);
  }
}

// A relayout (the input panel raised or lowered) keeps what was typed.
void AddressEntryDlg::LayoutControls() {
  const LONG L = m_clientRect.left, T = m_clientRect.top, R = m_clientRect.right, B = m_clientRect.bottom;
  m_btnSave.MoveTo(0, B - m_btnSave.m_nHeight);
  PlaceBottomRight(m_btnCancel);
  LONG lineHeight = 0;
  WithWindowDC(m_hWnd, [&](CDC* dc) {
    CFont* old = GetApplicationFont() ? dc->SelectObject(GetApplicationFont()) : nullptr;
    // The label column is as wide as its widest label, so that none is cut.
    m_labelWidth = 0;
    for (const WCHAR* key : kRowKeys)
      m_labelWidth = std::max<int32_t>(m_labelWidth, dc->GetTextExtent(CString(GetStdMsgParms(key))).cx);
    TEXTMETRICW metrics{};
    dc->GetTextMetrics(&metrics);
    lineHeight = metrics.tmHeight;
    if (old) dc->SelectObject(old);
  });
  for (int i = 0; i < 6; ++i) {
    m_labels[i].MoveWindow(L + 2, T + kRowPitch * i, m_labelWidth + 2, kRowHeight);
    FitLabelFont(m_labels[i], m_labelFonts[i]);
  }
  const LONG fieldLeft = L + m_labelWidth + 6;
  m_nameEdit.MoveWindow(fieldLeft, T, R - fieldLeft, kRowHeight);
  m_commentEdit.MoveWindow(fieldLeft, T + kRowPitch, R - fieldLeft, kRowHeight);
  // Every row's text on the row's middle line: the edits' as the boxes' and labels'.
  for (CEdit* edit : {static_cast<CEdit*>(&m_nameEdit), static_cast<CEdit*>(&m_commentEdit)}) {
    RECT client{};
    edit->GetClientRect(&client);
    const LONG top = std::max<LONG>(0, (client.bottom - lineHeight) / 2);
    const RECT line{client.left + kEditMargin, top, client.right - kEditMargin, top + lineHeight};
    edit->SetRect(&line);
  }
  TakeFocus();
}

void AddressEntryDlg::TakeFocus() {
  if (m_nameEdit.m_hWnd && CWnd::GetFocus() != &m_nameEdit) m_nameEdit.SetFocus();
}

void AddressEntryDlg::DrawScreen(CDC* dc) {
  dc->FillSolidRect(&m_clientRect, kScreenFill);
  if (!m_pEntry) return;
  const CString* fields[4] = {&m_pEntry->House, &m_pEntry->Street, &m_pEntry->City, &m_pEntry->Zip};
  const LONG fieldLeft = m_clientRect.left + m_labelWidth + 6;
  for (int i = 0; i < 4; ++i) {
    const LONG top = m_clientRect.top + kRowPitch * (i + 2);
    DrawCenteredTextBox(*fields[i], RECT{fieldLeft, top, m_clientRect.right, top + kRowHeight}, dc, kFieldFill, 0,
                        DT_LEFT | DT_SINGLELINE | DT_VCENTER, true);
  }
}

bool AddressEntryDlg::OnScreenCommand(UINT command) {
  if (command == kCmdSave) {
    if (m_pEntry) {
      m_nameEdit.GetWindowText(m_pEntry->Name);
      m_commentEdit.GetWindowText(m_pEntry->Comment);
    }
    m_result = kCmdSave;
    CloseScreen();
    return true;
  }
  if (command == kCmdCancel) {
    m_result = kCmdCancel;
    CloseScreen();
    return true;
  }
  return false;
}
