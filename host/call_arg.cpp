/*
 * Turns the text of a call argument into a VARIANT, and formats VARIANTs back into text.
 * CallArg::Parse strips the out and inout markers, then ParseValue picks one of: empty, null, a
 * typed scalar, a typed array, or an untyped number or string. ParseTyped builds scalars and
 * strings, and ParseArray builds one-dimensional SAFEARRAYs by parsing each comma-separated item.
 * FormatValue goes the other way through ArrayText and ScalarText, shortening long strings and
 * arrays. A CallArg owns its VARIANT and clears it when destroyed.
 */
#include "host/call_arg.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/base/textconv.h"

namespace quen::host {

namespace {

// Quote keeps at most this many UTF-16 units of a string, and ArrayText this many elements, before
// adding "...".
constexpr size_t kShownCharacters = 80;
constexpr size_t kShownElements = 32;

struct TypeName {
  const char* name;
  VARTYPE vt;
};
// Type prefixes written before a colon. A plain "var:" prefix is not taken as a type, so "var:x"
// falls to the untyped rules as a whole; "var" only counts in "var[]".
const TypeName kTypes[] = {{"i1", VT_I1},   {"ui1", VT_UI1}, {"i2", VT_I2},     {"ui2", VT_UI2},
                           {"i4", VT_I4},   {"ui4", VT_UI4}, {"int", VT_INT},   {"uint", VT_UINT},
                           {"r4", VT_R4},   {"r8", VT_R8},   {"bool", VT_BOOL}, {"bstr", VT_BSTR},
                           {"var", VT_VARIANT}};

// Linear, case-sensitive search of kTypes; vt is left untouched when nothing matches.
bool TypeOf(std::string_view name, VARTYPE& vt) {
  for (const TypeName& t : kTypes) {
    if (name == t.name) {
      vt = t.vt;
      return true;
    }
  }
  return false;
}

// Names the base type only, because VT_BYREF and VT_ARRAY are masked off; an unlisted type comes
// out as "VT_" plus its decimal number.
std::string TypeText(VARTYPE vt) {
  switch (vt & VT_TYPEMASK) {
    case VT_EMPTY: return "EMPTY";
    case VT_NULL: return "NULL";
    case VT_I1: return "I1";
    case VT_UI1: return "UI1";
    case VT_I2: return "I2";
    case VT_UI2: return "UI2";
    case VT_I4: return "I4";
    case VT_UI4: return "UI4";
    case VT_INT: return "INT";
    case VT_UINT: return "UINT";
    case VT_R4: return "R4";
    case VT_R8: return "R8";
    case VT_BOOL: return "BOOL";
    case VT_BSTR: return "BSTR";
    case VT_ERROR: return "ERROR";
    case VT_VARIANT: return "VARIANT";
    case VT_DISPATCH: return "DISPATCH";
    case VT_UNKNOWN: return "UNKNOWN";
    default: return "VT_" + std::to_string(vt & VT_TYPEMASK);
  }
}

// from_chars must consume every character without overflow, so "12x", "+5" and "" fail.
bool ParseInteger(std::string_view text, int64_t& value) {
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && p == end && !text.empty();
}

// The same whole-text rule for a double: out-of-range values fail through ec, and "inf" or "nan",
// which from_chars accepts, fail the isfinite check.
bool ParseReal(std::string_view text, double& value) {
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && p == end && !text.empty() && std::isfinite(value);
}

// A value of a scalar or string type from its text.
bool ParseTyped(VARTYPE vt, std::string_view text, VARIANT& out, std::string& error) {
  VariantInit(&out);
  if (vt == VT_BSTR) {
    out.bstrVal = com::AllocBstr(Utf8ToUtf16(text));
    if (!out.bstrVal) {
      error = "out of memory";
      return false;
    }
    out.vt = VT_BSTR;
    return true;
  }
  if (vt == VT_BOOL) {
    // "-1" is accepted because VARIANT_TRUE is -1; anything else, such as "TRUE" or "yes", is an
    // error.
    if (text == "true" || text == "1" || text == "-1") {
      out.boolVal = VARIANT_TRUE;
    } else if (text == "false" || text == "0") {
      out.boolVal = VARIANT_FALSE;
    } else {
      error = "not a boolean: " + std::string(text);
      return false;
    }
    out.vt = VT_BOOL;
    return true;
  }
  // Numbers go through the runtime's own conversion, which checks the range.
  VARIANT number;
  VariantInit(&number);
  int64_t i = 0;
  double d = 0;
  // The number is staged as I4 when it fits 32 bits, else as R8, so that VariantChangeType can
  // reject it for the target; e.g. "ui1:300" stages I4 300, which does not fit UI1 and fails.
  if (ParseInteger(text, i)) {
    number.vt = VT_R8;
    number.dblVal = static_cast<double>(i);
    if (i >= INT32_MIN && i <= INT32_MAX) {
      number.vt = VT_I4;
      number.lVal = static_cast<LONG>(i);
    }
  } else if (ParseReal(text, d)) {
    number.vt = VT_R8;
    number.dblVal = d;
  } else {
    error = "not a number: " + std::string(text);
    return false;
  }
  // Reals such as "i4:1.5" also reach this call, and the conversion decides how they are rounded
  // or whether they are refused.
  HRESULT hr = VariantChangeType(&out, &number, 0, vt);
  if (FAILED(hr)) {
    error = "does not fit " + TypeText(vt) + ": " + std::string(text);
    return false;
  }
  return true;
}

// Declared ahead because ParseArray and ParseValue call each other for var[] elements.
bool ParseValue(std::string_view text, VARIANT& out, std::string& error, bool allowArrays);

// Splits on every comma with no trimming or quoting, so "a,,b" gives three items with an empty
// middle one, and a string element cannot hold a comma. An empty list gives a zero-length array.
bool ParseArray(VARTYPE vt, std::string_view list, VARIANT& out, std::string& error) {
  std::vector<std::string_view> items;
  if (!list.empty()) {
    size_t start = 0;
    for (;;) {
      size_t comma = list.find(',', start);
      items.push_back(list.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
      if (comma == std::string_view::npos) break;
      start = comma + 1;
    }
  }
  SAFEARRAY* array = SafeArrayCreateVector(vt, 0, static_cast<ULONG>(items.size()));
  if (!array) {
    error = "cannot make an array of " + TypeText(vt);
    return false;
  }
  for (LONG i = 0; i < static_cast<LONG>(items.size()); ++i) {
    VARIANT element;
    // var[] items go through ParseValue with arrays forbidden, so each may carry its own prefix
    // but cannot nest; every other item is parsed as vt.
    bool ok = vt == VT_VARIANT ? ParseValue(items[i], element, error, false)
                               : ParseTyped(vt, items[i], element, error);
    if (!ok) {
      SafeArrayDestroy(array);
      return false;
    }
    // SafeArrayPutElement takes a VARIANT pointer for VT_VARIANT, the BSTR itself for VT_BSTR, and
    // otherwise the address of the value's storage in the union.
    void* where = vt == VT_VARIANT ? static_cast<void*>(&element)
                  : vt == VT_BSTR  ? static_cast<void*>(element.bstrVal)
                                   : static_cast<void*>(&element.llVal);
    HRESULT hr = SafeArrayPutElement(array, &i, where);
    // The put stores its own copy, so the parsed element is cleared at once, whether or not the
    // put succeeded.
    VariantClear(&element);
    if (FAILED(hr)) {
      SafeArrayDestroy(array);
      error = "cannot fill the array";
      return false;
    }
  }
  // out is written only after every element went in; on failure the array is destroyed and out
  // keeps what the caller set.
  VariantInit(&out);
  out.vt = VT_ARRAY | vt;
  out.parray = array;
  return true;
}

// Rules are tried in this order: the words empty and null, a known prefix before the first colon
// (with "[]" for arrays), then untyped integer, real and string. An unknown prefix is no error, so
// "abc:1" becomes the BSTR "abc:1".
bool ParseValue(std::string_view text, VARIANT& out, std::string& error, bool allowArrays) {
  VariantInit(&out);
  if (text == "empty") return true;
  if (text == "null") {
    out.vt = VT_NULL;
    return true;
  }
  size_t colon = text.find(':');
  if (colon != std::string_view::npos) {
    std::string_view type = text.substr(0, colon);
    std::string_view rest = text.substr(colon + 1);
    VARTYPE vt = VT_EMPTY;
    // Needs more than the brackets and a known element name, so "[]:1" and "x[]:1" fall through to
    // the untyped rules.
    if (type.size() > 2 && type.substr(type.size() - 2) == "[]" && TypeOf(type.substr(0, type.size() - 2), vt)) {
      if (!allowArrays) {
        error = "arrays cannot nest";
        return false;
      }
      return ParseArray(vt, rest, out, error);
    }
    if (TypeOf(type, vt) && vt != VT_VARIANT) return ParseTyped(vt, rest, out, error);
  }
  int64_t i = 0;
  double d = 0;
  // An integer beyond 32 bits skips I4 and becomes R8 by the next rule; e.g. 5000000000 gives R8
  // 5000000000.
  if (ParseInteger(text, i) && i >= INT32_MIN && i <= INT32_MAX) return ParseTyped(VT_I4, text, out, error);
  if (ParseReal(text, d)) return ParseTyped(VT_R8, text, out, error);
  return ParseTyped(VT_BSTR, text, out, error);
}

// Truncation counts UTF-16 units before conversion, while escaping works on UTF-8 bytes. Quote and
// backslash get a backslash, newline becomes \n, and other control bytes become \xNN. Multi-byte
// character bytes are at or above 0x80 and pass unchanged.
std::string Quote(std::u16string_view text) {
  std::string out = "\"";
  std::string utf8 = Utf16ToUtf8(text.substr(0, kShownCharacters));
  for (char c : utf8) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\x%02X", static_cast<unsigned char>(c));
      out += buffer;
    } else {
      out += c;
    }
  }
  // e.g. a 100-unit string shows 80 units, then ..." (100 characters).
  if (text.size() > kShownCharacters) {
    out += "...\" (" + std::to_string(text.size()) + " characters)";
  } else {
    out += '"';
  }
  return out;
}

// Up to 15 significant digits without trailing zeros, e.g. 1.25 stays 1.25 and 0.1f prints
// 0.100000001490116.
std::string Real(double d) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.15g", d);
  return buffer;
}

// The value alone, without its type.
std::string ScalarText(const VARIANT& v) {
  switch (v.vt) {
    case VT_I1: return std::to_string(v.cVal);
    case VT_UI1: return std::to_string(v.bVal);
    case VT_I2: return std::to_string(v.iVal);
    case VT_UI2: return std::to_string(v.uiVal);
    case VT_I4:
    case VT_INT: return std::to_string(v.lVal);
    case VT_UI4:
    case VT_UINT: return std::to_string(v.ulVal);
    case VT_R4: return Real(v.fltVal);
    case VT_R8: return Real(v.dblVal);
    case VT_BOOL: return v.boolVal ? "true" : "false";
    case VT_BSTR: return Quote(com::BstrView(v.bstrVal));
    case VT_ERROR: return com::HResultName(v.scode);
    case VT_DISPATCH:
    case VT_UNKNOWN: return v.punkVal ? "object" : "null";
    default: return "";
  }
}

std::string ArrayText(const VARIANT& v) {
  VARTYPE element = v.vt & VT_TYPEMASK;
  std::string out = "ARRAY(";  // appended: a literal plus a string trips GCC 12 at -O3
  out += TypeText(element);
  out += ')';
  SAFEARRAY* array = v.parray;
  if (!array) return out + " null";
  if (SafeArrayGetDim(array) != 1) return out + " of " + std::to_string(SafeArrayGetDim(array)) + " dimensions";
  // The defaults give count 0 if the bound queries fail. The count is computed in 64 bits so that
  // a full LONG range cannot overflow.
  LONG lower = 0, upper = -1;
  SafeArrayGetLBound(array, 1, &lower);
  SafeArrayGetUBound(array, 1, &upper);
  int64_t count = static_cast<int64_t>(upper) - lower + 1;
  out += '[';
  out += std::to_string(count);
  out += "] {";
  for (int64_t k = 0; k < count; ++k) {
    if (k > 0) out += ", ";
    // After 32 elements a single "..." stands for the rest; the header already gave the full
    // count.
    if (k == static_cast<int64_t>(kShownElements)) {
      out += "...";
      break;
    }
    LONG index = static_cast<LONG>(lower + k);
    VARIANT item;
    VariantInit(&item);
    // VARIANT elements print with their own type through FormatValue. Other elements are read raw
    // into the union and tagged with the array's type so that ScalarText can print them;
    // VariantClear then frees a copied BSTR.
    if (element == VT_VARIANT) {
      SafeArrayGetElement(array, &index, &item);
      out += FormatValue(item);
    } else {
      SafeArrayGetElement(array, &index, element == VT_VARIANT ? static_cast<void*>(&item)
                                                               : static_cast<void*>(&item.llVal));
      item.vt = element;
      out += ScalarText(item);
    }
    VariantClear(&item);
  }
  return out + "}";
}

}  // namespace

// m_value starts VT_EMPTY; the destructor clears whatever it holds, including a value the call
// wrote into an out argument.
CallArg::CallArg() { VariantInit(&m_value); }

CallArg::~CallArg() { VariantClear(&m_value); }

std::unique_ptr<CallArg> CallArg::Parse(std::string_view text, std::string& error) {
  auto arg = std::make_unique<CallArg>();
  // "out" alone is a reference to an empty VARIANT. "inout:" sets the reference and then parses
  // the rest as an ordinary value, so "inout:out" holds the BSTR "out".
  if (text == "out") {
    arg->m_reference = true;
    return arg;
  }
  if (text.substr(0, 6) == "inout:") {
    arg->m_reference = true;
    text.remove_prefix(6);
  }
  if (!ParseValue(text, arg->m_value, error, true)) return nullptr;
  return arg;
}

// For references, the result points at m_value, so it must not outlive this CallArg, and the
// callee writes straight into it for value() to show.
VARIANT CallArg::Argument() {
  if (!m_reference) return m_value;
  VARIANT ref;
  VariantInit(&ref);
  ref.vt = VT_BYREF | VT_VARIANT;
  ref.pvarVal = &m_value;
  return ref;
}

// A non-null VT_VARIANT reference prints its target; other by-reference values print only "BYREF"
// and the base type. EMPTY and NULL print just their name.
std::string FormatValue(const VARIANT& value) {
  if (value.vt & VT_BYREF) {
    if (value.vt == (VT_BYREF | VT_VARIANT) && value.pvarVal) return FormatValue(*value.pvarVal);
    return "BYREF " + TypeText(value.vt);
  }
  if (value.vt & VT_ARRAY) return ArrayText(value);
  if (value.vt == VT_EMPTY || value.vt == VT_NULL) return TypeText(value.vt);
  return TypeText(value.vt) + " " + ScalarText(value);
}

}  // namespace quen::host
