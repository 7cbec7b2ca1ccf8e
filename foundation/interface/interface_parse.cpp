// Parsing of "Quenlo.Inf" into the tables and single values.
#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "foundation/interface/inf_text.h"
#include "foundation/interface/interface_data.h"
#include "foundation/interface/interface_state.h"
#include "platform/base/textconv.h"

using quen::iface::State;

namespace {

// The block starts right after the first place this text appears.
constexpr char kMarker[] = "{:Main Interface Elements:}";
// A valid line converts into fewer 16-bit characters than this.
constexpr size_t kLineCapacity = 512;

// The number of comma-separated fields a tag needs, the tag itself included.
struct TagSpec {
  const char16_t* tag;
  int fields;  // the tag included
};

// For example, ::B needs 15 fields: the tag, the key, the alignment and three rectangles of 4; ::S
// needs 27: the tag, the centre's 2 and 12 points of 2.
constexpr TagSpec kTags[] = {
    {u"::T", 8},  {u"::B", 15}, {u"::P", 8}, {u"::I", 6}, {u"::Q", 6},  {u"::MF", 4},
    {u"::C", 29}, {u"::S", 27}, {u"::D", 4}, {u"::F", 4}, {u"::V", 10},
};

// A decimal integer as the C library reads it (leading blanks and a sign, up to
// the first other character, 0 without digits), held to 32 bits as a 32-bit
// long would be.
int32_t Number(const std::u16string& s) {
  const long v = wcstol16(s.c_str(), nullptr, 10);
  // long may be wider than 32 bits; "5000000000" then reads as INT32_MAX instead of a wrapped
  // value.
  return static_cast<int32_t>(std::clamp<long>(v, INT32_MIN, INT32_MAX));
}

// The fields of one record line: field 0 the tag; the last takes the rest of the line.
class Fields {
 public:
  explicit Fields(std::vector<std::u16string> raw) : m_raw(std::move(raw)) {}
  // Text fields are trimmed when read; the raw fields keep their spaces.
  CString Text(int i) const { return CString(TrimInfText(m_raw[i])); }
  CString Upper(int i) const {
    CString s = Text(i);
    s.MakeUpper();
    return s;
  }
  int32_t Num(int i) const { return Number(m_raw[i]); }
  // Four fields in a row, read as x, y, width and height.
  StdRect Rect(int first) const { return StdRect{Num(first), Num(first + 1), Num(first + 2), Num(first + 3)}; }

 private:
  std::vector<std::u16string> m_raw;
};

// Kept in the state until LoadInterfaceData reports them.
void Refuse(const CString& what) { State().problems.push_back(what.str()); }

// A size of the file that is negative or beyond any screen keeps `fallback`.
int32_t CheckedSize(int32_t value, int32_t minimum, int32_t fallback, const CString& what) {
  // For example, a ::T width of -5 for the key OK adds "::T OK width -5" and returns the fallback,
  // 0.
  if (value >= minimum && value <= kMaxInterfaceSize) return value;
  CString text;
  text.Format(u"%s %d", what.GetString(), value);
  Refuse(text);
  return fallback;
}

void StoreTextButton(const Fields& f) {
  auto& table = State().txtButtons;
  // Records of a tag past the limit are dropped without a report.
  if (table.Full()) return;
  StdTxtBtnParms* r = table.Add();
  r->key = f.Upper(1);
  r->width = CheckedSize(f.Num(2), 0, 0, u"::T " + r->key + u" width");
  const CString format = f.Upper(3);
  // Only the first letter counts; for "LM" the alignment is 'L', and any other letter keeps the
  // default 'C'.
  if (!format.IsEmpty() && (format[0] == u'L' || format[0] == u'R' || format[0] == u'C')) r->alignment = format[0];
  // A second letter M turns on word-wrap and turns off fitting; F turns off fitting only.
  if (format.GetLength() > 1 && format[1] == u'M') {
    r->multiLine = 1;
    r->fitFont = 0;
  } else if (format.GetLength() > 1 && format[1] == u'F') {
    r->fitFont = 0;
  }
  const CString mark = f.Upper(4);
  if (mark == u"RN" || mark == u"LN") r->mark = mark;
  r->fontFace = f.Text(5);
  r->fontHeight = f.Num(6);
  r->caption = f.Text(7);
}

void StoreImageButton(const Fields& f) {
  auto& table = State().bitButtons;
  if (table.Full()) return;
  StdBitBtnParms* r = table.Add();
  r->key = f.Upper(1);
  const CString alignment = f.Upper(2);
  // Unlike ::T, the whole field must be a single letter.
  if (alignment == u"L" || alignment == u"R" || alignment == u"C") r->alignment = alignment[0];
  r->normal = f.Rect(3);
  r->pressed = f.Rect(7);
  r->disabled = f.Rect(11);
}

void StorePicture(const Fields& f) {
  auto& table = State().pictures;
  if (table.Full()) return;
  StdBitmapParms* r = table.Add();
  r->key = f.Upper(1);
  r->rect = f.Rect(2);
  r->extra1 = f.Num(6);
  r->extra2 = f.Num(7);
}

void StoreIcon(const Fields& f) {
  auto& table = State().icons;
  if (table.Full()) return;
  SetIconParms* r = table.Add();
  r->key = f.Upper(1);
  r->rect = f.Rect(2);
}

void StoreSettingsItem(const Fields& f) {
  auto& table = State().settingsItems;
  if (table.Full()) return;
  StdSettingsItem* r = table.Add();
  r->key = f.Upper(1);
  r->page = f.Num(2);
  r->kind = f.Upper(3);
  r->iconKey = f.Upper(4);
  r->caption = f.Text(5);
}

void StoreManeuverView(const Fields& f) {
  ManeuverViewParms& v = State().maneuver;
  // The fallback is the current value, so a refused size keeps the value of an earlier ::V line or
  // the default.
  v.panelFirst = CheckedSize(f.Num(1), 0, v.panelFirst, u"::V panel size");
  v.panelSecond = CheckedSize(f.Num(2), 0, v.panelSecond, u"::V panel size");
  v.listFirst = CheckedSize(f.Num(3), 0, v.listFirst, u"::V list size");
  v.listSecond = CheckedSize(f.Num(4), 0, v.listSecond, u"::V list size");
  v.face = f.Text(5);
  v.bigHeight = f.Num(6);
  v.bigWeight = f.Num(7);
  v.smallHeight = f.Num(8);
  v.smallWeight = f.Num(9);
}

void StoreRecord(const CString& tag, const Fields& f) {
  auto& s = State();
  if (tag == u"::T") {
    StoreTextButton(f);
  } else if (tag == u"::B") {
    StoreImageButton(f);
  } else if (tag == u"::P") {
    StorePicture(f);
  } else if (tag == u"::I") {
    StoreIcon(f);
  } else if (tag == u"::Q") {
    StoreSettingsItem(f);
  } else if (tag == u"::MF") {
    s.mapFont = MapFontParms{f.Text(1), f.Num(2), f.Num(3)};
  } else if (tag == u"::C") {
    // Fields 1 to 28 go to c[0] to c[27].
    for (int i = 0; i < 28; ++i) s.frame.c[i] = f.Num(i + 1);
  } else if (tag == u"::S") {
    s.satellite.centre = POINT{f.Num(1), f.Num(2)};
    for (int i = 0; i < 12; ++i) s.satellite.points[i] = POINT{f.Num(3 + 2 * i), f.Num(4 + 2 * i)};
  } else if (tag == u"::D") {
    s.display = DisplayParms{f.Num(1), f.Num(2), f.Num(3)};
  } else if (tag == u"::F") {
    s.appFont = AppFontParms{f.Text(1), f.Num(2), f.Num(3)};
  } else if (tag == u"::V") {
    StoreManeuverView(f);
  }
}

void ParseLine(std::u16string& line) {
  // The line counts wherever "SIZE=" stands in it, while the number is read from the sixth
  // character on.
  if (line.find(u"SIZE=") != std::u16string::npos) {
    // A minimum of 1 keeps the layout unit from being 0.
    State().sizeUnit = CheckedSize(Number(line.substr(5)), 1, State().sizeUnit, u"SIZE=");
    return;
  }
  size_t comma = line.find(u',');
  // Without a comma the whole line is the tag.
  CString tag(TrimInfText(std::u16string_view(line).substr(0, comma)));
  tag.MakeUpper();
  const auto spec = std::find_if(std::begin(kTags), std::end(kTags), [&](const TagSpec& t) { return tag == t.tag; });
  if (spec == std::end(kTags)) return;
  // Field 0 is the tag, trimmed and in capitals.
  std::vector<std::u16string> raw{tag.str()};
  for (int i = 1; i < spec->fields; ++i) {
    // A line with too few fields is dropped whole, with no report.
    if (comma == std::u16string::npos) return;  // too few fields
    const size_t start = comma + 1;
    // The last field runs to the end of the line; "::MF,Arial,10,20,30" gives the last field
    // "20,30", which reads as 20.
    comma = i == spec->fields - 1 ? std::u16string::npos : line.find(u',', start);
    raw.push_back(line.substr(start, comma == std::u16string::npos ? std::u16string::npos : comma - start));
  }
  StoreRecord(tag, Fields(std::move(raw)));
}

template <typename Record>
void SortByKey(quen::iface::InfTable<Record>& table) {
  // Sorted with the same comparison that Find's binary search uses.
  std::sort(table.index.begin(), table.index.end(),
            [](const InfRecord* a, const InfRecord* b) { return CompareInfKeys(&a, &b) < 0; });
}

}  // namespace

bool ParseInterfaceDescription(const char* bytes, size_t size) {
  auto& s = State();
  s.txtButtons.Clear();
  s.bitButtons.Clear();
  s.pictures.Clear();
  s.icons.Clear();
  s.settingsItems.Clear();
  s.problems.clear();
  std::string_view block;
  // Without the block the tables stay empty and false is returned.
  if (!FindInfBlock(std::string_view(bytes, size), kMarker, block)) return false;
  ForEachInfLine(block, kLineCapacity, ParseLine);
  // The settings items are left in file order because they are fetched by index, not by key.
  SortByKey(s.txtButtons);
  SortByKey(s.bitButtons);
  SortByKey(s.pictures);
  SortByKey(s.icons);
  return true;
}
