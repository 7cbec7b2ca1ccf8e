// The skinned button's three faces, built for every new size when the button
// is next painted (a hidden button, such as those of the closed menu, builds
// none), and the paint that copies the one its state shows.
#include <algorithm>
#include <cstdint>

#include "controls/std_button.h"
#include "foundation/drawing_helpers.h"
#include "foundation/interface/button_frames.h"
#include "platform/ui/window_dc.h"

namespace {

// Face fills without a frame bitmap, so that a button stays visible and its
// pressed face differs from the normal one.
constexpr COLORREF kPlainPressed = 0x800000;
// These plain fills stand in for a frame bitmap: the pressed, normal and disabled faces get
// different values.
constexpr COLORREF kPlainNormal = 0xC00000;
constexpr COLORREF kPlainDisabled = 0x808080;
constexpr COLORREF kFocusFrame = 0x4040FF;
// The pressed face shows caption and picture this far right and down.
constexpr int kPressedShift = 2;

// value * numerator / denominator in 64 bits, truncated toward zero.
LONG Scale(LONG value, int numerator, int denominator) {
  // The product is taken in 64 bits, so a font height times a button height cannot overflow LONG.
  // For example, Scale(-12, 30, 16) is -360 / 16, which gives -22.
  return static_cast<LONG>(static_cast<int64_t>(value) * numerator / denominator);
}

// What sets the three faces apart: the frame and its plain fill, the caption colour, the picture
// and the shift. BuildFaces stores each built face through its faces array.
struct FaceLook {
  CBitmap* face;
  CBitmap* frame;
  COLORREF fallback;
  COLORREF text;
  CBitmap* image;
  int shift;
};

}  // namespace

// Only a real change of client size discards the faces. The rebuild waits for OnPaint through
// m_bFacesOwed, so a button resized several times before it is painted builds its faces once.
void CStdButton::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  RECT client;
  GetClientRect(&client);
  const int w = client.right - client.left, h = client.bottom - client.top;
  if (w == m_nWidth && h == m_nHeight) return;
  m_rcClient = client;
  m_nWidth = w;
  m_nHeight = h;
  m_pFacePressed.reset();
  m_pFaceNormal.reset();
  m_pFaceDisabled.reset();
  m_bFacesOwed = true;
}

// The old faces are dropped first. On an early return (no device contexts, or an empty size),
// OnPaint then finds null faces and copies nothing.
void CStdButton::BuildFaces() {
  m_pFacePressed.reset();
  m_pFaceNormal.reset();
  m_pFaceDisabled.reset();
  if (!m_pFaceDC || !m_pSourceDC || m_nWidth <= 0 || m_nHeight <= 0) return;
  const RECT& client = m_rcClient;

  // The caption's font and line: grown to fill the frame's inside, or shrunk
  // when taller than the whole button. The element's own font stays as it is.
  LOGFONTW lf = m_lfCaption;
  RECT text = client;
  CFont font;
  bool caption = !m_strCaption.IsEmpty();
  if (caption) {
    CFont measured;
    TEXTMETRICW tm{};
    if (measured.CreateFontIndirect(&lf)) {
      CFont* old = m_pFaceDC->SelectObject(&measured);
      m_pFaceDC->GetTextMetrics(&tm);
      m_pFaceDC->SelectObject(old);
    }
    // tm stays zeroed when the font cannot be made, so a height of 0 skips the fitting below.
    LONG height = tm.tmHeight;
    if (m_bFitFont && height > 0) {
      // The target is the button's height less a third of the frame's top and bottom pieces. For a
      // 30-high button with pieces of 6 and 6, the target is 30 - 4 = 26. A font measuring 16 is
      // then scaled by 26/16, so an lfHeight of -12 becomes -19. The new height is taken as the
      // target, not measured again.
      const int target = m_nHeight - (m_nPieceTop + m_nPieceBottom) / 3;
      if (height < target) {
        lf.lfHeight = Scale(lf.lfHeight, target, height);
        height = target;
      } else if (height > m_nHeight) {
        lf.lfHeight = Scale(lf.lfHeight, m_nHeight, height);
        height = m_nHeight;
      }
    }
    // A single-line caption gets a band of the font's height, centred vertically. A multi-line
    // caption keeps the whole client rectangle and is centred later from its measured block.
    if (!m_bMultiLine) {
      text.top = (client.top + client.bottom - height) / 2;
      text.bottom = text.top + height;
    }
    // Captions on the left or right keep clear of the frame's side pieces; a centred caption uses
    // the full width.
    if (m_nStyle & kBtnCaptionLeft) text.left += m_nPieceLeft;
    if (m_nStyle & kBtnCaptionRight) text.right -= m_nPieceRight;
    // A font fitted down to no height would come out at the default size: no caption then.
    caption = (lf.lfHeight != 0 || m_lfCaption.lfHeight == 0) && font.CreateFontIndirect(&lf);
  }

  // The faces are made compatible with the parent's screen DC, because a memory DC holding only
  // its default bitmap would give monochrome bitmaps.
  CClientDC parentDC(m_pParent);
  const FaceLook looks[] = {
      {nullptr, m_pFramePressed, kPlainPressed, m_crTextPressed, m_pImagePressed, kPressedShift},
      {nullptr, m_pFrameNormal, kPlainNormal, m_crTextNormal, m_pImageNormal, 0},
      {nullptr, m_pFrameDisabled, kPlainDisabled, m_crTextDisabled, m_pImageDisabled, 0},
  };
  // faces[i] goes with looks[i]: 0 is pressed, 1 is normal and 2 is disabled.
  std::unique_ptr<CBitmap>* faces[] = {&m_pFacePressed, &m_pFaceNormal, &m_pFaceDisabled};
  const UINT horizontal = (m_nStyle & kBtnCaptionLeft)    ? DT_LEFT
                          : (m_nStyle & kBtnCaptionRight) ? DT_RIGHT
                                                          : DT_CENTER;
  // When a face's bitmap cannot be made, that face stays null, and OnPaint copies nothing for its
  // state.
  for (int i = 0; i < 3; ++i) {
    auto face = std::make_unique<CBitmap>();
    if (!face->CreateCompatibleBitmap(&parentDC, m_nWidth, m_nHeight)) continue;
    const FaceLook& look = looks[i];
    CDC& dc = *m_pFaceDC;
    // Every face is drawn through the shared m_pFaceDC. Each face is deselected again before it is
    // stored, so OnPaint can select it.
    CBitmap* oldFace = dc.SelectObject(face.get());
    DrawButtonFrame(&dc, m_nWidth, m_nHeight, look.frame, look.fallback);
    if (caption) {
      CFont* oldFont = dc.SelectObject(&font);
      const int oldMode = dc.SetBkMode(TRANSPARENT);
      const COLORREF oldColour = dc.SetTextColor(look.text);
      RECT r = text;
      ::OffsetRect(&r, look.shift, look.shift);
      if (!m_bMultiLine) {
        dc.DrawText(m_strCaption, &r, horizontal | DT_NOCLIP | DT_NOPREFIX);
      } else {
        RECT block = r;
        // DT_CALCRECT only measures: block receives the size of the wrapped text within r's width,
        // and nothing is drawn. The block is then placed by the alignment and centred in r. For
        // example, with r 0..100 and a centred block 60 wide, left = (0 + 100 - 60) / 2 = 20.
        dc.DrawText(m_strCaption, &block, horizontal | DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        const LONG bw = block.right - block.left, bh = block.bottom - block.top;
        const LONG left = horizontal == DT_CENTER  ? (r.left + r.right - bw) / 2
                          : horizontal == DT_RIGHT ? r.right - bw
                                                   : r.left;
        RECT placed{left, (r.top + r.bottom - bh) / 2, 0, 0};
        placed.right = placed.left + bw;
        placed.bottom = placed.top + bh;
        dc.DrawText(m_strCaption, &placed, horizontal | DT_WORDBREAK | DT_NOPREFIX);
      }
      dc.SetTextColor(oldColour);
      dc.SetBkMode(oldMode);
      dc.SelectObject(oldFont);
    }
    BITMAP bm{};
    if (look.image && look.image->GetSafeHandle() && look.image->GetBitmap(&bm) && bm.bmWidth > 0 &&
        bm.bmHeight > 0) {
      // The picture is centred vertically. Horizontally it goes left or right by its style bit,
      // and is centred whenever neither bit is set.
      const int top = (client.top + client.bottom - bm.bmHeight) / 2;
      const int left = (m_nStyle & kBtnImageLeft)    ? client.left
                       : (m_nStyle & kBtnImageRight) ? client.right - bm.bmWidth
                                                     : (client.left + client.right - bm.bmWidth) / 2;
      CBitmap* oldImage = m_pSourceDC->SelectObject(look.image);
      // The picture's top-left pixel is taken as its transparent colour.
      const COLORREF transparent = m_pSourceDC->GetPixel(0, 0);
      DrawTransparentImage(&dc, left + look.shift, top + look.shift, bm.bmWidth, bm.bmHeight, m_pSourceDC.get(), 0,
                           0, bm.bmWidth, bm.bmHeight, transparent);
      m_pSourceDC->SelectObject(oldImage);
    }
    dc.SelectObject(oldFace);
    *faces[i] = std::move(face);
  }
}

// The CPaintDC is made first, so the update region is validated even when nothing can be drawn.
void CStdButton::OnPaint() {
  CPaintDC dc(this);
  if (!m_pFaceDC) return;
  // The flag is cleared before building, so a failed build is not retried at every paint; only
  // another size change asks for it again.
  if (m_bFacesOwed) {
    m_bFacesOwed = false;
    BuildFaces();
  }
  // At toggle state 0 the button looks pressed while the pointer is inside. At state 1 it looks
  // pressed while the pointer is outside. Any other state never looks pressed.
  const bool pressedLook =
      (m_nToggleState == 0 && m_bPointerInside) || (m_nToggleState == 1 && !m_bPointerInside);
  // Being disabled comes before kBtnAlwaysNormal, and kBtnAlwaysNormal comes before the pressed
  // look.
  CBitmap* face = !m_bEnabled                       ? m_pFaceDisabled.get()
                  : (m_nStyle & kBtnAlwaysNormal)   ? m_pFaceNormal.get()
                  : pressedLook                     ? m_pFacePressed.get()
                                                    : m_pFaceNormal.get();
  if (face) {
    CBitmap* old = m_pFaceDC->SelectObject(face);
    dc.BitBlt(0, 0, m_nWidth, m_nHeight, m_pFaceDC.get(), 0, 0, SRCCOPY);
    m_pFaceDC->SelectObject(old);
  }
  if (m_bFocusFrame) {
    CPen pen(PS_SOLID, 1, kFocusFrame);
    CPen* oldPen = dc.SelectObject(&pen);
    // The outline runs one pixel inside the edge: a 40x20 button gets corners (1,1) and (38,18).
    const LONG right = m_rcClient.right - 2, bottom = m_rcClient.bottom - 2;
    const POINT outline[] = {{1, 1}, {right, 1}, {right, bottom}, {1, bottom}, {1, 1}};
    dc.Polyline(outline, 5);
    dc.SelectObject(oldPen);
  }
}
