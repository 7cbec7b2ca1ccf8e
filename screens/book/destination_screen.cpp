#include "screens/book/destination_screen.h"

#include "foundation/std_messages.h"
#include "navigation/context/navigation_context.h"
#include "screens/book/address_book_dlg.h"
#include "screens/book/info_text_dlg.h"

void DestinationScreen::ShowDestinationDetails(const WCHAR* captionKey) {
  if (!m_pContext) return;
  InfoTextDlg info;
  info.m_pRecord = &m_pContext->m_pendingDestination;
  if (captionKey) info.m_caption = GetStdMsgParms(captionKey);
  RunChildScreen(info, false);
}

void DestinationScreen::AddToBookAndOpen() {
  // The book is read when its screen is made: the new entry goes in first.
  if (!m_pContext || !AddPendingToAddressBook(*m_pContext, m_hWnd)) return;
  AddressBookDlg book;
  book.m_pContext = m_pContext;
  RunChildScreen(book, true);
  CloseScreen();
}
