#include "platform/com/bstr.h"

#include <cstdlib>
#include <cstring>

#include "platform/base/textconv.h"

namespace {

// The block in front of the text: padding that keeps the text 8-byte aligned,
// then the byte length.
constexpr size_t kHeader = 8;

uint32_t* LengthField(BSTR text) {
  return reinterpret_cast<uint32_t*>(reinterpret_cast<char*>(text) - sizeof(uint32_t));
}

BSTR AllocBytes(const void* bytes, size_t length) {
  if (length > quen::com::kMaxBstrBytes) return nullptr;
  // Room for the byte length, the text and a zero character after it (three bytes
  // when the length is odd, so that a whole zero character follows).
  char* block = static_cast<char*>(std::malloc(kHeader + length + 3));
  if (!block) return nullptr;
  char* text = block + kHeader;
  if (bytes) {
    std::memcpy(text, bytes, length);
  } else {
    std::memset(text, 0, length);
  }
  std::memset(text + length, 0, 3);
  BSTR result = reinterpret_cast<BSTR>(text);
  *LengthField(result) = static_cast<uint32_t>(length);
  return result;
}

}  // namespace

BSTR SysAllocString(const OLECHAR* text) {
  if (!text) return nullptr;
  return AllocBytes(text, wcslen16(text) * sizeof(OLECHAR));
}

BSTR SysAllocStringLen(const OLECHAR* text, UINT length) {
  if (length > quen::com::kMaxBstrBytes / sizeof(OLECHAR)) return nullptr;
  return AllocBytes(text, static_cast<size_t>(length) * sizeof(OLECHAR));
}

BSTR SysAllocStringByteLen(const char* bytes, UINT length) { return AllocBytes(bytes, length); }

void SysFreeString(BSTR text) {
  if (text) std::free(reinterpret_cast<char*>(text) - kHeader);
}

INT SysReAllocString(BSTR* target, const OLECHAR* text) {
  if (!target) return FALSE;
  BSTR copy = nullptr;
  if (text) {
    copy = SysAllocString(text);
    if (!copy) return FALSE;
  }
  SysFreeString(*target);
  *target = copy;
  return TRUE;
}

UINT SysStringByteLen(BSTR text) { return text ? *LengthField(text) : 0; }

UINT SysStringLen(BSTR text) { return SysStringByteLen(text) / sizeof(OLECHAR); }

namespace quen::com {

BSTR AllocBstr(std::u16string_view text) {
  if (text.size() > kMaxBstrBytes / sizeof(OLECHAR)) return nullptr;
  return SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
}

std::string BstrUtf8(BSTR text) { return Utf16ToUtf8(BstrView(text)); }

std::u16string TakeBstr(BSTR& text) {
  std::u16string value(BstrView(text));
  SysFreeString(text);
  text = nullptr;
  return value;
}

Bstr::Bstr(std::string_view utf8) : m_text(AllocBstr(Utf8ToUtf16(utf8))) {}

}  // namespace quen::com
