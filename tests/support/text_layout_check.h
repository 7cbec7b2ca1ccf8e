// Records the texts drawn while a window paints and finds those cut off at
// their box or drawn over one another.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "platform/base/textconv.h"
#include "platform/gdi/text_record.h"

namespace quen::test {

class TextLayoutRecorder {
 public:
  TextLayoutRecorder() {
    quen::gdi::SetTextRecorder([this](const quen::gdi::DrawnText& t) { m_texts.push_back(t); });
  }
  ~TextLayoutRecorder() { quen::gdi::SetTextRecorder(nullptr); }
  TextLayoutRecorder(const TextLayoutRecorder&) = delete;
  TextLayoutRecorder& operator=(const TextLayoutRecorder&) = delete;

  void Clear() { m_texts.clear(); }
  const std::vector<quen::gdi::DrawnText>& Texts() const { return m_texts; }

  // One line for each text whose lines reach past its box (unless drawn
  // unclipped, where the box only places it) or past the picture drawn on,
  // and each pair of texts on one
  // picture whose lines cover the same pixels. A text drawn again in the same
  // place (a repaint) is no fault.
  std::vector<std::string> Faults() const {
    std::vector<std::string> faults;
    std::vector<const quen::gdi::DrawnText*> seen;
    for (const quen::gdi::DrawnText& t : m_texts) {
      if (t.text.find_first_not_of(u" ") == std::u16string::npos) continue;
      const bool again = std::any_of(seen.begin(), seen.end(), [&](const quen::gdi::DrawnText* s) {
        return s->surface == t.surface && s->text == t.text && Same(s->ink, t.ink);
      });
      if (again) continue;
      if (!(t.format & DT_NOCLIP) && !Inside(t.ink, t.box)) {
        faults.push_back("cut: " + Describe(t));
      } else if (!Inside(t.ink, RECT{0, 0, t.surfaceSize.cx, t.surfaceSize.cy})) {
        faults.push_back("cut by the picture's edge: " + Describe(t));
      }
      for (const quen::gdi::DrawnText* s : seen) {
        if (s->surface == t.surface && Overlap(s->ink, t.ink))
          faults.push_back("over: " + Describe(t) + " on " + Describe(*s));
      }
      seen.push_back(&t);
    }
    return faults;
  }

 private:
  static bool Same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
  }
  static bool Inside(const RECT& ink, const RECT& box) {
    return ink.left >= box.left && ink.top >= box.top && ink.right <= box.right && ink.bottom <= box.bottom;
  }
  static bool Overlap(const RECT& a, const RECT& b) {
    return std::max(a.left, b.left) < std::min(a.right, b.right) && std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
  }
  static std::string Describe(const quen::gdi::DrawnText& t) {
    auto rect = [](const RECT& r) {
      return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
             std::to_string(r.bottom) + ")";
    };
    return "\"" + quen::Utf16ToUtf8(t.text) + "\" " + rect(t.ink) + " in " + rect(t.box);
  }

  std::vector<quen::gdi::DrawnText> m_texts;
};

}  // namespace quen::test
