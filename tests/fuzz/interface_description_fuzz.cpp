// The interface description file "Quenlo.Inf": parsed into its tables, then
// every settings item and a few buttons looked up. Input: the file.
#include "foundation/interface/interface_data.h"
#include "platform/fs/files.h"
#include "platform/ui/messagebox.h"
#include "tests/fuzz/fuzz_support.h"
#include "tools/skin/skin_writer.h"

namespace quen::fuzz {
namespace {

// Parses the input as the file's text and queries the tables only if parsing succeeds.
// FreeInterfaceData and the clearing of recorded message boxes run in either case, so nothing from
// one input is left for the next.
void RunInterfaceDescription(const uint8_t* data, size_t size) {
  if (ParseInterfaceDescription(reinterpret_cast<const char*>(data), size)) {
    // Stops at the first index for which GetStdSettingsItem gives nothing, or after 4096 indices,
    // so a long table cannot make one run slow.
    for (int i = 0; i < 4096 && GetStdSettingsItem(i); ++i) {
    }
    // Besides keys a file may define, such as the seed's OK, an empty key and an unlikely one
    // drive the lookups down their not-found paths.
    for (const char16_t* key : {u"OK", u"CANCEL", u"MENU", u"", u"NOPE"}) {
      StdBitBtnParms bit;
      bit.key = key;
      GetStdBitBtnParms(bit);
      StdTxtBtnParms text;
      text.key = key;
      GetStdTxtBtnParms(text);
    }
    int a = 0, b = 0, c = 0;
    GetDisplayParms(a, b, c);
    GetSizeUnit();
  }
  FreeInterfaceData();
  quen::ui::ClearRecordedMessageBoxes();
}

// If writing the sample skin or reading its Quenlo.Inf back throws, sample stays empty and is
// still returned, next to the minimal file with one section, a SIZE and one button.
std::vector<Input> InterfaceDescriptionSeeds() {
  DeviceFolder();
  std::vector<uint8_t> sample;
  try {
    skin::WriteInterfaceSkin(skin::SampleSkinDescription(QUEN_SOURCE_DIR), u"\\Skin");
    quen::fs::ReadWholeFile(u"\\Skin\\Quenlo.Inf", sample);
  } catch (const std::exception&) {
  }
  return {sample, Bytes("{:Main Interface Elements:}\r\nSIZE=20\r\n::B OK=C,0,0,10,10,10,0,20,10,20,0,30,10\r\n")};
}

}  // namespace
}  // namespace quen::fuzz

QUEN_FUZZ_TARGET(interface_description, quen::fuzz::RunInterfaceDescription, quen::fuzz::InterfaceDescriptionSeeds);
