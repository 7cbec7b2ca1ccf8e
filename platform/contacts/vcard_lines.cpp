/*
 * Splits a vCard file's bytes into logical lines. NextPhysical cuts one physical line off the
 * front of the remaining view. Next keeps joining the following pieces while they are folds or
 * quoted-printable soft breaks. HeadScan follows the text as it is added, so the soft-break rule
 * applies only once the name and parameters, before the first unquoted colon, mention
 * QUOTED-PRINTABLE. Each join reads the fold-blank setting again, so a SetKeepFoldBlank call
 * affects only the lines read after it.
 */
#include "platform/contacts/vcard_lines.h"

#include "platform/contacts/vcard_text.h"

namespace quen::contacts {
namespace {

// Finds the end of a property's name and parameters (the first colon outside
// quotes) as the pieces of a line come in, and whether they ask for
// quoted-printable. Each piece is scanned once.
class HeadScan {
 public:
  void Take(const std::string& line, size_t from) {
    if (m_done) return;
    for (size_t i = from; i < line.size(); ++i) {
      if (line[i] == '"') m_quoted = !m_quoted;
      if (line[i] == ':' && !m_quoted) {
        m_done = true;
        m_quotedPrintable = ContainsNoCase(std::string_view(line).substr(0, i), "QUOTED-PRINTABLE");
        return;
      }
    }
  }
  bool quotedPrintable() const { return m_quotedPrintable; }

 private:
  bool m_done = false;
  bool m_quoted = false;
  bool m_quotedPrintable = false;
};

}  // namespace

VCardLines::VCardLines(const uint8_t* data, size_t size)
    : m_rest(size ? reinterpret_cast<const char*>(data) : "", size) {
  if (m_rest.substr(0, 3) == "\xEF\xBB\xBF") m_rest.remove_prefix(3);  // byte order mark
}

bool VCardLines::NextPhysical(std::string_view& piece) {
  if (m_rest.empty()) return false;
  size_t end = m_rest.find_first_of("\r\n");
  if (end == std::string_view::npos) {
    piece = m_rest;
    m_rest = {};
    return true;
  }
  piece = m_rest.substr(0, end);
  size_t next = end + 1;
  // Only a CR followed directly by LF counts as one break: "a\r\r\nb" gives "a", an empty line,
  // then "b".
  if (m_rest[end] == '\r' && next < m_rest.size() && m_rest[next] == '\n') ++next;
  m_rest.remove_prefix(next);
  return true;
}

bool VCardLines::NextStartsWithBlank() const { return !m_rest.empty() && IsBlank(m_rest.front()); }

bool VCardLines::Next(std::string& line, bool& overlong) {
  line.clear();
  overlong = false;
  std::string_view piece;
  if (!NextPhysical(piece)) return false;
  HeadScan head;
  auto append = [&](std::string_view text) {
    if (overlong) return;
    // Once over the limit, nothing more is kept, but the pieces are still consumed so the next
    // call starts after this logical line.
    if (line.size() + text.size() > kMaxLineBytes) {
      overlong = true;
      return;
    }
    size_t from = line.size();
    line.append(text);
    head.Take(line, from);
  };
  append(piece);
  for (;;) {
    // The "=" must end the piece just read, and more input must follow; the "=" was appended only
    // when the line was not overlong, so only then is it removed.
    bool softBreak = head.quotedPrintable() && !piece.empty() && piece.back() == '=' && !m_rest.empty();
    if (softBreak) {
      if (!overlong) line.pop_back();
      NextPhysical(piece);
    } else if (NextStartsWithBlank()) {
      NextPhysical(piece);
      if (!m_keepFoldBlank) piece.remove_prefix(1);
    } else {
      return true;
    }
    append(piece);
  }
}

}  // namespace quen::contacts
