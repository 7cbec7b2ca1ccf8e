// The readable description from which the interface description file
// "Quenlo.Inf" and its five skin bitmaps are made together, so that the file's
// rectangles and the bitmaps cannot drift apart (data/skin/quenlo.skin).
//
// One statement a line; '#' and a blank start a comment; words are separated by blanks and
// "quoted text" is one word. Colours are #RRGGBB. Glyphs are drawings in a box
// of their own units, scaled to where they are drawn:
//
//   glyph NAME [WIDTH HEIGHT]      a drawing in a box of WIDTH x HEIGHT units (100 x 100)
//     ink #RRGGBB | ink face       colour of what follows (face: the button face's glyph colour)
//     rect X0 Y0 X1 Y1             filled rectangle
//     poly X Y X Y ...             filled polygon
//     line W X Y X Y ...           line W units wide through the points
//     ellipse X0 Y0 X1 Y1          filled ellipse
//     ring W X0 Y0 X1 Y1           ellipse outline W units wide
//     text X0 Y0 X1 Y1 H WEIGHT "T"  one line centred in the box, H units high
//   end
//
// Statements of the interface (each becomes a line of "Quenlo.Inf"):
//   size N; display A B C; appfont "FACE" HEIGHT WEIGHT;
//   maneuver P1 P2 L1 L2 "FACE" BIGHEIGHT BIGWEIGHT SMALLHEIGHT SMALLWEIGHT
//   key #RRGGBB                      the transparent colour behind pictures
//   face normal|pressed|disabled FILL LIGHT DARK CAPTION GLYPH
//   frame WIDTH HEIGHT; mark WIDTH HEIGHT GLYPH; image WIDTH HEIGHT (image-button pictures)
//   button KEY ALIGN GLYPH                         ::B
//   text KEY WIDTH FORMAT MARK "CAPTION" ["FACE" HEIGHT]   ::T (MARK RN, LN or -)
//   picture KEY WIDTH HEIGHT ANCHORX ANCHORY GLYPH ::P
//   icon KEY WIDTH HEIGHT GLYPH                    ::I
//   setting KEY PAGE KIND ICON "CAPTION"           ::Q (ICON - for none)
//   satellites WIDTH HEIGHT GLYPH; about WIDTH HEIGHT GLYPH
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/base/types.h"

namespace quen::skin {

struct Shape {
  enum class Kind { Ink, Rect, Poly, Line, Ellipse, Ring, Text };
  Kind kind = Kind::Rect;
  COLORREF color = 0;    // Ink
  bool faceInk = false;  // Ink: the face's glyph colour
  int width = 0;         // Line, Ring: pen width; Text: weight
  int height = 0;        // Text: height in units
  std::vector<int> coords;
  std::string text;  // UTF-8
};

struct Glyph {
  int boxWidth = 100;
  int boxHeight = 100;
  std::vector<Shape> shapes;
};

struct FaceColours {
  COLORREF fill = 0;
  COLORREF light = 0;
  COLORREF dark = 0;
  COLORREF caption = 0;
  COLORREF glyph = 0;
};

struct TextButton {
  std::string key, format, mark, caption, face;
  int width = 0;
  int fontHeight = 0;
};

struct ImageButton {
  std::string key, alignment, glyph;
};

struct Picture {
  std::string key, glyph;
  int width = 0, height = 0, anchorX = 0, anchorY = 0;
};

struct SettingItem {
  std::string key, kind, icon, caption;
  int page = 0;
};

struct Drawing {
  std::string glyph;
  int width = 0, height = 0;
};

struct SkinDescription {
  int sizeUnit = 20;
  int display[3] = {640, 480, 640};
  std::string appFace;
  int appHeight = 16, appWeight = 0;
  int maneuverSizes[4] = {45, 60, 32, 45};
  std::string maneuverFace;
  int maneuverFont[4] = {20, 0, 12, 0};  // big height, weight; small height, weight
  COLORREF key = 0xFF00FF;
  FaceColours faces[3];  // normal, pressed, disabled
  int frameWidth = 12, frameHeight = 12;
  Drawing mark;  // the text-button mark
  int imageWidth = 14, imageHeight = 14;
  std::map<std::string, Glyph> glyphs;
  std::vector<TextButton> textButtons;
  std::vector<ImageButton> imageButtons;
  std::vector<Picture> pictures;
  std::vector<Picture> icons;  // anchors unused
  std::vector<SettingItem> settings;
  Drawing satellites;
  Drawing about;
};

// Reads a description; throws std::runtime_error naming the line of a mistake
// (an unknown statement or glyph, a missing or malformed value).
SkinDescription ParseSkinDescription(const std::string& text);
SkinDescription LoadSkinDescription(const std::filesystem::path& path);

}  // namespace quen::skin
