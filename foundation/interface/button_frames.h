// The button frames and text-button marks cut out of "QuenloBtn.Bmp" at the
// positions of the ::C line, and the caption colour of each button face.
//
// ::C values (1-based, pixels in "QuenloBtn.Bmp"): C1,C2 / C3,C4 / C5,C6 the
// frame of the normal / pressed / disabled face, each C8 wide and C7 high;
// C9,C10 / C11,C12 / C13,C14 the mark of those faces, each C22 wide and C21
// high (the "RN" and "LN" marks are cut from the same places); C15 to C20 not
// used; C23,C24 / C25,C26 / C27,C28 the pixels whose colours are the captions'
// of the normal / pressed / disabled face.
#pragma once

#include "platform/base/types.h"
#include "platform/gdi/cdc.h"

// Cuts the nine bitmaps. A piece that does not lie inside the bitmap is refused
// in one report and stays null; without "QuenloBtn.Bmp" all stay null.
void LoadBtnFrameBitmaps();

CBitmap* GetBtnFrameNormal();
CBitmap* GetBtnFramePressed();
CBitmap* GetBtnFrameDisabled();
CBitmap* GetRnMarkNormal();
CBitmap* GetRnMarkPressed();
CBitmap* GetRnMarkDisabled();
CBitmap* GetLnMarkNormal();
CBitmap* GetLnMarkPressed();
CBitmap* GetLnMarkDisabled();

// Face kinds of GetBtnTextColor.
constexpr int kBtnFacePressed = 1;
constexpr int kBtnFaceNormal = 2;
constexpr int kBtnFaceDisabled = 3;
// The caption colour of a face, sampled from "QuenloBtn.Bmp". Any other kind, a
// point outside the bitmap and a missing bitmap give white (0xFFFFFF).
COLORREF GetBtnTextColor(int faceKind);

// Paints a button face of width x height from a nine-piece frame bitmap: the
// whole face in the colour of the frame's centre pixel, then the four corners
// unscaled and the four edges stretched, each piece a third of the frame's
// width or height. Without a frame (null, or smaller than 3 x 3 pixels) the
// face is filled with `fallback` so that a button stays drawable.
void DrawButtonFrame(CDC* target, int width, int height, CBitmap* frame, COLORREF fallback);
