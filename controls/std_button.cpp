// Creation, state and the stylus of the skinned button; its faces are in
// std_button_faces.cpp.
#include "controls/std_button.h"

#include "foundation/fonts_list.h"
#include "foundation/interface/button_frames.h"
#include "foundation/interface/interface_data.h"
#include "foundation/interface/interface_fonts.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/window_dc.h"

namespace {

// The start of a caption font: the application font, or the parent DC's own
// font when the skin has none.
LOGFONTW StartingFont(CDC& dc) {
  // Zero-filled when neither the application font nor the DC's current font exists.
  LOGFONTW font{};
  if (CFont* app = GetApplicationFont()) {
    app->GetLogFont(&font);
  } else if (CFont* own = dc.GetCurrentFont()) {
    own->GetLogFont(&font);
  }
  return font;
}

// A copy of the skin rectangle `r` of the image-button pictures; null for a
// refused (empty) rectangle or without the skin bitmap.
CBitmap* CopyPicture(CDC* skin, CDC* target, const StdRect& r) {
  // Returns null when a DC is missing or the rectangle is empty. Otherwise the caller owns the new
  // bitmap, which ReleaseImages deletes while m_bOwnsImages is set.
  if (!skin || !target || r.width <= 0 || r.height <= 0) return nullptr;
  auto* picture = new CBitmap;
  if (!picture->CreateCompatibleBitmap(target, r.width, r.height)) {
    delete picture;
    return nullptr;
  }
  // The picture is selected into the target only for the copy and the old bitmap is put back, so
  // the target does not keep holding the picture.
  CBitmap* old = target->SelectObject(picture);
  target->BitBlt(0, 0, r.width, r.height, skin, r.x, r.y, SRCCOPY);
  target->SelectObject(old);
  return picture;
}

}  // namespace

CStdButton::CStdButton() : m_nStyle(0x29) {}

CStdButton::~CStdButton() {
  // Capture is released before the window is closed.
  if (m_bCaptured && m_hWnd) ::ReleaseCapture();
  if (m_hWnd) SendMessage(WM_CLOSE);
  ReleaseImages();
}

void CStdButton::ReleaseImages() {
  // Mark images taken from the skin are not owned: they are dropped without deletion. The flag
  // then returns to true for the next copies.
  if (m_bOwnsImages) {
    delete m_pImagePressed;
    delete m_pImageNormal;
    delete m_pImageDisabled;
  }
  m_pImagePressed = m_pImageNormal = m_pImageDisabled = nullptr;
  m_bOwnsImages = true;
}

void CStdButton::TakeSkinFrames() {
  m_pFramePressed = GetBtnFramePressed();
  m_pFrameNormal = GetBtnFrameNormal();
  m_pFrameDisabled = GetBtnFrameDisabled();
  m_crTextPressed = GetBtnTextColor(kBtnFacePressed);
  m_crTextNormal = GetBtnTextColor(kBtnFaceNormal);
  m_crTextDisabled = GetBtnTextColor(kBtnFaceDisabled);
  BITMAP bm{};
  // The frame is cut into thirds of the pressed frame's size. For example, a 30 × 24 bitmap gives
  // pieces 10 wide and 8 high. Without that frame, or if GetBitmap fails, every piece is 0.
  if (!m_pFramePressed || !m_pFramePressed->GetBitmap(&bm)) bm = BITMAP{};
  m_nPieceLeft = m_nPieceMidX = m_nPieceRight = bm.bmWidth / 3;
  m_nPieceTop = m_nPieceMidY = m_nPieceBottom = bm.bmHeight / 3;
}

void CStdButton::MakeDrawingContexts(CWnd* parent) {
  // Two memory DCs compatible with the parent's client DC; each Create replaces the previous ones.
  CClientDC dc(parent);
  m_pFaceDC = std::make_unique<CDC>();
  m_pSourceDC = std::make_unique<CDC>();
  m_pFaceDC->CreateCompatibleDC(&dc);
  m_pSourceDC->CreateCompatibleDC(&dc);
}

BOOL CStdButton::CreateButtonWindow(CWnd* parent, int x, int y, int width, int height) {
  const RECT rect{x, y, x + width, y + height};
  return Create(nullptr, u"", WS_CHILD | WS_VISIBLE, rect, parent, 0);
}

BOOL CStdButton::CreateBitBtn(CWnd* parent, int x, int y, uint16_t commandId, const WCHAR* key, int toggleState,
                              uint32_t style, int width, int height) {
  // Refuses a missing or windowless parent, and a button that already has a window.
  if (!parent || !parent->m_hWnd || m_hWnd) return FALSE;
  StdBitBtnParms parms;
  parms.key = key ? key : u"";
  GetStdBitBtnParms(parms);  // an unknown key keeps the empty rectangles: no picture
  m_pParent = parent;
  m_nCommandId = commandId;
  MakeDrawingContexts(parent);
  // Earlier pictures are deleted before the new copies are stored as owned.
  ReleaseImages();
  CDC* skin = GetStdBitmapsDC();
  m_pImagePressed = CopyPicture(skin, m_pSourceDC.get(), parms.pressed);
  m_pImageNormal = CopyPicture(skin, m_pSourceDC.get(), parms.normal);
  m_pImageDisabled = CopyPicture(skin, m_pSourceDC.get(), parms.disabled);
  m_nToggleState = toggleState;
  // 'L' and 'R' pick the side; any other alignment centres the image.
  m_nStyle = style | (parms.alignment == u'L'   ? kBtnImageLeft
                      : parms.alignment == u'R' ? kBtnImageRight
                                                : kBtnImageCentre);
  TakeSkinFrames();
  const int unit = GetSizeUnit();
  // A width or height of 0 means one size unit.
  return CreateButtonWindow(parent, x, y, width != 0 ? width : unit, height != 0 ? height : unit);
}

BOOL CStdButton::CreateTxtBtn(CWnd* parent, int x, int y, uint16_t commandId, const WCHAR* key, int toggleState,
                              uint32_t style, int width, int height) {
  if (!parent || !parent->m_hWnd || m_hWnd) return FALSE;
  StdTxtBtnParms parms;
  parms.key = key ? key : u"";
  GetStdTxtBtnParms(parms);  // an unknown key keeps the defaults: no caption, width 0
  m_pParent = parent;
  m_nCommandId = commandId;
  m_bMultiLine = parms.multiLine != 0;
  m_bFitFont = parms.fitFont != 0;
  // A caption font is built only for a non-empty caption. The installed font replaces the starting
  // one only when ReturnLogfont reports the requested face name, compared without case; otherwise
  // the starting face is kept. The height comes from the parameters or the starting font, and
  // width 0 leaves the width to font matching.
  if (!parms.caption.IsEmpty()) {
    m_strCaption = parms.caption;
    CClientDC dc(parent);
    const LOGFONTW start = StartingFont(dc);
    m_lfCaption = start;
    if (!parms.fontFace.IsEmpty()) {
      LOGFONTW installed = start;
      BYTE trueType = 0;
      ReturnLogfont(dc, parms.fontFace, &installed, &trueType);
      if (parms.fontFace.CompareNoCase(installed.lfFaceName) == 0) m_lfCaption = installed;
    }
    m_lfCaption.lfHeight = parms.fontHeight != 0 ? parms.fontHeight : start.lfHeight;
    m_lfCaption.lfWidth = 0;
  }
  m_nToggleState = toggleState;
  m_nStyle = style | (parms.alignment == u'L'   ? kBtnCaptionLeft
                      : parms.alignment == u'R' ? kBtnCaptionRight
                                                : kBtnCaptionCentre);
  TakeSkinFrames();
  // Runs before the mark images are set, so that the shared skin marks are marked not owned.
  ReleaseImages();
  if (parms.mark == u"RN") {
    m_pImagePressed = GetRnMarkPressed();
    m_pImageNormal = GetRnMarkNormal();
    m_pImageDisabled = GetRnMarkDisabled();
    m_nStyle |= kBtnImageRight;
    m_bOwnsImages = false;
  } else if (parms.mark == u"LN") {
    m_pImagePressed = GetLnMarkPressed();
    m_pImageNormal = GetLnMarkNormal();
    m_pImageDisabled = GetLnMarkDisabled();
    m_nStyle |= kBtnImageLeft;
    m_bOwnsImages = false;
  }
  MakeDrawingContexts(parent);
  // A width of 0 takes the skin's width, which is itself 0 for an unknown key.
  return CreateButtonWindow(parent, x, y, width != 0 ? width : parms.width, height != 0 ? height : GetSizeUnit());
}

void CStdButton::MoveTo(int x, int y) {
  if (m_hWnd) MoveWindow(x, y, m_nWidth, m_nHeight, TRUE);
}

void CStdButton::Repaint() {
  if (m_hWnd) InvalidateRect(nullptr, FALSE);
}

void CStdButton::SetEnabled(bool enabled) {
  m_bEnabled = enabled;
  Repaint();
}

void CStdButton::SetToggleState(int state) {
  m_nToggleState = state;
  Repaint();
}

void CStdButton::SetFocusFrame(bool focusFrame) {
  m_bFocusFrame = focusFrame;
  Repaint();
}

bool CStdButton::Inside(CPoint p) const {
  // The comparisons are strict, so a point on the client edge counts as outside.
  return m_rcClient.left < p.x && p.x < m_rcClient.right && m_rcClient.top < p.y && p.y < m_rcClient.bottom;
}

void CStdButton::OnLButtonDown(UINT, CPoint point) {
  // A disabled button captures too: it shows its disabled face and sends nothing.
  if (!m_bCaptured && Inside(point)) {
    SetCapture();
    m_bPointerInside = true;
    m_bCaptured = true;
  }
  Repaint();
}

void CStdButton::OnMouseMove(UINT, CPoint point) {
  // While captured, the face follows whether the pointer is still inside.
  if (m_bCaptured) m_bPointerInside = Inside(point);
  Repaint();
}

void CStdButton::OnLButtonUp(UINT, CPoint point) {
  if (!m_bCaptured) {
    Repaint();
    return;
  }
  ::ReleaseCapture();
  m_bCaptured = false;
  m_bPointerInside = false;
  Repaint();
  // The command is sent only when the button is enabled and released inside. A toggle flips first:
  // state 1 becomes 0, and any other state becomes 1.
  if (!m_bEnabled || !Inside(point)) return;
  if (m_nStyle & kBtnToggle) m_nToggleState = m_nToggleState != 1 ? 1 : 0;
  // The parent may close its window (and this button with it) on the command:
  // nothing of the button is touched after it.
  const HWND parent = m_pParent ? m_pParent->m_hWnd : ::GetParent(m_hWnd);
  ::SendMessageW(parent, WM_COMMAND, MAKEWPARAM(m_nCommandId, 0), reinterpret_cast<LPARAM>(m_hWnd));
}

void CStdButton::OnKillFocus(CWnd* newWnd) {
  CWnd::OnKillFocus(newWnd);
  // Losing focus mid-press drops the capture without sending a command.
  if (m_bCaptured) {
    ::ReleaseCapture();
    m_bCaptured = false;
    m_bPointerInside = false;
  }
}
