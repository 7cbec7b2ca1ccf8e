// The logical lines of a vCard file: physical lines (ended by CR LF, LF or CR)
// joined where a line is folded (the next one starts with a blank) and, in a
// quoted-printable property, where a line ends in the soft break "=".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quen::contacts {

// The longest logical line kept: a longer one (a photo, a folding without end)
// is read to its end but not kept.
inline constexpr size_t kMaxLineBytes = 16u << 10;

class VCardLines {
 public:
  VCardLines(const uint8_t* data, size_t size);

  // The next logical line; false at the end of the input. `overlong` tells that
  // the line went past kMaxLineBytes: `line` then holds only its start and is
  // not to be used.
  bool Next(std::string& line, bool& overlong);

  // Version 2.1 unfolds by removing the line break only (the fold's blank is part
  // of the text); later versions remove the blank as well.
  void SetKeepFoldBlank(bool keep) { m_keepFoldBlank = keep; }

 private:
  bool NextPhysical(std::string_view& piece);
  bool NextStartsWithBlank() const;

  std::string_view m_rest;
  bool m_keepFoldBlank = false;
};

}  // namespace quen::contacts
