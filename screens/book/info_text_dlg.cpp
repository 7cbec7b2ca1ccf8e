// The information text screen: the composed text in a read-only edit above
// BACK, with a vertical scroll bar only when the text runs over.
#include "screens/book/info_text_dlg.h"

#include "foundation/destination_record.h"
#include "foundation/interface/interface_data.h"
#include "foundation/interface/interface_fonts.h"
#include "map/poi/ekr_poi.h"

namespace {
constexpr DWORD kInfoEditStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | ES_READONLY | ES_MULTILINE;
}

InfoTextDlg::InfoTextDlg(CWnd* parent)
    : ScreenFrame(parent), m_pRecord(nullptr), m_pPoi(nullptr), m_poiResult(0), m_pMap(nullptr), m_pEdit(nullptr) {
  m_enterCloses = true;
}

void InfoTextDlg::CreateControls() {
  const CString breaks(u"\r\n\r\n");
  CString details;
  if (m_pPoi) {
    m_pPoi->MakePoiDetailsText(m_poiResult, details, m_pMap);
    m_text = m_caption + breaks + details;
  } else if (m_pRecord) {
    m_pRecord->FormatDetails(details);
    m_text = m_caption + breaks + details;
  }
  MakeTextButton(m_btnBack, u"BACK", kCmdBack);
  m_pEdit = new CEdit;
  m_pEdit->Create(kInfoEditStyle, RECT{0, 0, 128, 128}, this, kInfoTextEditId);
  SetApplicationFont(m_pEdit->m_hWnd);
  m_pEdit->SetWindowText(m_text);
}

void InfoTextDlg::LayoutControls() {
  const int unit = GetSizeUnit();
  const LONG width = m_clientRect.right, height = m_clientRect.bottom;
  PlaceBottomRight(m_btnBack);
  if (!m_pEdit) return;
  m_pEdit->ShowWindow(SW_HIDE);
  m_pEdit->MoveWindow(0, 0, width, height - unit);
  UpdateScrollBar();
  m_pEdit->ShowWindow(SW_SHOW);
  TakeFocus();
}

void InfoTextDlg::UpdateScrollBar() {
  m_pEdit->ModifyStyle(WS_VSCROLL, 0);
  if (EditTextOverflows(*m_pEdit)) m_pEdit->ModifyStyle(0, WS_VSCROLL);
}

bool EditTextOverflows(const CEdit& edit) {
  RECT format{};
  edit.GetRect(&format);
  const int length = edit.GetWindowTextLength();
  if (length <= 0) return false;
  // The last character's line counted in lines, then in pixels at 64 bits:
  // the edit's own position is 16 bits and wraps on a long text.
  const int first = edit.GetFirstVisibleLine();
  const int lastLine = edit.LineFromChar(length - 1);
  const int top = edit.PosFromChar(static_cast<UINT>(edit.LineIndex(first))).y;
  int lineHeight = 0;
  if (edit.GetLineCount() > first + 1)
    lineHeight = edit.PosFromChar(static_cast<UINT>(edit.LineIndex(first + 1))).y - top;
  const int64_t lastY = static_cast<int64_t>(top) + static_cast<int64_t>(lastLine - first) * lineHeight;
  return format.bottom - format.top < lastY;
}

void InfoTextDlg::OnScreenDestroy() {
  if (!m_pEdit) return;
  delete m_pEdit;
  m_pEdit = nullptr;
}
