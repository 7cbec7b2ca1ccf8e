#include "foundation/std_messages.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/error_report.h"
#include "foundation/ini_settings.h"
#include "foundation/sort_utils.h"
#include "platform/base/textconv.h"
#include "platform/fs/files.h"
#include "platform/ui/messagebox.h"

namespace {

constexpr char kMarker[] = "{:Standard Messages:}";
// A valid line converts into fewer 16-bit characters than this.
constexpr int kLineCapacity = 2048;
constexpr const WCHAR* kCaption = u"LoadInterfaceStrings Error:";

struct Table {
  std::vector<std::unique_ptr<StdMessage>> entries;
  std::vector<InfRecord*> sorted;  // what the binary search runs over
  // Placeholders of unknown keys, and the keys already reported.
  std::map<std::u16string, CString> placeholders;
};

Table g_table;

bool IsBlank(WCHAR c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f'; }

void AddLine(const char* begin, size_t length) {
  if (static_cast<int>(g_table.entries.size()) >= kMaxStdMessages) return;
  if (length >= static_cast<size_t>(kLineCapacity)) return;  // no valid line is that long
  std::u16string line = quen::AnsiToUtf16(std::string_view(begin, length));
  size_t first = 0, last = line.size();
  while (first < last && IsBlank(line[first])) ++first;
  while (last > first && IsBlank(line[last - 1])) --last;
  line = line.substr(first, last - first);
  if (line.size() <= 1 || (line[0] == u'/' && line[1] == u'/')) return;

  auto entry = std::make_unique<StdMessage>();
  const size_t equals = line.find(u'=');
  // Without "=" the key is empty and the text begins at the line's second character.
  const size_t textStart = equals == std::u16string::npos ? 1 : equals + 2;
  if (equals != std::u16string::npos) entry->key = CString(line.substr(0, equals));
  if (textStart < line.size() - 1) entry->text = CString(line.substr(textStart, line.size() - 1 - textStart));
  g_table.entries.push_back(std::move(entry));
}

void FailLoad(const WCHAR* text) {
  if (text) MessageBoxW(nullptr, text, kCaption, MB_ICONERROR);
  FreeInterfaceStrings();
  ReportApplicationError(kErrorInterfaceFiles, u"Bad file data...", kCaption, true);
  IniSettings::SaveIniIfLoaded();
}

}  // namespace

int CompareInfKeys(const void* a, const void* b) {
  const InfRecord* ra = *static_cast<const InfRecord* const*>(a);
  const InfRecord* rb = *static_cast<const InfRecord* const*>(b);
  return ra->key.Compare(rb->key);
}

bool ParseInterfaceStrings(const char* bytes, size_t size) {
  FreeInterfaceStrings();
  const std::string_view file(bytes, size);
  const size_t marker = file.find(kMarker);
  if (marker == std::string_view::npos) return false;
  const size_t start = marker + sizeof kMarker - 1;
  size_t end = file.find("{:", start);
  if (end == std::string_view::npos) end = file.size();
  const std::string_view block = file.substr(start, end - start);

  size_t lineStart = 0;
  while (lineStart <= block.size()) {
    size_t lineEnd = block.find("\r\n", lineStart);
    if (lineEnd == std::string_view::npos) lineEnd = block.size();
    AddLine(block.data() + lineStart, lineEnd - lineStart);
    lineStart = lineEnd + 2;
  }
  for (auto& e : g_table.entries) g_table.sorted.push_back(e.get());
  std::sort(g_table.sorted.begin(), g_table.sorted.end(),
            [](const InfRecord* a, const InfRecord* b) { return CompareInfKeys(&a, &b) < 0; });
  return true;
}

void LoadInterfaceStrings() {
  CString folder;
  IniSettings::GetInterfaceFolder(folder);
  HANDLE file = CreateFileW(folder + u"\\QuenloMSG.Inf", GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    FailLoad(u"QuenloMsg.Inf file not found!");
    return;
  }
  const DWORD size = GetFileSize(file, nullptr);
  std::vector<char> buffer;
  bool readAll = size != INVALID_FILE_SIZE;
  if (readAll) {
    buffer.resize(static_cast<size_t>(size) + 1, 0);
    DWORD total = 0;
    while (total < size) {
      DWORD read = 0;
      if (!ReadFile(file, buffer.data() + total, size - total, &read, nullptr) || read == 0) break;
      total += read;
    }
    buffer.resize(total);  // only what was read is parsed
  }
  CloseHandle(file);
  if (!readAll) {
    FailLoad(u"Load Inf-file memory allocation problem!");
    return;
  }
  if (!ParseInterfaceStrings(buffer.data(), buffer.size())) {
    FailLoad(u"Standard Message Data Block not found!");
    return;
  }
  IniSettings::SaveIniIfLoaded();
}

void FreeInterfaceStrings() {
  g_table.sorted.clear();
  g_table.entries.clear();
  g_table.placeholders.clear();
}

int StdMessageCount() { return static_cast<int>(g_table.entries.size()); }

const WCHAR* GetStdMsgParms(const WCHAR* key) {
  CString upper(key ? key : u"");
  upper.MakeUpper();
  InfRecord search{upper};
  const InfRecord* searchKey = &search;
  const int index = BinarySearchAnyOrder(&searchKey, g_table.sorted.data(), g_table.sorted.size(),
                                         sizeof(InfRecord*), CompareInfKeys);
  if (index >= 0) return static_cast<const StdMessage*>(g_table.sorted[index])->text;

  // Report an unknown key once; callers ask again on every paint.
  auto found = g_table.placeholders.find(upper.str());
  if (found == g_table.placeholders.end()) {
    found = g_table.placeholders.emplace(upper.str(), CString(u"[") + upper + u"]").first;
    ReportApplicationError(kErrorInterfaceFiles, CString(u"Unknown Standard Msg code is found: ") + upper,
                           u"GetStdMsgParms Error:", true);
  }
  return found->second;
}
