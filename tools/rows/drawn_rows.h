// The rows and titles the live window draws for destinations: the records
// put into the previous destinations (16 at a time) or the address book, the
// screen opened by its command as the main window opens it, each entry
// selected in turn, and the texts read from the window's drawing.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "foundation/destination_record.h"

class CDialog;
class NavDlg;

namespace quen::rows {

enum class List { Previous, Book };
const char* ListName(List list);

struct DrawnRow {
  std::u16string row;    // the entry's row in the list, as drawn
  std::u16string title;  // the screen's title while the entry is selected
};

// One drawn row for each record, in their order; empty texts for a record
// the screen did not show. `look`, when given, sees the screen each time an
// entry is selected, before its texts are read.
std::vector<DrawnRow> DrawRows(NavDlg& window, List list, const std::vector<DestinationRecord>& records,
                               const std::function<void(CDialog&)>& look = {});

}  // namespace quen::rows
