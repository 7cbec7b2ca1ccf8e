/*
 * Cuts the nine button pieces (a frame, an "RN" mark and an "LN" mark for each of three faces) out
 * of the shared button bitmap held in the interface State, at the ::C positions, and samples each
 * face's caption colour from the same bitmap. LoadBtnFrameBitmaps drops the old pieces first,
 * collects every position that falls outside the bitmap and reports them together. The getters
 * hand out pointers to pieces that State owns, valid until the next load or DeleteBtnFrameBitmaps.
 * DrawButtonFrame paints a face of any size from such a frame piece.
 */
#include "foundation/interface/button_frames.h"

#include <vector>

#include "foundation/interface/interface_state.h"

using quen::iface::State;

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;
// Indexed by face 0 normal, 1 pressed, 2 disabled; the names appear only in the refusal texts.
constexpr const WCHAR* kFaceNames[3] = {u"normal", u"pressed", u"disabled"};

// Cuts one piece at (x, y) of the ::C size (width, height). An empty size (no
// ::C line) gives no bitmap without a report; a piece outside the bitmap is
// named in `problems`.
std::unique_ptr<CBitmap> Cut(int x, int y, int width, int height, const WCHAR* what, int face,
                             std::vector<std::u16string>& problems) {
  auto& s = State();
  if (!s.btnBitmaps || (width == 0 && height == 0)) return nullptr;
  if (!quen::iface::RectFits(x, y, width, height, s.btnBitmaps->GetSize())) {
    CString text;
    text.Format(u"::C %s %s %d,%d,%d,%d", what, kFaceNames[face], x, y, width, height);
    problems.push_back(text.str());
    return nullptr;
  }
  auto bitmap = std::make_unique<CBitmap>();
  // A cut that fails after the position check passed gives null without any report.
  if (!quen::iface::CutSkinPiece(s.btnBitmaps, x, y, width, height, *bitmap)) return nullptr;
  return bitmap;
}

// The pixel of the caption colour of a face: C23,C24 normal, C25,C26 pressed, C27,C28 disabled.
POINT CaptionPoint(int face) {
  const BtnFrameParms& c = State().frame;
  // Each face uses two consecutive values: face 1 (pressed) reads C25 as x and C26 as y.
  return POINT{c.C(23 + 2 * face), c.C(24 + 2 * face)};
}

}  // namespace

void LoadBtnFrameBitmaps() {
  quen::iface::DeleteBtnFrameBitmaps();
  auto& s = State();
  const BtnFrameParms& c = s.frame;
  std::vector<std::u16string> problems;
  // Faces in the order normal, pressed, disabled: frames at C1.. and marks at C9..
  for (int face = 0; face < 3; ++face) {
    // C8 is passed as the width and C7 as the height. Face 2 (disabled) takes its frame from
    // C5,C6.
    s.frames[face] = Cut(c.C(1 + 2 * face), c.C(2 + 2 * face), c.C(8), c.C(7), u"frame", face, problems);
    s.rnMarks[face] = Cut(c.C(9 + 2 * face), c.C(10 + 2 * face), c.C(22), c.C(21), u"mark", face, problems);
    // The "LN" marks come from the same places: both variants look alike with any skin.
    std::vector<std::u16string> repeated;
    // The refusals of the "LN" cut go to a list that is thrown away: with the same position as the
    // "RN" mark, the same refusal would otherwise be reported twice.
    s.lnMarks[face] = Cut(c.C(9 + 2 * face), c.C(10 + 2 * face), c.C(22), c.C(21), u"mark", face, repeated);
    const POINT p = CaptionPoint(face);
    // Without a bitmap the point is not checked; GetBtnTextColor then gives white anyway.
    if (s.btnBitmaps && !quen::iface::RectFits(p.x, p.y, 1, 1, s.btnBitmaps->GetSize())) {
      CString text;
      text.Format(u"::C caption colour %s %d,%d", kFaceNames[face], p.x, p.y);
      problems.push_back(text.str());
    }
  }
  quen::iface::ReportRefusedValues(problems, u"LoadBtnFrameBitmaps Error:");
}

void quen::iface::DeleteBtnFrameBitmaps() {
  auto& s = State();
  for (int face = 0; face < 3; ++face) {
    s.frames[face].reset();
    s.rnMarks[face].reset();
    s.lnMarks[face].reset();
  }
}

CBitmap* GetBtnFrameNormal() { return State().frames[0].get(); }
CBitmap* GetBtnFramePressed() { return State().frames[1].get(); }
CBitmap* GetBtnFrameDisabled() { return State().frames[2].get(); }
CBitmap* GetRnMarkNormal() { return State().rnMarks[0].get(); }
CBitmap* GetRnMarkPressed() { return State().rnMarks[1].get(); }
CBitmap* GetRnMarkDisabled() { return State().rnMarks[2].get(); }
CBitmap* GetLnMarkNormal() { return State().lnMarks[0].get(); }
CBitmap* GetLnMarkPressed() { return State().lnMarks[1].get(); }
CBitmap* GetLnMarkDisabled() { return State().lnMarks[2].get(); }

// The kind numbers differ from the face indexes: kBtnFacePressed (1) maps to face 1,
// kBtnFaceNormal (2) to face 0, kBtnFaceDisabled (3) to face 2, and 0 or any other value returns
// white without touching State.
COLORREF GetBtnTextColor(int faceKind) {
  int face;
  switch (faceKind) {
    case kBtnFaceNormal:
      face = 0;
      break;
    case kBtnFacePressed:
      face = 1;
      break;
    case kBtnFaceDisabled:
      face = 2;
      break;
    default:
      return kWhite;
  }
  auto& s = State();
  const POINT p = CaptionPoint(face);
  if (!s.btnBitmaps || !quen::iface::RectFits(p.x, p.y, 1, 1, s.btnBitmaps->GetSize())) return kWhite;
  CDC* dc = s.btnBitmaps->GetMemoryDC(nullptr, true);
  // A null device context gives white as well.
  return dc ? dc->GetPixel(p.x, p.y) : kWhite;
}

// Each piece is a third of the frame: a 30 x 24 frame gives l = m = r = 10 and t = n = b = 8, so
// on a 100 x 40 button the top edge stretches source columns 10 to 19 to 80 pixels and the side
// edges rows 8 to 15 to 24 pixels. Pixels left over by the division (column 30 of a 31-wide frame)
// are never used. The middle piece is never copied; the fill colour stands in for it. When the
// button is narrower or lower than two corners, the edges are skipped and the corners overlap.
void DrawButtonFrame(CDC* target, int width, int height, CBitmap* frame, COLORREF fallback) {
  if (!target || width <= 0 || height <= 0) return;
  BITMAP bm{};
  if (!frame || !frame->GetSafeHandle() || !frame->GetBitmap(&bm) || bm.bmWidth < 3 || bm.bmHeight < 3) {
    target->FillSolidRect(0, 0, width, height, fallback);
    return;
  }
  const int l = bm.bmWidth / 3, m = l, r = l;
  const int t = bm.bmHeight / 3, n = t, b = t;
  CDC source;
  source.CreateCompatibleDC(target);
  CBitmap* old = source.SelectObject(frame);
  // For the 30 x 24 frame the sampled centre pixel is (15, 12).
  target->FillSolidRect(0, 0, width, height, source.GetPixel(l + m / 2, t + n / 2));
  const int w = width, h = height;
  const int midW = w - l - r, midH = h - t - b;  // negative on a button smaller than the corners
  target->StretchBlt(0, 0, l, t, &source, 0, 0, l, t, SRCCOPY);
  target->StretchBlt(w - r, 0, r, t, &source, l + m, 0, r, t, SRCCOPY);
  target->StretchBlt(0, h - b, l, b, &source, 0, t + n, l, b, SRCCOPY);
  target->StretchBlt(w - r, h - b, r, b, &source, l + m, t + n, r, b, SRCCOPY);
  if (midW > 0) {
    target->StretchBlt(l, 0, midW, t, &source, l, 0, m, t, SRCCOPY);
    target->StretchBlt(l, h - b, midW, b, &source, l, t + n, m, b, SRCCOPY);
  }
  if (midH > 0) {
    target->StretchBlt(0, t, l, midH, &source, 0, t, l, n, SRCCOPY);
    target->StretchBlt(w - r, t, r, midH, &source, l + m, t, r, n, SRCCOPY);
  }
  // The old bitmap goes back into the temporary device context before it is destroyed, so the
  // frame is no longer selected in it.
  source.SelectObject(old);
}
