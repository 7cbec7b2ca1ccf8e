/*
 * Reads text in blocks and lines: ReadInfFileBytes loads a whole open file, FindInfBlock cuts out
 * the part after a marker up to the next "{:", and ForEachInfLine splits such a block at CRLF,
 * converts each ANSI line to UTF-16, trims it and passes on only lines that are neither too long,
 * shorter than two characters, nor "//" comments.
 */
#include "foundation/interface/inf_text.h"

#include "platform/base/textconv.h"
#include "platform/fs/files.h"

namespace {

bool IsBlank(WCHAR c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f'; }

}  // namespace

std::u16string TrimInfText(std::u16string_view text) {
  size_t first = 0, last = text.size();
  while (first < last && IsBlank(text[first])) ++first;
  while (last > first && IsBlank(text[last - 1])) --last;
  return std::u16string(text.substr(first, last - first));
}

// Fails only when the size cannot be learned; a read that stops early still returns true with the
// bytes gathered so far, which may be none.
bool ReadInfFileBytes(HANDLE file, std::vector<char>& bytes) {
  const DWORD size = GetFileSize(file, nullptr);
  if (size == INVALID_FILE_SIZE) return false;
  bytes.assign(static_cast<size_t>(size) + 1, 0);
  DWORD total = 0;
  while (total < size) {
    DWORD read = 0;
    if (!ReadFile(file, bytes.data() + total, size - total, &read, nullptr) || read == 0) break;
    total += read;
  }
  bytes.resize(total);  // only what was read is parsed
  return true;
}

// Without the marker it returns false and leaves `block` as it was; the block excludes the marker
// and runs to the end of the file when no "{:" follows.
bool FindInfBlock(std::string_view file, std::string_view marker, std::string_view& block) {
  const size_t at = file.find(marker);
  if (at == std::string_view::npos) return false;
  const size_t start = at + marker.size();
  size_t end = file.find("{:", start);
  if (end == std::string_view::npos) end = file.size();
  block = file.substr(start, end - start);
  return true;
}

// Looping while lineStart <= size also visits a last line without CRLF and the empty piece after a
// trailing CRLF; lines of maxChars bytes or more are dropped before conversion, and the callback
// may change the text it receives.
void ForEachInfLine(std::string_view block, size_t maxChars, const std::function<void(std::u16string&)>& line) {
  size_t lineStart = 0;
  while (lineStart <= block.size()) {
    size_t lineEnd = block.find("\r\n", lineStart);
    if (lineEnd == std::string_view::npos) lineEnd = block.size();
    const std::string_view bytes = block.substr(lineStart, lineEnd - lineStart);
    lineStart = lineEnd + 2;
    if (bytes.size() >= maxChars) continue;  // no valid line is that long
    std::u16string text = TrimInfText(quen::AnsiToUtf16(bytes));
    if (text.size() <= 1 || (text[0] == u'/' && text[1] == u'/')) continue;
    line(text);
  }
}
