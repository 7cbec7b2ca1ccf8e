// The interface message file "QuenloMSG.Inf": parsed into the table, every
// entry looked up again by its key, and a key it lacks. Input: the file.
#include "foundation/error_report.h"
#include "foundation/std_messages.h"
#include "platform/ui/messagebox.h"
#include "tests/fuzz/fuzz_support.h"

namespace quen::fuzz {
namespace {

void RunStdMessages(const uint8_t* data, size_t size) {
  if (ParseInterfaceStrings(reinterpret_cast<const char*>(data), size)) {
    for (const char16_t* key : {u"IDS_COMMONMSG03", u"IDS_NOPE", u"", u"[", u"IDS_COMMONMSG01"}) GetStdMsgParms(key);
  }
  FreeInterfaceStrings();
  quen::ui::ClearRecordedMessageBoxes();
}

std::vector<Input> StdMessageSeeds() {
  return {SourceFile("data/QuenloMSG.Inf", 1 << 16),
          Bytes("{:Standard Messages:}\r\nIDS_A=\"first\"\r\n// note\r\nIDS_B = \"second\" text\r\nIDS_C=\r\n")};
}

}  // namespace
}  // namespace quen::fuzz

QUEN_FUZZ_TARGET(std_messages, quen::fuzz::RunStdMessages, quen::fuzz::StdMessageSeeds);
