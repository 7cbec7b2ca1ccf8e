// The interface description file "Quenlo.Inf" and the five skin bitmaps of the
// interface folder: the layout unit, the skinned buttons' records, the standard
// pictures, the settings items and icons, the button frames' positions, the
// fonts' faces and the manoeuvre panel's sizes.
//
// File format (8-bit text in the system's code page): the block starts after
// the first "{:Main Interface Elements:}" and ends at the next "{:" or at the
// end of the file. Lines end with CR LF and are trimmed; lines shorter than 2
// characters, comments ("//") and lines of 512 bytes or more are skipped. A line
// holding "SIZE=" sets the layout unit from the line's text after its first five
// characters. Every other line is a record: comma-separated fields, the first
// the tag (trimmed, in capitals: ::T, ::B, ::P, ::I, ::Q, ::MF, ::C, ::S, ::D,
// ::F, ::V), each tag with its fixed number of fields; a longer line's extra
// commas belong to its last field, a shorter line and an unknown tag are
// ignored. Fields are trimmed and put in capitals except faces and captions;
// numbers are read as decimal integers (0 when there are no digits).
//
// Everything here is module-wide state of the user-interface thread. Records,
// pointers and device contexts handed out are valid while the interface is
// loaded; FreeInterfaceData releases them and restores the defaults.
#pragma once

#include <cstddef>

#include "foundation/interface/interface_records.h"
#include "platform/base/types.h"
#include "platform/gdi/cdc.h"

// The whole interface load at the main window's start-up: the description file
// with its bitmaps, the message file, the satellite view's fixed points, the
// button frames and the fonts (made with `window`'s device context). Each
// failure is reported once by the step that met it. False when the description
// or the message file did not load: the interface is then unusable.
bool LoadAllInterfaceResources(HWND window);
// Loads the five bitmaps and "Quenlo.Inf" from the interface folder. On a
// missing file, a missing block or no memory: a message box naming it,
// everything freed and error 33 "Bad file data..." reported; false.
// Rectangles and sizes that do not fit their bitmap, or are negative or beyond
// any screen, are refused in one report and left empty.
bool LoadInterfaceData();
// Releases every table, bitmap, font and frame and restores the defaults. The
// ::C values stay as they were.
void FreeInterfaceData();
// True from a failed load to the next load: lookups then report nothing more,
// the failure having been reported once.
bool InterfaceLoadFailed();

// Parses the file's bytes into the tables and values (replacing the tables);
// false when the block is missing. LoadInterfaceData reads the file and calls it.
bool ParseInterfaceDescription(const char* bytes, size_t size);

// The picture of the ::P record of `key` cut out of "Quenlo.Bmp" into `bitmap`
// (which the caller owns) with the record's two values. An unknown key is
// reported (error 33) and leaves all three untouched; false then.
bool LoadStdBitmap(CBitmap& bitmap, int& extra1, int& extra2, const WCHAR* key);
// The same for an ::I record and "SetIcons.Bmp".
bool LoadSetIconsBitmap(CBitmap& bitmap, const WCHAR* key);
// The caller fills the key; it is put in capitals and the other members are
// copied from the record. An unknown key is reported and leaves the rest
// untouched; false then.
bool GetStdBitBtnParms(StdBitBtnParms& parms);
bool GetStdTxtBtnParms(StdTxtBtnParms& parms);
// The ::Q item at `index` in file order; null at and after the count.
const StdSettingsItem* GetStdSettingsItem(int index);

// The memory device context of "Quenlo.Bmp" (each call makes it anew); null
// while it is not loaded.
CDC* GetStdBitmapsDC();
// The satellite view's centre and 12 ring points (in the bitmap's coordinates),
// and the width, height and memory DC of "Satellites.Bmp" (0, 0 and null while
// it is not loaded).
void GetSatelliteView(POINT& centre, POINT (&points)[12], int& width, int& height, CDC*& dc);
// The width, height and memory DC of "About.Bmp" (0, 0 and null while not loaded).
void GetAboutBitmap(int& width, int& height, CDC*& dc);
void GetDisplayParms(int& first, int& second, int& third);
// The layout unit: the height of a standard button and of a text row.
int GetSizeUnit();
