#include "foundation/std_messages.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/error_report.h"
#include "foundation/interface/inf_text.h"
#include "foundation/interface/interface_data.h"
#include "foundation/interface/interface_state.h"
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

void AddLine(std::u16string& line) {
  if (static_cast<int>(g_table.entries.size()) >= kMaxStdMessages) return;
  auto entry = std::make_unique<StdMessage>();
  const size_t equals = line.find(u'=');
  // Without "=" the key is empty and the text begins at the line's second character.
  const size_t textStart = equals == std::u16string::npos ? 1 : equals + 2;
  if (equals != std::u16string::npos) entry->key = CString(line.substr(0, equals));
  if (textStart < line.size() - 1) entry->text = CString(line.substr(textStart, line.size() - 1 - textStart));
  g_table.entries.push_back(std::move(entry));
}

// Without its texts the interface is unusable: everything goes.
void FailLoad(const WCHAR* text) { quen::iface::FailInterfaceLoad(text, kCaption); }

}  // namespace

int CompareInfKeys(const void* a, const void* b) {
  const InfRecord* ra = *static_cast<const InfRecord* const*>(a);
  const InfRecord* rb = *static_cast<const InfRecord* const*>(b);
  return ra->key.Compare(rb->key);
}

bool ParseInterfaceStrings(const char* bytes, size_t size) {
  FreeInterfaceStrings();
  std::string_view block;
  if (!FindInfBlock(std::string_view(bytes, size), kMarker, block)) return false;
  ForEachInfLine(block, kLineCapacity, AddLine);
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
  std::vector<char> buffer;
  const bool readAll = ReadInfFileBytes(file, buffer);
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

  // Report an unknown key once; callers ask again on every paint. After a failed
  // load every key is unknown, and the failure was reported already.
  auto found = g_table.placeholders.find(upper.str());
  if (found == g_table.placeholders.end()) {
    found = g_table.placeholders.emplace(upper.str(), CString(u"[") + upper + u"]").first;
    if (!InterfaceLoadFailed())
      ReportApplicationError(kErrorInterfaceFiles, CString(u"Unknown Standard Msg code is found: ") + upper,
                           u"GetStdMsgParms Error:", true);
  }
  return found->second;
}
