/*
 * Converts text between UTF-16, UTF-8 and the 8-bit code page, and supplies the zero-terminated
 * UTF-16 string, case and number helpers of the platform layer. The decoders never fail: a
 * malformed or unmappable unit becomes U+FFFD or a fallback byte, so output and input lengths can
 * differ. MultiByteToWideChar and WideCharToMultiByte build the whole result before checking the
 * caller's buffer, which is how a size of 0 can report the length needed.
 */
#include "platform/base/textconv.h"

#include <cstdlib>
#include <cstring>

namespace quen {
namespace {

// Windows-1252 bytes 0x80-0x9F.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

// Precondition: cp is at most U+10FFFF and not a surrogate, which Utf8ToUtf16 checks first.
// Example: U+1F600 leaves 0xF600 after the subtraction, giving 0xD83D and then 0xDE00.
void AppendUtf16(std::u16string& out, char32_t cp) {
  if (cp >= 0x10000) {
    cp -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (cp >> 10));
    out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
  } else {
    out += static_cast<char16_t>(cp);
  }
}

}  // namespace

// Example: U+00E9 is below 0x800, so it becomes 0xC3 (0xC0|3) and then 0xA9 (0x80|0x29).
// Surrogates are encoded as given; Utf16ToUtf8 replaces them before calling.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    // A high surrogate joins only an immediately following low one, and the pair then consumes two
    // units.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c < 0xE000) {
      c = 0xFFFD;  // unpaired surrogate
    }
    AppendUtf8(out, c);
  }
  return out;
}

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    unsigned char b = static_cast<unsigned char>(text[i]);
    char32_t cp;
    int extra;
    if (b < 0x80) {
      cp = b;
      extra = 0;
    } else if ((b & 0xE0) == 0xC0) {
      cp = b & 0x1F;
      extra = 1;
    } else if ((b & 0xF0) == 0xE0) {
      cp = b & 0x0F;
      extra = 2;
    } else if ((b & 0xF8) == 0xF0) {
      cp = b & 0x07;
      extra = 3;
    } else {
      // A byte that cannot start a sequence, such as a stray continuation byte or 0xF8-0xFF,
      // becomes one U+FFFD and only that byte is skipped.
      out += u'\xFFFD';
      ++i;
      continue;
    }
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    // On a truncated or bad sequence only the lead byte is skipped, so the bytes after it are
    // decoded afresh and each stray continuation byte yields its own U+FFFD.
    if (!ok || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) {
      out += u'\xFFFD';
      ++i;
      continue;
    }
    AppendUtf16(out, cp);
    i += extra + 1;
  }
  return out;
}

bool IsValidUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    unsigned char b = static_cast<unsigned char>(text[i]);
    int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
    // Lead bytes 0xC0 and 0xC1 could only encode ASCII in two bytes, so they are refused.
    if (extra < 0 || (extra == 1 && b < 0xC2)) return false;
    for (int k = 1; k <= extra; ++k) {
      if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += static_cast<size_t>(extra) + 1;
  }
  return true;
}

// Only bytes 0x80-0x9F go through the table, at index c - 0x80; every other byte keeps its value
// as the code point.
WCHAR AnsiCharToWide(unsigned char c) {
  if (c >= 0x80 && c < 0xA0) return kCp1252High[c - 0x80];
  return c;
}

std::u16string AnsiToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (char c : text) out += AnsiCharToWide(static_cast<unsigned char>(c));
  return out;
}

char WideCharToAnsi(WCHAR c, char fallback) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
  for (int i = 0; i < 32; ++i) {
    // A code point found at index i becomes byte 0x80 + i; the U+FFFD entries are skipped so that
    // U+FFFD itself gets the fallback.
    if (kCp1252High[i] == c && c != 0xFFFD) return static_cast<char>(0x80 + i);
  }
  return fallback;
}

std::string Utf16ToAnsi(std::u16string_view text, char fallback) {
  std::string out;
  out.reserve(text.size());
  for (char16_t c : text) out += WideCharToAnsi(c, fallback);
  return out;
}

WCHAR ToUpperW(WCHAR c) {
  if (c < 0x80) return (c >= u'a' && c <= u'z') ? static_cast<WCHAR>(c - 32) : c;
  if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return static_cast<WCHAR>(c - 32);
  if (c == 0xFF) return 0x178;
  // Example: 0x101 is odd outside the shifted runs, so it is lowercase and becomes 0x100; inside a
  // run 0x13A is even, so it is lowercase and becomes 0x139.
  if (c >= 0x100 && c <= 0x17F) {
    // Latin Extended-A alternates upper/lower, with the run 0x139-0x148 and 0x179-0x17E shifted by one.
    bool shifted = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if (c == 0x131) return u'I';
    if (c == 0x138 || c == 0x149 || c == 0x17F) return c;
    bool lower = shifted ? (c % 2 == 0) : (c % 2 == 1);
    return lower ? static_cast<WCHAR>(c - 1) : c;
  }
  if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return static_cast<WCHAR>(c - 32);
  if (c >= 0x430 && c <= 0x44F) return static_cast<WCHAR>(c - 32);
  // This Cyrillic block sits 80 above its uppercase forms, so 0x451 becomes 0x401.
  if (c >= 0x450 && c <= 0x45F) return static_cast<WCHAR>(c - 80);
  return c;
}

WCHAR ToLowerW(WCHAR c) {
  if (c < 0x80) return (c >= u'A' && c <= u'Z') ? static_cast<WCHAR>(c + 32) : c;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<WCHAR>(c + 32);
  if (c == 0x178) return 0xFF;
  if (c >= 0x100 && c <= 0x17F) {
    bool shifted = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if (c == 0x130) return u'i';
    if (c == 0x138 || c == 0x149 || c == 0x17F) return c;
    bool upper = shifted ? (c % 2 == 1) : (c % 2 == 0);
    return upper ? static_cast<WCHAR>(c + 1) : c;
  }
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return static_cast<WCHAR>(c + 32);
  if (c >= 0x410 && c <= 0x42F) return static_cast<WCHAR>(c + 32);
  if (c >= 0x400 && c <= 0x40F) return static_cast<WCHAR>(c + 80);
  return c;
}

}  // namespace quen

// Any code page other than CP_UTF8 is read as the 8-bit code page. With srcLen -1 the terminating
// zero is converted and counted, otherwise no terminator is added: "Ab" with -1 returns 3.
int MultiByteToWideChar(UINT codePage, DWORD, const char* src, int srcLen, WCHAR* dst, int dstLen) {
  if (!src || dstLen < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  size_t n = srcLen < 0 ? std::strlen(src) + 1 : static_cast<size_t>(srcLen);
  std::string_view in(src, n);
  std::u16string out = codePage == CP_UTF8 ? quen::Utf8ToUtf16(in) : quen::AnsiToUtf16(in);
  // A dstLen of 0 returns the length without touching dst, which may then be null.
  if (dstLen == 0) return static_cast<int>(out.size());
  if (!dst || out.size() > static_cast<size_t>(dstLen)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(dst, out.data(), out.size() * sizeof(WCHAR));
  return static_cast<int>(out.size());
}

int WideCharToMultiByte(UINT codePage, DWORD, const WCHAR* src, int srcLen, char* dst, int dstLen,
                        const char* defaultChar, BOOL* usedDefault) {
  if (!src || dstLen < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  size_t n = srcLen < 0 ? wcslen16(src) + 1 : static_cast<size_t>(srcLen);
  std::u16string_view in(src, n);
  std::string out;
  if (codePage == CP_UTF8) {
    out = quen::Utf16ToUtf8(in);
  } else {
    char fallback = defaultChar ? *defaultChar : '?';
    bool used = false;
    for (char16_t c : in) {
      // '\0' marks a missing mapping; a zero in the source maps to itself and is not counted as a
      // fallback. Example: U+4E2D has no 8-bit form, so it becomes the fallback ('?' when
      // defaultChar is null) and *usedDefault becomes TRUE.
      char a = quen::WideCharToAnsi(c, '\0');
      if (a == '\0' && c != 0) {
        a = fallback;
        used = true;
      }
      out += a;
    }
    // usedDefault is written only for the 8-bit code page, never for UTF-8.
    if (usedDefault) *usedDefault = used ? TRUE : FALSE;
  }
  if (dstLen == 0) return static_cast<int>(out.size());
  if (!dst || out.size() > static_cast<size_t>(dstLen)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(dst, out.data(), out.size());
  return static_cast<int>(out.size());
}

size_t wcslen16(const WCHAR* s) {
  if (!s) return 0;
  size_t n = 0;
  while (s[n]) ++n;
  return n;
}

int lstrlenW(const WCHAR* s) { return static_cast<int>(wcslen16(s)); }

WCHAR* lstrcpyW(WCHAR* dst, const WCHAR* src) {
  size_t i = 0;
  for (; src[i]; ++i) dst[i] = src[i];
  dst[i] = 0;
  return dst;
}

// n=1 writes just the terminator, a null src yields an empty string, and longer sources are cut to
// n-1 units.
WCHAR* lstrcpynW(WCHAR* dst, const WCHAR* src, int n) {
  if (n <= 0) return dst;
  int i = 0;
  for (; i < n - 1 && src && src[i]; ++i) dst[i] = src[i];
  dst[i] = 0;
  return dst;
}

int lstrcmpW(const WCHAR* a, const WCHAR* b) {
  while (*a && *a == *b) {
    ++a;
    ++b;
  }
  return (*a < *b) ? -1 : (*a > *b ? 1 : 0);
}

// Both sides are lowercased before comparing, so order follows the lowered values: 'a' equals 'A',
// and '_' (0x5F) sorts before 'A' because 'A' compares as 0x61.
int lstrcmpiW(const WCHAR* a, const WCHAR* b) {
  for (;; ++a, ++b) {
    WCHAR x = quen::ToLowerW(*a), y = quen::ToLowerW(*b);
    if (x != y) return x < y ? -1 : 1;
    if (!x) return 0;
  }
}

namespace {
// Copies the ASCII prefix that a number can occupy into a narrow buffer.
std::string NumberPrefix(const WCHAR* s, size_t* consumedBlank) {
  size_t i = 0;
  while (s[i] == u' ' || s[i] == u'\t' || s[i] == u'\n' || s[i] == u'\r' || s[i] == u'\f' || s[i] == u'\v') ++i;
  *consumedBlank = i;
  std::string out;
  // Copying stops at the first non-ASCII unit or after 400 units; each unit copied is one byte, so
  // offset k in the result is offset blank + k in s.
  for (; s[i] && s[i] < 0x80 && out.size() < 400; ++i) out += static_cast<char>(s[i]);
  return out;
}
}  // namespace

// Example: "  1.5e3abc" skips 2 blanks and strtod uses 5 characters, so *end points at 'a' and
// 1500 is returned.
double wcstod16(const WCHAR* s, const WCHAR** end) {
  if (!s) {
    if (end) *end = s;
    return 0.0;
  }
  size_t blank = 0;
  std::string narrow = NumberPrefix(s, &blank);
  char* stop = nullptr;
  double v = std::strtod(narrow.c_str(), &stop);
  size_t used = static_cast<size_t>(stop - narrow.c_str());
  // strtod also accepts "inf", "nan" and hexadecimal; the system's numbers are decimal only.
  bool decimal = used > 0 && narrow.find_first_of("xXiInN") >= used;
  // The test looks only inside the consumed prefix: "0x10" is refused and returns 0 with *end = s,
  // while "1e5n" gives 100000 because its 'n' lies past the 3 characters used.
  if (!decimal) {
    if (end) *end = s;
    return 0.0;
  }
  if (end) *end = s + blank + used;
  return v;
}

// No decimal-only check is made here; the base goes to strtol unchanged.
long wcstol16(const WCHAR* s, const WCHAR** end, int base) {
  if (!s) {
    if (end) *end = s;
    return 0;
  }
  size_t blank = 0;
  std::string narrow = NumberPrefix(s, &blank);
  char* stop = nullptr;
  long v = std::strtol(narrow.c_str(), &stop, base);
  size_t used = static_cast<size_t>(stop - narrow.c_str());
  if (end) *end = used ? s + blank + used : s;
  return v;
}
