// Makes the interface folder's "Quenlo.Inf" and its five skin bitmaps from a
// skin description: every picture is drawn through platform/gdi into the
// bitmaps, and the file's rectangles are where the pictures were placed.
#pragma once

#include <filesystem>
#include <string>

#include "platform/gdi/cdc.h"
#include "tools/skin/skin_description.h"

namespace quen::skin {

// The description of the sample installation, in the repository.
std::filesystem::path SampleSkinDescription(const std::filesystem::path& sourceDir);

// Draws a glyph scaled into the box; `faceInk` is the colour of "ink face".
void PaintGlyph(CDC& dc, const Glyph& glyph, const RECT& box, COLORREF faceInk);

// Writes "Quenlo.Inf", "Quenlo.Bmp", "QuenloBtn.Bmp", "SetIcons.Bmp",
// "Satellites.Bmp" and "About.Bmp" into the device folder (made when missing;
// empty: the device root).
// Throws std::runtime_error when a file cannot be written.
void WriteInterfaceSkin(const SkinDescription& description, const std::u16string& folder);
void WriteInterfaceSkin(const std::filesystem::path& description, const std::u16string& folder);

}  // namespace quen::skin
