// Text conversion between UTF-16 (the system's text), UTF-8 (Linux paths, fonts,
// console) and the one 8-bit code page of the map files and the serial port.
//
// The 8-bit code page (CP_ACP) is Windows-1252 (Western European): map and
// point-of-interest names, house numbers and NMEA fields are 8-bit text in it.
// Bytes 0x00-0x7F are ASCII, 0xA0-0xFF are Latin-1, 0x80-0x9F carry the
// typographic characters of 1252; its five unassigned bytes map to U+FFFD.
#pragma once

#include <string>
#include <string_view>

#include "platform/base/types.h"

namespace quen {

std::string Utf16ToUtf8(std::u16string_view text);
// Appends one code point as UTF-8.
void AppendUtf8(std::string& out, char32_t codePoint);
std::u16string Utf8ToUtf16(std::string_view text);
// Whether `text` is shaped as UTF-8: each lead byte followed by as many
// continuation bytes as it announces, no two-byte form of an ASCII character.
// Code points are not checked (Utf8ToUtf16 replaces surrogates and values past
// U+10FFFF).
bool IsValidUtf8(std::string_view text);

// The value of a hexadecimal digit of either case; -1 for any other character.
constexpr int HexDigit(char32_t c) {
  if (c >= U'0' && c <= U'9') return static_cast<int>(c - U'0');
  if (c >= U'A' && c <= U'F') return static_cast<int>(c - U'A') + 10;
  if (c >= U'a' && c <= U'f') return static_cast<int>(c - U'a') + 10;
  return -1;
}

// 8-bit code page text <-> UTF-16.
WCHAR AnsiCharToWide(unsigned char c);
std::u16string AnsiToUtf16(std::string_view text);
// Characters the code page lacks become `fallback`.
char WideCharToAnsi(WCHAR c, char fallback = '?');
std::string Utf16ToAnsi(std::u16string_view text, char fallback = '?');

// Simple case mapping over Latin, Greek and Cyrillic; other characters pass through.
WCHAR ToUpperW(WCHAR c);
WCHAR ToLowerW(WCHAR c);

}  // namespace quen

constexpr UINT CP_ACP = 0;
constexpr UINT CP_UTF8 = 65001;
constexpr DWORD MB_PRECOMPOSED = 0x00000001;

// As on the handheld: a source length of -1 includes the terminating zero;
// a destination size of 0 returns the size needed.
int MultiByteToWideChar(UINT codePage, DWORD flags, const char* src, int srcLen, WCHAR* dst, int dstLen);
int WideCharToMultiByte(UINT codePage, DWORD flags, const WCHAR* src, int srcLen, char* dst, int dstLen,
                        const char* defaultChar, BOOL* usedDefault);

// Zero-terminated UTF-16 helpers.
size_t wcslen16(const WCHAR* s);
int lstrlenW(const WCHAR* s);
WCHAR* lstrcpyW(WCHAR* dst, const WCHAR* src);
// Copies at most n-1 characters and always terminates (n > 0).
WCHAR* lstrcpynW(WCHAR* dst, const WCHAR* src, int n);
int lstrcmpW(const WCHAR* a, const WCHAR* b);
int lstrcmpiW(const WCHAR* a, const WCHAR* b);
// wcstod on UTF-16 text: leading blanks, sign, digits, '.', exponent.
double wcstod16(const WCHAR* s, const WCHAR** end);
long wcstol16(const WCHAR* s, const WCHAR** end, int base);
