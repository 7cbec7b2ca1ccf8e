// The contacts screen's side of the contacts store: connecting, reading the
// names once, sorting them into the list, and the current contact's addresses.
#include <algorithm>

#include "foundation/name_order.h"
#include "platform/ui/cursor.h"
#include "screens/contacts/contacts_dlg.h"

using quen::contacts::ContactItem;
using quen::contacts::ContactItems;
using quen::contacts::ContactsStore;

// A store that is missing or cannot be read is the connection failure: the
// screen tells it and closes, showing the no-contacts text meanwhile.
bool ContactsDlg::ConnectContacts() {
  m_store = ContactsStore::Connect();
  if (m_store) return true;
  MessageBox(u"Unable to connect to Contacts.", nullptr, MB_OK);
  CloseScreen();
  return false;
}

void ContactsDlg::LoadContacts() {
  if (m_loading || !m_store) return;
  m_loading = true;
  const bool visible = m_contactList.IsWindowVisible();
  m_contactList.ShowWindow(SW_HIDE);
  m_contactList.RemoveAll();
  if (!m_store->Logon()) {
    MessageBox(u"Fail to login to contacts", nullptr, MB_OK);
    CloseScreen();
    m_loading = false;
    return;
  }
  {
    CWaitCursor wait;
    const ContactItems& items = m_store->Items();
    m_contactCount = items.Count();
    m_contacts.clear();
    m_contacts.reserve(static_cast<size_t>(m_contactCount));
    for (int i = 1; i <= m_contactCount; ++i) {
      const ContactItem* item = items.Item(i);
      m_contacts.push_back(ContactEntry{item ? ContactDisplayName(*item) : CString(u"Unnamed contact"),
                                        item ? item->Oid : 0});
    }
  }
  SortAndFillContacts();
  if (visible) m_contactList.ShowWindow(SW_SHOW);
  m_loading = false;
}

void ContactsDlg::SortAndFillContacts() {
  if (m_filling) return;
  m_filling = true;
  const bool visible = m_contactList.IsWindowVisible();
  m_contactList.ShowWindow(SW_HIDE);
  m_contactList.RemoveAll();
  std::stable_sort(m_contacts.begin(), m_contacts.end(),
                   [](const ContactEntry& a, const ContactEntry& b) { return CompareNames(a.name.str(), b.name.str()) < 0; });
  for (size_t i = 0; i < m_contacts.size(); ++i)
    m_contactList.AddString(static_cast<int32_t>(i), m_contacts[i].name, true);
  if (m_contactList.m_hWnd) {
    m_contactList.SetScrollRange(SB_VERT, 0, m_contactList.m_nCount > 0 ? kNameListScrollRange : 0, TRUE);
    m_contactList.InvalidateRect(nullptr, FALSE);
  }
  if (visible) m_contactList.ShowWindow(SW_SHOW);
  m_filling = false;
}

// The current contact's home, work and other address; the chosen address
// becomes the first of them that is not empty.
void ContactsDlg::LoadContactAddresses() {
  const ContactItem* item = nullptr;
  if (m_store && m_currentContact >= 0 && m_currentContact < static_cast<int32_t>(m_contacts.size()))
    item = m_store->GetItemFromOid(m_contacts[static_cast<size_t>(m_currentContact)].oid);
  if (item) {
    m_addresses[0] = ToContactAddress(item->HomeAddress);
    m_addresses[1] = ToContactAddress(item->BusinessAddress);
    m_addresses[2] = ToContactAddress(item->OtherAddress);
  } else {
    for (ContactAddress& a : m_addresses) a = ContactAddress{};
  }
  m_addressCount = 0;
  ContactAddress* chosen = nullptr;
  for (int k = 0; k < 3; ++k) {
    m_addressTexts[k] = FormatAddress(m_addresses[k]);
    if (m_addressTexts[k].IsEmpty()) continue;
    ++m_addressCount;
    if (!chosen) chosen = &m_addresses[k];
  }
  if (chosen) m_pChosenAddress = chosen;
}

void ContactsDlg::Disconnect() {
  if (m_store) m_store->Logoff();
  m_store.reset();
  m_contacts.clear();
}
