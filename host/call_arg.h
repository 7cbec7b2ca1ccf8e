// Arguments of the host's calls, written as text on the command line or in a
// script, and the text form of the values that come back.
//
//   i1:-5 ui1:7 i2:300 ui2:7 i4:42 ui4:7 r4:0.5 r8:1.25 bool:true bstr:text
//   empty null
//   out                   an out argument: a reference to a VARIANT the call fills
//   inout:r8:2            an in-and-out argument starting with the value given
//   ui1[]:1,2,3           a SAFEARRAY (also i4[], r8[], bool[], bstr[]; var[] takes
//                         typed elements: var[]:i4:1,bstr:x)
//   42  1.5  text         without a type: I4 for an integer, R8 for a number, else BSTR
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/com/com.h"

namespace quen::host {

class CallArg {
 public:
  CallArg();
  ~CallArg();
  CallArg(const CallArg&) = delete;
  CallArg& operator=(const CallArg&) = delete;

  // Null with `error` set when the text is not an argument.
  static std::unique_ptr<CallArg> Parse(std::string_view text, std::string& error);

  // The VARIANT handed to Invoke: the value itself, or a VT_BYREF|VT_VARIANT
  // reference to it for out and in-and-out arguments.
  VARIANT Argument();
  bool IsReference() const { return m_reference; }
  const VARIANT& value() const { return m_value; }

 private:
  VARIANT m_value;
  bool m_reference = false;
};

// "I4 42", "BSTR \"text\"", "ARRAY(UI1)[3] {1, 2, 3}", "BOOL true", "EMPTY"...
// Long strings and arrays are shortened, with their full length given.
std::string FormatValue(const VARIANT& value);

}  // namespace quen::host
