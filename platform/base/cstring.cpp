#include "platform/base/cstring.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <cwchar>

#include "platform/base/textconv.h"

CString::CString(const char* ansi) : m_s(ansi ? quen::AnsiToUtf16(ansi) : std::u16string()) {}

CString CString::FromUtf8(std::string_view utf8) { return CString(quen::Utf8ToUtf16(utf8)); }

std::string CString::ToUtf8() const { return quen::Utf16ToUtf8(m_s); }
std::string CString::ToAnsi() const { return quen::Utf16ToAnsi(m_s); }

int CString::Compare(const WCHAR* s) const { return lstrcmpW(m_s.c_str(), s ? s : u""); }
int CString::CompareNoCase(const WCHAR* s) const { return lstrcmpiW(m_s.c_str(), s ? s : u""); }

CString CString::Left(int count) const {
  count = std::clamp(count, 0, GetLength());
  return CString(m_s.substr(0, static_cast<size_t>(count)));
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const {
  first = std::clamp(first, 0, GetLength());
  count = std::clamp(count, 0, GetLength() - first);
  return CString(m_s.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

CString CString::Right(int count) const {
  count = std::clamp(count, 0, GetLength());
  return CString(m_s.substr(m_s.size() - static_cast<size_t>(count)));
}

CString CString::SpanIncluding(const WCHAR* set) const {
  size_t n = m_s.find_first_not_of(set ? set : u"");
  return Left(n == std::u16string::npos ? GetLength() : static_cast<int>(n));
}

CString CString::SpanExcluding(const WCHAR* set) const {
  size_t n = m_s.find_first_of(set ? set : u"");
  return Left(n == std::u16string::npos ? GetLength() : static_cast<int>(n));
}

int CString::Find(WCHAR c, int start) const {
  if (start < 0 || start > GetLength()) return -1;
  size_t n = m_s.find(c, static_cast<size_t>(start));
  return n == std::u16string::npos ? -1 : static_cast<int>(n);
}

int CString::Find(const WCHAR* s, int start) const {
  if (!s || start < 0 || start > GetLength()) return -1;
  size_t n = m_s.find(s, static_cast<size_t>(start));
  return n == std::u16string::npos ? -1 : static_cast<int>(n);
}

int CString::ReverseFind(WCHAR c) const {
  size_t n = m_s.rfind(c);
  return n == std::u16string::npos ? -1 : static_cast<int>(n);
}

int CString::FindOneOf(const WCHAR* set) const {
  size_t n = m_s.find_first_of(set ? set : u"");
  return n == std::u16string::npos ? -1 : static_cast<int>(n);
}

int CString::Replace(WCHAR from, WCHAR to) {
  int n = 0;
  for (auto& c : m_s) {
    if (c == from) {
      c = to;
      ++n;
    }
  }
  return n;
}

int CString::Replace(const WCHAR* from, const WCHAR* to) {
  size_t fromLen = wcslen16(from);
  if (fromLen == 0) return 0;
  std::u16string repl = to ? to : u"";
  int n = 0;
  size_t pos = 0;
  while ((pos = m_s.find(from, pos, fromLen)) != std::u16string::npos) {
    m_s.replace(pos, fromLen, repl);
    pos += repl.size();
    ++n;
  }
  return n;
}

int CString::Remove(WCHAR c) {
  size_t before = m_s.size();
  m_s.erase(std::remove(m_s.begin(), m_s.end(), c), m_s.end());
  return static_cast<int>(before - m_s.size());
}

int CString::Insert(int index, WCHAR c) {
  index = std::clamp(index, 0, GetLength());
  m_s.insert(m_s.begin() + index, c);
  return GetLength();
}

int CString::Insert(int index, const WCHAR* s) {
  index = std::clamp(index, 0, GetLength());
  if (s) m_s.insert(static_cast<size_t>(index), s);
  return GetLength();
}

int CString::Delete(int index, int count) {
  if (index < 0) index = 0;
  if (index < GetLength() && count > 0) {
    m_s.erase(static_cast<size_t>(index), static_cast<size_t>(std::min(count, GetLength() - index)));
  }
  return GetLength();
}

CString& CString::MakeUpper() {
  for (auto& c : m_s) c = quen::ToUpperW(c);
  return *this;
}

CString& CString::MakeLower() {
  for (auto& c : m_s) c = quen::ToLowerW(c);
  return *this;
}

CString& CString::MakeReverse() {
  std::reverse(m_s.begin(), m_s.end());
  return *this;
}

namespace {
bool IsBlank(WCHAR c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f'; }
}  // namespace

CString& CString::TrimLeft() {
  size_t i = 0;
  while (i < m_s.size() && IsBlank(m_s[i])) ++i;
  m_s.erase(0, i);
  return *this;
}

CString& CString::TrimLeft(WCHAR c) {
  size_t i = 0;
  while (i < m_s.size() && m_s[i] == c) ++i;
  m_s.erase(0, i);
  return *this;
}

CString& CString::TrimLeft(const WCHAR* set) {
  size_t n = m_s.find_first_not_of(set ? set : u"");
  m_s.erase(0, n == std::u16string::npos ? m_s.size() : n);
  return *this;
}

CString& CString::TrimRight() {
  while (!m_s.empty() && IsBlank(m_s.back())) m_s.pop_back();
  return *this;
}

CString& CString::TrimRight(WCHAR c) {
  while (!m_s.empty() && m_s.back() == c) m_s.pop_back();
  return *this;
}

CString& CString::TrimRight(const WCHAR* set) {
  size_t n = m_s.find_last_not_of(set ? set : u"");
  m_s.erase(n == std::u16string::npos ? 0 : n + 1);
  return *this;
}

WCHAR* CString::GetBuffer(int minLength) {
  if (minLength > GetLength()) m_s.resize(static_cast<size_t>(minLength));
  return m_s.data();
}

WCHAR* CString::GetBufferSetLength(int length) {
  m_s.resize(static_cast<size_t>(std::max(length, 0)));
  return m_s.data();
}

void CString::ReleaseBuffer(int newLength) {
  if (newLength < 0) {
    m_s.resize(wcslen16(m_s.c_str()));
  } else {
    m_s.resize(std::min(static_cast<size_t>(newLength), m_s.size()));
  }
}

namespace {

// One conversion of a format, parsed.
struct Spec {
  std::string flags;
  int width = -1;
  int precision = -1;
  enum { kNone, kShort, kLong, kLongLong } length = kNone;
  bool narrowString = false;
  char conv = 0;
};

// Widths and precisions beyond this are taken as this: enough for any text the
// system makes, and no overflow or huge allocation from a stray format.
constexpr int kMaxWidth = 4096;

int AddDigit(int value, WCHAR digit) { return std::min((value < 0 ? 0 : value) * 10 + (digit - u'0'), kMaxWidth); }

// One conversion by the C library, however long its result.
template <typename T>
std::u16string FormatOne(const std::string& format, T value) {
  int n = std::snprintf(nullptr, 0, format.c_str(), value);
  if (n <= 0) return {};
  std::string buf(static_cast<size_t>(n) + 1, '\0');
  std::snprintf(buf.data(), buf.size(), format.c_str(), value);
  buf.resize(static_cast<size_t>(n));
  return quen::AnsiToUtf16(buf);
}

std::string NarrowFormat(const Spec& s, const char* lengthMod) {
  // Appended piece by piece: a literal plus a string trips a false overlap
  // warning of GCC 12 at -O3.
  std::string f = "%";
  f += s.flags;
  if (s.width >= 0) f += std::to_string(s.width);
  if (s.precision >= 0) {
    f += '.';
    f += std::to_string(s.precision);
  }
  f += lengthMod;
  f += s.conv;
  return f;
}

void PadString(std::u16string& out, std::u16string_view text, const Spec& s) {
  if (s.precision >= 0 && text.size() > static_cast<size_t>(s.precision)) text = text.substr(0, s.precision);
  size_t pad = s.width > 0 && static_cast<size_t>(s.width) > text.size() ? s.width - text.size() : 0;
  bool left = s.flags.find('-') != std::string::npos;
  if (!left) out.append(pad, u' ');
  out.append(text);
  if (left) out.append(pad, u' ');
}

}  // namespace

void CString::FormatV(const WCHAR* format, va_list args) {
  std::u16string out;
  if (!format) {
    m_s.clear();
    return;
  }
  for (const WCHAR* p = format; *p; ++p) {
    if (*p != u'%') {
      out += *p;
      continue;
    }
    ++p;
    if (*p == u'%') {
      out += u'%';
      continue;
    }
    Spec s;
    while (*p == u'-' || *p == u'+' || *p == u' ' || *p == u'0' || *p == u'#') s.flags += static_cast<char>(*p++);
    if (*p == u'*') {
      int width = va_arg(args, int);
      if (width < 0) {
        s.flags += '-';
        width = width == INT_MIN ? kMaxWidth : -width;
      }
      s.width = std::min(width, kMaxWidth);
      ++p;
    } else {
      while (*p >= u'0' && *p <= u'9') s.width = AddDigit(s.width, *p++);
    }
    if (*p == u'.') {
      ++p;
      s.precision = 0;
      if (*p == u'*') {
        s.precision = std::min(va_arg(args, int), kMaxWidth);
        ++p;
      } else {
        while (*p >= u'0' && *p <= u'9') s.precision = AddDigit(s.precision, *p++);
      }
    }
    if (*p == u'h') {
      s.length = Spec::kShort;
      s.narrowString = true;
      ++p;
    } else if (*p == u'l') {
      s.length = Spec::kLong;
      ++p;
      if (*p == u'l') {
        s.length = Spec::kLongLong;
        ++p;
      }
    } else if (p[0] == u'I' && p[1] == u'6' && p[2] == u'4') {
      s.length = Spec::kLongLong;
      p += 3;
    }
    if (!*p) break;
    s.conv = static_cast<char>(*p);
    switch (*p) {
      case u'd':
      case u'i': {
        long long v = s.length == Spec::kLongLong ? va_arg(args, long long)
                      : s.length == Spec::kLong   ? va_arg(args, long)
                                                  : va_arg(args, int);
        if (s.length == Spec::kShort) v = static_cast<short>(v);
        out += FormatOne(NarrowFormat(s, "ll"), v);
        break;
      }
      case u'u':
      case u'x':
      case u'X':
      case u'o': {
        unsigned long long v = s.length == Spec::kLongLong ? va_arg(args, unsigned long long)
                               : s.length == Spec::kLong   ? va_arg(args, unsigned long)
                                                           : va_arg(args, unsigned int);
        if (s.length == Spec::kShort) v = static_cast<unsigned short>(v);
        out += FormatOne(NarrowFormat(s, "ll"), v);
        break;
      }
      case u'f':
      case u'F':
      case u'e':
      case u'E':
      case u'g':
      case u'G': {
        double v = va_arg(args, double);
        out += FormatOne(NarrowFormat(s, ""), v);
        break;
      }
      case u'c': {
        WCHAR c = static_cast<WCHAR>(va_arg(args, int));
        PadString(out, std::u16string_view(&c, 1), s);
        break;
      }
      case u's':
      case u'S': {
        if (s.narrowString) {
          const char* v = va_arg(args, const char*);
          PadString(out, quen::AnsiToUtf16(v ? v : "(null)"), s);
        } else {
          const WCHAR* v = va_arg(args, const WCHAR*);
          PadString(out, v ? std::u16string_view(v) : std::u16string_view(u"(null)"), s);
        }
        break;
      }
      case u'p': {
        void* v = va_arg(args, void*);
        out += FormatOne("%p", v);
        break;
      }
      default:
        // Unknown conversion: keep it visible rather than consume an argument.
        out += u'%';
        out += *p;
        break;
    }
  }
  m_s = std::move(out);
}

void CString::FormatList(const WCHAR* format, ...) {
  va_list args;
  va_start(args, format);
  FormatV(format, args);
  va_end(args);
}
