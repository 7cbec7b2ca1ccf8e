// CString: the system's UTF-16 string, a small class over std::u16string with
// the members the system's code uses.
#pragma once

#include <cstdarg>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/base/types.h"

class CString;

namespace quen {
// What a Format argument becomes on its way through "...": a CString its text,
// anything else itself. Other class objects would arrive as garbage, so they
// do not compile.
template <typename T>
decltype(auto) FormatArgument(const T& value) {
  if constexpr (std::is_same_v<T, CString>) {
    return value.GetString();
  } else {
    static_assert(std::is_trivially_copyable_v<T>, "Format takes numbers, pointers, WCHAR strings and CStrings");
    return (value);
  }
}
}  // namespace quen

class CString {
 public:
  CString() = default;
  CString(const WCHAR* s) : m_s(s ? s : u"") {}  // NOLINT: implicit, as on the handheld
  CString(const WCHAR* s, int length) : m_s(s ? std::u16string(s, length > 0 ? length : 0) : std::u16string()) {}
  CString(WCHAR c, int repeat = 1) : m_s(repeat > 0 ? repeat : 0, c) {}
  CString(std::u16string s) : m_s(std::move(s)) {}  // NOLINT
  CString(std::u16string_view s) : m_s(s) {}         // NOLINT
  // 8-bit text in the system's code page (see textconv.h).
  explicit CString(const char* ansi);
  static CString FromUtf8(std::string_view utf8);

  int GetLength() const { return static_cast<int>(m_s.size()); }
  bool IsEmpty() const { return m_s.empty(); }
  void Empty() { m_s.clear(); }
  WCHAR GetAt(int i) const { return m_s.at(static_cast<size_t>(i)); }
  void SetAt(int i, WCHAR c) { m_s.at(static_cast<size_t>(i)) = c; }
  WCHAR operator[](int i) const { return GetAt(i); }
  operator const WCHAR*() const { return m_s.c_str(); }  // NOLINT: as on the handheld
  const WCHAR* GetString() const { return m_s.c_str(); }
  const std::u16string& str() const { return m_s; }
  std::string ToUtf8() const;
  std::string ToAnsi() const;

  CString& operator=(const WCHAR* s) {
    m_s = s ? s : u"";
    return *this;
  }
  CString& operator=(WCHAR c) {
    m_s.assign(1, c);
    return *this;
  }
  CString& operator+=(const CString& s) {
    m_s += s.m_s;
    return *this;
  }
  CString& operator+=(const WCHAR* s) {
    if (s) m_s += s;
    return *this;
  }
  CString& operator+=(WCHAR c) {
    m_s += c;
    return *this;
  }
  friend CString operator+(const CString& a, const CString& b) { return CString(a.m_s + b.m_s); }
  friend CString operator+(const CString& a, const WCHAR* b) { return CString(a.m_s + (b ? b : u"")); }
  friend CString operator+(const WCHAR* a, const CString& b) { return CString((a ? a : u"") + b.m_s); }
  friend CString operator+(const CString& a, WCHAR b) { return CString(a.m_s + b); }
  friend CString operator+(WCHAR a, const CString& b) { return CString(std::u16string(1, a) + b.m_s); }
  friend bool operator==(const CString& a, const CString& b) { return a.m_s == b.m_s; }
  friend bool operator==(const CString& a, const WCHAR* b) { return a.m_s == (b ? b : u""); }
  friend bool operator!=(const CString& a, const CString& b) { return a.m_s != b.m_s; }
  friend bool operator!=(const CString& a, const WCHAR* b) { return !(a == b); }
  friend bool operator<(const CString& a, const CString& b) { return a.m_s < b.m_s; }

  // <0, 0, >0 by UTF-16 code units; CompareNoCase folds case first.
  int Compare(const WCHAR* s) const;
  int CompareNoCase(const WCHAR* s) const;

  CString Left(int count) const;
  CString Mid(int first) const;
  CString Mid(int first, int count) const;
  CString Right(int count) const;
  CString SpanIncluding(const WCHAR* set) const;
  CString SpanExcluding(const WCHAR* set) const;

  // Index of the first match at or after `start`, or -1.
  int Find(WCHAR c, int start = 0) const;
  int Find(const WCHAR* s, int start = 0) const;
  int ReverseFind(WCHAR c) const;
  int FindOneOf(const WCHAR* set) const;

  // Number of replacements made.
  int Replace(WCHAR from, WCHAR to);
  int Replace(const WCHAR* from, const WCHAR* to);
  int Remove(WCHAR c);
  // New length.
  int Insert(int index, WCHAR c);
  int Insert(int index, const WCHAR* s);
  int Delete(int index, int count = 1);

  CString& MakeUpper();
  CString& MakeLower();
  CString& MakeReverse();
  CString& TrimLeft();
  CString& TrimLeft(WCHAR c);
  CString& TrimLeft(const WCHAR* set);
  CString& TrimRight();
  CString& TrimRight(WCHAR c);
  CString& TrimRight(const WCHAR* set);
  CString& Trim() { return TrimRight().TrimLeft(); }

  // printf-style formatting. Conversions: d i u x X o c s S f e E g G p %, with
  // flags "-+ 0#", width and precision (also "*"), and the length modifiers
  // h, l, ll, I64. %s and %S take a WCHAR string or a CString (passed as its
  // text, as the system's code expects); %hs takes an 8-bit string.
  template <typename... Args>
  void Format(const WCHAR* format, const Args&... args) {
    FormatList(format, quen::FormatArgument(args)...);
  }
  template <typename... Args>
  void AppendFormat(const WCHAR* format, const Args&... args) {
    CString tail;
    tail.Format(format, args...);
    m_s += tail.m_s;
  }
  void FormatV(const WCHAR* format, va_list args);

  // Direct access to a buffer of at least `minLength` characters (plus a terminator).
  // ReleaseBuffer(-1) takes the length up to the first zero.
  WCHAR* GetBuffer(int minLength = 0);
  WCHAR* GetBufferSetLength(int length);
  void ReleaseBuffer(int newLength = -1);

 private:
  void FormatList(const WCHAR* format, ...);

  std::u16string m_s;
};

// Formats into a new string: FormatString(u"%d m", 10).
template <typename... Args>
CString FormatString(const WCHAR* format, const Args&... args) {
  CString s;
  s.Format(format, args...);
  return s;
}
