// The name list's rows: stripes, the black cursor row, the front column and
// the street rows made from the map's name parts.
#include <algorithm>
#include <cstring>
#include <string>

#include "controls/name_list_box.h"
#include "foundation/drawing_helpers.h"
#include "foundation/interface/interface_fonts.h"
#include "foundation/packed_table.h"
#include "map/ekr_map.h"
#include "platform/ui/window_dc.h"

namespace {

constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kStripe = 0xE3D3C9;  // odd rows and the front column
// Street rows are built as 8-bit text of at most this many characters; the
// suffix part (", " and the suffix) of at most kSuffixPart.
constexpr size_t kRowText = 255;
constexpr size_t kSuffixPart = 99;

char UpperAnsi(char c) {
  const auto u = static_cast<unsigned char>(c);
  if ((u >= 'a' && u <= 'z') || (u >= 0xE0 && u <= 0xFE && u != 0xF7)) return static_cast<char>(u - 0x20);
  return c;
}

char LowerAnsi(char c) {
  const auto u = static_cast<unsigned char>(c);
  if ((u >= 'A' && u <= 'Z') || (u >= 0xC0 && u <= 0xDE && u != 0xD7)) return static_cast<char>(u + 0x20);
  return c;
}

}  // namespace

void CNameListBox::FormatMapItemRow(DWORD street, CString& row, CString& prefix) const {
  row.Empty();
  prefix.Empty();
  if (!m_pMap) return;
  const char *name = nullptr, *suffix = nullptr, *pre = nullptr, *type = nullptr;
  m_pMap->GetStreetNameParts(name, suffix, pre, type, street);
  std::string text = name ? name : "";
  if (type && *type) text.append(" ").append(type);
  if (text.size() > kRowText) text.resize(kRowText);
  if (suffix && *suffix) {
    std::string part = ", ";
    part.push_back(UpperAnsi(suffix[0]));
    for (const char* c = suffix + 1; *c; ++c) part.push_back(LowerAnsi(*c));
    if (part.size() > kSuffixPart) part.resize(kSuffixPart);
    text += part;
  }
  AnsiToString(text.c_str(), row);
  AnsiToString(pre, prefix);
}

void CNameListBox::OnPaint() {
  CPaintDC dc(this);
  CFont* oldFont = GetApplicationFont() ? dc.SelectObject(GetApplicationFont()) : nullptr;
  const int oldMode = dc.SetBkMode(TRANSPARENT);
  const COLORREF oldColour = dc.GetTextColor();
  const bool streets = ModeIs(kNameListStreets);
  const bool column = m_bNumberColumn || m_bDistanceColumn || streets;
  const int32_t w = !column ? 0 : m_bDistanceColumn ? DistanceColumnWidth(dc) : m_nColumnWidth;
  RECT client{};
  GetClientRect(&client);
  for (int32_t i = 0; i < m_nRows; ++i) {
    const LONG top = i * m_nRowHeight - 1, bottom = (i + 1) * m_nRowHeight;
    // The first row's texts start on the window's first pixel, not one above
    // it: the top of the line would be cut off, and the marks of capitals with
    // it ("Äulestrasse" read "Aulestrasse"). The line (a pixel less than a row)
    // still ends where the next row begins.
    const LONG textTop = std::max<LONG>(top, 0);
    if (column) dc.FillSolidRect(0, top, w, bottom - top, kStripe);
    const COLORREF fill = i == m_nCursorRow ? kBlack : (i % 2) ? kStripe : kWhite;
    dc.FillSolidRect(w, top, m_nListWidth - w, bottom - top, fill);
    const int32_t item = m_nTop + i;
    if (m_nTop < 0 || item >= m_nCount) continue;
    CString text, front;
    if (streets) {
      FormatMapItemRow(static_cast<DWORD>(m_pValues[item]), text, front);
    } else {
      text = ItemText(item);
    }
    if (m_bDistanceColumn) {
      front = DistanceText(m_pValues[item]);
    } else if (m_bNumberColumn) {
      front.Format(u"%d", item + 1);
    }
    // Every row in the list's font: a text too long is cut, never shrunk.
    if (column) {
      RECT r{1, textTop, w, bottom};
      dc.SetTextColor(kBlack);
      DrawRowText(&dc, front, &r, DT_SINGLELINE);
    }
    // The text ends where the client area does, not under the border and scroll bar.
    RECT r{column ? w + 1 : 1, textTop, std::min<LONG>(m_nListWidth, client.right), bottom};
    dc.SetTextColor(i == m_nCursorRow ? kWhite : kBlack);
    DrawRowText(&dc, text, &r, DT_SINGLELINE, m_addressLine ? m_addressLine(m_pValues[item]) : AddressLine{});
  }
  dc.SetTextColor(oldColour);
  dc.SetBkMode(oldMode);
  if (oldFont) dc.SelectObject(oldFont);
}
