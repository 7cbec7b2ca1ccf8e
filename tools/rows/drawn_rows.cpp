#include "tools/rows/drawn_rows.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <utility>

#include "app/window/command_ids.h"
#include "app/window/navdlg.h"
#include "foundation/destination_lists.h"
#include "platform/gdi/text_record.h"
#include "platform/ui/message_loop.h"
#include "screens/book/address_book_dlg.h"
#include "screens/route/previous_history_dlg.h"

namespace quen::rows {
namespace {

// Runs `step` inside the modal loop of the screen the next command opens,
// then closes the screen.
class InScreen : public CWnd {
 public:
  InScreen(NavDlg& window, std::function<void(CDialog&)> step) : m_window(window), m_step(std::move(step)) {
    CreateEx(0, nullptr, u"quenrows", WS_POPUP, RECT{0, 0, 1, 1}, nullptr, 0);
    SetTimer(1, 50);
  }
  ~InScreen() override { DestroyWindow(); }
  bool ran = false;

 private:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message != WM_TIMER || ran) return CWnd::WindowProc(message, wParam, lParam);
    CDialog* screen = m_window.m_pOpenDialog;
    if (!screen || !screen->m_hWnd || !screen->ContinueModal()) return 0;
    ran = true;
    KillTimer(1);
    m_step(*screen);
    screen->SendMessage(WM_CLOSE);
    return 0;
  }
  NavDlg& m_window;
  std::function<void(CDialog&)> m_step;
};

// The list's file written with `records`, first to last.
void WriteList(List list, const DestinationRecord* records, size_t count) {
  DestinationList& entries = list == List::Previous ? PreviousHistory() : AddressBook();
  entries.Change([&](DestinationList::Entries& all) {
    all.clear();
    for (size_t j = 0; j < count; ++j) all.push_back(std::make_shared<const DestinationRecord>(records[j]));
  });
}

// The texts one window draws when it paints now.
std::vector<gdi::DrawnText> Painted(CWnd& window) {
  std::vector<gdi::DrawnText> texts;
  auto outer = gdi::SetTextRecorder([&](const gdi::DrawnText& t) { texts.push_back(t); });
  window.InvalidateRect(nullptr, FALSE);
  window.UpdateWindow();
  gdi::SetTextRecorder(std::move(outer));
  return texts;
}

}  // namespace

const char* ListName(List list) { return list == List::Previous ? "previous" : "book"; }

std::vector<DrawnRow> DrawRows(NavDlg& window, List list, const std::vector<DestinationRecord>& records,
                               const std::function<void(CDialog&)>& look) {
  std::vector<DrawnRow> drawn(records.size());
  const size_t batch = list == List::Previous ? kHistorySlots : kAddressBookSlots;
  for (size_t first = 0; first < records.size(); first += batch) {
    const size_t count = std::min(batch, records.size() - first);
    WriteList(list, records.data() + first, count);
    InScreen reader(window, [&](CDialog& screen) {
      auto* previous = dynamic_cast<PreviousHistoryDlg*>(&screen);
      auto* book = dynamic_cast<AddressBookDlg*>(&screen);
      if (!previous && !book) return;
      CNameListBox& names = previous ? previous->m_list : book->m_list;
      for (int32_t i = 0; i < names.m_nCount; ++i) {
        // Selected as a tap on its row selects it (the book's keys go to its
        // search field).
        names.SelectIndex(i);
        quen::ui::PumpMessages();
        if (look) look(screen);
        const int32_t slot = names.m_pValues[i];
        if (slot < 0 || static_cast<size_t>(slot) >= count) continue;
        DrawnRow& row = drawn[first + static_cast<size_t>(slot)];
        // The title: drawn centred in its box, where the map's labels are
        // placed on their points unclipped.
        for (const gdi::DrawnText& t : Painted(screen))
          if ((t.format & DT_CENTER) && (t.format & DT_VCENTER) && !(t.format & DT_NOCLIP)) row.title = t.text;
        // The rows top down, each after its number where the list has them.
        const std::vector<gdi::DrawnText> rows = Painted(names);
        const size_t at = static_cast<size_t>(names.m_nCursorRow) * (names.m_bNumberColumn ? 2 : 1) +
                          (names.m_bNumberColumn ? 1 : 0);
        if (names.m_nCursorRow >= 0 && at < rows.size()) row.row = rows[at].text;
      }
    });
    window.SendMessage(WM_COMMAND, list == List::Previous ? kCmdPreviousHistory : kCmdAddressBook, 0);
  }
  return drawn;
}

}  // namespace quen::rows
