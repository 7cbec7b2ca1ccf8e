/*
 * Parses the skin description text, line by line, into a SkinDescription. Words splits a line, and
 * Statement wraps the words with checked typed accessors. ParseSkinDescription sends each line to
 * one of three places: into the open glyph as a shape through ReadShape until "end", into a new
 * glyph on "glyph", or into an interface statement through ReadStatement. An invalid_argument
 * thrown while reading a line is rethrown as a runtime_error carrying its line number. After the
 * last line, an unclosed glyph or a glyph a statement names but nothing describes is an error.
 * LoadSkinDescription reads a whole file and hands it to the parser.
 */
#include "tools/skin/skin_description.h"

#include <charconv>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/gdi/gdi.h"

namespace quen::skin {

namespace {

// The words of a line: blanks separate them, "quoted text" is one word, and
// a '#' followed by a blank starts a comment.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    // '\r' counts as a blank, so lines ending in CR LF parse like plain ones.
    if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
      ++i;
    } else if (line[i] == '#' && (i + 1 == line.size() || line[i + 1] == ' ' || line[i + 1] == '\t')) {
      break;  // a comment; #RRGGBB is a colour
    } else if (line[i] == '"') {
      // A quoted word may hold blanks and '#', has no escape for a quote, and "" gives an empty
      // word.
      const size_t end = line.find('"', i + 1);
      if (end == std::string::npos) throw std::invalid_argument("a quote is not closed");
      words.push_back(line.substr(i + 1, end - i - 1));
      i = end + 1;
    } else {
      size_t end = i;
      while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r') ++end;
      words.push_back(line.substr(i, end - i));
      i = end;
    }
  }
  return words;
}

class Statement {
 public:
  explicit Statement(std::vector<std::string> words) : m_words(std::move(words)) {}
  size_t Size() const { return m_words.size(); }
  const std::string& Word(size_t i) const {
    // Statements are built only from non-empty word lists, so the first word exists for the
    // message.
    if (i >= m_words.size()) throw std::invalid_argument("'" + m_words[0] + "' needs more values");
    return m_words[i];
  }
  int Int(size_t i) const {
    const std::string& w = Word(i);
    int v = 0;
    // The whole word must be consumed: "12px", "", "+5" and out-of-range numbers are all rejected.
    const auto [end, error] = std::from_chars(w.data(), w.data() + w.size(), v);
    if (error != std::errc() || end != w.data() + w.size()) throw std::invalid_argument("not a number: " + w);
    return v;
  }
  COLORREF Colour(size_t i) const {
    const std::string& w = Word(i);
    unsigned v = 0;
    // Parses after the '#' in base 16: "#1E90FF" gives 0x1E90FF and RGB(0x1E, 0x90, 0xFF); the
    // length test rejects "#FFF".
    const auto [end, error] = std::from_chars(w.data() + 1, w.data() + w.size(), v, 16);
    if (w.size() != 7 || w[0] != '#' || error != std::errc() || end != w.data() + w.size())
      throw std::invalid_argument("not a colour #RRGGBB: " + w);
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
  }
  std::vector<int> Ints(size_t from) const {
    std::vector<int> v;
    // Takes every word from the index to the end, so the count is fixed by Exactly before the call
    // or checked by the caller after it.
    for (size_t i = from; i < m_words.size(); ++i) v.push_back(Int(i));
    return v;
  }
  void Exactly(size_t count) const {
    if (m_words.size() != count)
      throw std::invalid_argument("'" + m_words[0] + "' takes " + std::to_string(count - 1) + " values");
  }

 private:
  std::vector<std::string> m_words;
};

Shape ReadShape(const Statement& s) {
  Shape shape;
  const std::string& what = s.Word(0);
  if (what == "ink") {
    s.Exactly(2);
    shape.kind = Shape::Kind::Ink;
    // "ink face" sets faceInk and leaves color at 0.
    shape.faceInk = s.Word(1) == "face";
    if (!shape.faceInk) shape.color = s.Colour(1);
  } else if (what == "rect" || what == "ellipse") {
    s.Exactly(5);
    shape.kind = what == "rect" ? Shape::Kind::Rect : Shape::Kind::Ellipse;
    shape.coords = s.Ints(1);
  } else if (what == "poly") {
    shape.kind = Shape::Kind::Poly;
    shape.coords = s.Ints(1);
    // The numbers must pair up into at least three points.
    if (shape.coords.size() < 6 || shape.coords.size() % 2) throw std::invalid_argument("poly takes 3 or more points");
  } else if (what == "line") {
    shape.kind = Shape::Kind::Line;
    // The first value is the pen width; the points follow it.
    shape.width = s.Int(1);
    shape.coords = s.Ints(2);
    if (shape.coords.size() < 4 || shape.coords.size() % 2) throw std::invalid_argument("line takes 2 or more points");
  } else if (what == "ring") {
    s.Exactly(6);
    shape.kind = Shape::Kind::Ring;
    shape.width = s.Int(1);
    shape.coords = s.Ints(2);
  } else if (what == "text") {
    s.Exactly(8);
    shape.kind = Shape::Kind::Text;
    shape.coords = {s.Int(1), s.Int(2), s.Int(3), s.Int(4)};
    shape.height = s.Int(5);
    // The weight is stored in width.
    shape.width = s.Int(6);
    shape.text = s.Word(7);
  } else {
    throw std::invalid_argument("unknown shape '" + what + "'");
  }
  return shape;
}

// The index into faces: 0 normal, 1 pressed, 2 disabled.
int FaceIndex(const std::string& name) {
  if (name == "normal") return 0;
  if (name == "pressed") return 1;
  if (name == "disabled") return 2;
  throw std::invalid_argument("unknown face '" + name + "'");
}

void ReadStatement(const Statement& s, SkinDescription& d) {
  const std::string& what = s.Word(0);
  if (what == "size") {
    s.Exactly(2);
    d.sizeUnit = s.Int(1);
  } else if (what == "display") {
    s.Exactly(4);
    for (int i = 0; i < 3; ++i) d.display[i] = s.Int(1 + i);
  } else if (what == "appfont") {
    s.Exactly(4);
    d.appFace = s.Word(1);
    d.appHeight = s.Int(2);
    d.appWeight = s.Int(3);
  } else if (what == "maneuver") {
    s.Exactly(10);
    for (int i = 0; i < 4; ++i) d.maneuverSizes[i] = s.Int(1 + i);
    d.maneuverFace = s.Word(5);
    for (int i = 0; i < 4; ++i) d.maneuverFont[i] = s.Int(6 + i);
  } else if (what == "key") {
    s.Exactly(2);
    d.key = s.Colour(1);
  } else if (what == "face") {
    s.Exactly(7);
    d.faces[FaceIndex(s.Word(1))] = FaceColours{s.Colour(2), s.Colour(3), s.Colour(4), s.Colour(5), s.Colour(6)};
  } else if (what == "frame") {
    s.Exactly(3);
    d.frameWidth = s.Int(1);
    d.frameHeight = s.Int(2);
  } else if (what == "mark") {
    s.Exactly(4);
    // Written WIDTH HEIGHT GLYPH, but stored glyph first.
    d.mark = Drawing{s.Word(3), s.Int(1), s.Int(2)};
  } else if (what == "image") {
    s.Exactly(3);
    d.imageWidth = s.Int(1);
    d.imageHeight = s.Int(2);
  } else if (what == "button") {
    s.Exactly(4);
    d.imageButtons.push_back(ImageButton{s.Word(1), s.Word(2), s.Word(3)});
  } else if (what == "text") {
    if (s.Size() != 6 && s.Size() != 8) throw std::invalid_argument("'text' takes 5 or 7 values");
    // Written KEY WIDTH FORMAT MARK CAPTION, so the width is read from word 2. A MARK of "-" is
    // stored empty, and face and fontHeight are filled only in the eight-word form.
    TextButton b{s.Word(1), s.Word(3), s.Word(4) == "-" ? "" : s.Word(4), s.Word(5), "", s.Int(2), 0};
    if (s.Size() == 8) {
      b.face = s.Word(6);
      b.fontHeight = s.Int(7);
    }
    d.textButtons.push_back(b);
  } else if (what == "picture") {
    s.Exactly(7);
    d.pictures.push_back(Picture{s.Word(1), s.Word(6), s.Int(2), s.Int(3), s.Int(4), s.Int(5)});
  } else if (what == "icon") {
    s.Exactly(5);
    // Icons take no anchors, which stay 0.
    d.icons.push_back(Picture{s.Word(1), s.Word(4), s.Int(2), s.Int(3), 0, 0});
  } else if (what == "setting") {
    s.Exactly(6);
    d.settings.push_back(SettingItem{s.Word(1), s.Word(3), s.Word(4) == "-" ? "" : s.Word(4), s.Word(5), s.Int(2)});
  } else if (what == "satellites" || what == "about") {
    s.Exactly(4);
    (what == "about" ? d.about : d.satellites) = Drawing{s.Word(3), s.Int(1), s.Int(2)};
  } else {
    throw std::invalid_argument("unknown statement '" + what + "'");
  }
}

// Every glyph a statement names must be described.
void CheckGlyphs(const SkinDescription& d) {
  // Runs after all lines, so its errors carry no line number.
  auto need = [&](const std::string& name, const std::string& user) {
    if (!d.glyphs.count(name)) throw std::runtime_error("glyph '" + name + "' of " + user + " is not described");
  };
  for (const auto& b : d.imageButtons) need(b.glyph, b.key);
  for (const auto& p : d.pictures) need(p.glyph, p.key);
  for (const auto& p : d.icons) need(p.glyph, p.key);
  // These three are checked whether or not their statements appear.
  need(d.mark.glyph, "the 'mark' statement");
  need(d.satellites.glyph, "the 'satellites' statement");
  need(d.about.glyph, "the 'about' statement");
}

}  // namespace

SkinDescription ParseSkinDescription(const std::string& text) {
  SkinDescription d;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  Glyph* glyph = nullptr;
  while (std::getline(in, line)) {
    ++number;
    try {
      const std::vector<std::string> words = Words(line);
      if (words.empty()) continue;
      const Statement s(words);
      // While a glyph is open, every line but "end" must be a shape, so an interface statement
      // inside a glyph is reported as an unknown shape.
      if (glyph) {
        if (words[0] == "end") {
          glyph = nullptr;
        } else {
          glyph->shapes.push_back(ReadShape(s));
        }
      } else if (words[0] == "glyph") {
        if (s.Size() != 2 && s.Size() != 4) throw std::invalid_argument("'glyph' takes a name and maybe a box size");
        glyph = &d.glyphs[s.Word(1)];
        *glyph = Glyph{};
        if (s.Size() == 4) {
          glyph->boxWidth = s.Int(2);
          glyph->boxHeight = s.Int(3);
          // Checked only when a box is given; otherwise the box is 100 by 100.
          if (glyph->boxWidth <= 0 || glyph->boxHeight <= 0)
            throw std::invalid_argument("a glyph box must not be empty");
        }
      } else {
        ReadStatement(s, d);
      }
    } catch (const std::invalid_argument& e) {
      throw std::runtime_error("skin description line " + std::to_string(number) + ": " + e.what());
    }
  }
  if (glyph) throw std::runtime_error("skin description: a glyph has no 'end'");
  CheckGlyphs(d);
  return d;
}

SkinDescription LoadSkinDescription(const std::filesystem::path& path) {
  // Read in binary, so carriage returns reach Words, which treats them as blanks.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream text;
  text << in.rdbuf();
  return ParseSkinDescription(text.str());
}

}  // namespace quen::skin
