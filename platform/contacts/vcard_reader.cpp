#include "platform/contacts/vcard_reader.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "platform/contacts/vcard_lines.h"
#include "platform/contacts/vcard_property.h"
#include "platform/contacts/vcard_text.h"

namespace quen::contacts {
namespace {

bool HasType(const VCardProperty& property, std::string_view type) {
  return std::find(property.types.begin(), property.types.end(), type) != property.types.end();
}

// BEGIN:VCARD or END:VCARD, as `name` says.
bool IsCardMark(const VCardProperty& property, std::string_view name) {
  if (property.name != name) return false;
  return EqualsNoCase(Trim(property.value), "VCARD");
}

// The home, work and other address as a card's ADR properties come (the rule is
// in contacts.h).
class AddressSlots {
 public:
  void Take(const PostalAddress& address, bool home, bool work) {
    if (address.IsEmpty()) return;
    // An ADR typed neither home nor work (no TYPE at all, or only postal,
    // parcel, pref...) is the other address.
    if (!home && !work) {
      if (m_other.IsEmpty()) m_other = address;
      return;
    }
    bool placed = false;
    if (home && m_home.IsEmpty()) {
      m_home = address;
      placed = true;
    }
    if (work && m_work.IsEmpty()) {
      m_work = address;
      placed = true;
    }
    if (!placed && !m_spare) m_spare = address;
  }

  void Finish(ContactItem& contact) const {
    contact.HomeAddress = m_home;
    contact.BusinessAddress = m_work;
    contact.OtherAddress = m_other.IsEmpty() && m_spare ? *m_spare : m_other;
  }

 private:
  PostalAddress m_home, m_work, m_other;
  std::optional<PostalAddress> m_spare;  // a typed address whose kinds were taken
};

// One card's properties as they come; the first N, FN and UID count.
class CardBuilder {
 public:
  void Take(const VCardProperty& property) {
    if (property.base64) return;
    if (property.name == "N" && !m_haveName) {
      m_haveName = true;
      TakeName(property);
    } else if (property.name == "FN" && m_formattedName.empty()) {
      m_formattedName = Unescape(DecodeValue(property));
    } else if (property.name == "UID" && m_card.uid.IsEmpty()) {
      m_card.uid = Unescape(DecodeValue(property));
    } else if (property.name == "ADR") {
      TakeAddress(property);
    }
  }

  VCard Finish(size_t position) {
    ContactItem& c = m_card.contact;
    m_addresses.Finish(c);
    bool named = !(c.Title.IsEmpty() && c.FirstName.IsEmpty() && c.MiddleName.IsEmpty() && c.LastName.IsEmpty() &&
                   c.Suffix.IsEmpty());
    if (!named) c.LastName = m_formattedName;
    m_card.position = position;
    return std::move(m_card);
  }

 private:
  void TakeName(const VCardProperty& property) {
    const std::vector<std::u16string> parts = SplitValue(DecodeValue(property), u';');
    // A component may be a list ("Jim,Jack"): its items are read one after another.
    auto component = [&](size_t i) {
      std::u16string text;
      if (i >= parts.size()) return CString(text);
      for (const std::u16string& item : SplitValue(parts[i], u',')) {
        std::u16string plain = Unescape(item);
        if (plain.empty()) continue;
        if (!text.empty()) text += u' ';
        text += plain;
      }
      return CString(text);
    };
    ContactItem& c = m_card.contact;
    c.LastName = component(0);
    c.FirstName = component(1);
    c.MiddleName = component(2);
    c.Title = component(3);
    c.Suffix = component(4);
  }

  void TakeAddress(const VCardProperty& property) {
    // Post office box; extended address; street; locality; region; postal code; country.
    const std::vector<std::u16string> parts = SplitValue(DecodeValue(property), u';');
    auto component = [&](size_t i) { return i < parts.size() ? CString(Unescape(parts[i])) : CString(); };
    PostalAddress address;
    address.Street = component(2);
    address.City = component(3);
    address.State = component(4);
    address.PostalCode = component(5);
    address.Country = component(6);
    m_addresses.Take(address, HasType(property, "home"), HasType(property, "work"));
  }

  VCard m_card;
  bool m_haveName = false;
  std::u16string m_formattedName;
  AddressSlots m_addresses;
};

}  // namespace

void ReadVCards(const uint8_t* data, size_t size, size_t maxCards, std::vector<VCard>& cards) {
  if (maxCards == 0) return;
  size_t taken = 0;
  VCardLines lines(data, size);
  std::string line;
  bool overlong = false;
  VCardProperty property;

  std::optional<CardBuilder> card;  // the open card
  size_t position = 0;              // of the open card
  size_t nextPosition = 0;
  size_t embeddedDepth = 0;         // inside a card embedded after AGENT
  bool agentOpen = false;           // the last property was an empty AGENT

  while (lines.Next(line, overlong)) {
    if (overlong || !ParseVCardProperty(line, property)) continue;
    const bool begin = IsCardMark(property, "BEGIN");
    const bool end = IsCardMark(property, "END");
    if (embeddedDepth > 0) {
      if (begin) ++embeddedDepth;
      if (end) --embeddedDepth;
      continue;
    }
    if (begin && card && agentOpen) {
      embeddedDepth = 1;
      agentOpen = false;
      continue;
    }
    if (begin) {
      // A card still open here had no end: it is broken and left out.
      card.emplace();
      position = nextPosition++;
      agentOpen = false;
      lines.SetKeepFoldBlank(false);
      continue;
    }
    if (!card) continue;  // text between cards
    if (end) {
      cards.push_back(card->Finish(position));
      card.reset();
      if (++taken == maxCards) return;
      continue;
    }
    if (property.name == "VERSION") {
      std::string_view v = property.value;
      v.remove_prefix(std::min(v.size(), v.find_first_not_of(" \t")));
      lines.SetKeepFoldBlank(v.substr(0, 3) == "2.1");
    }
    agentOpen = property.name == "AGENT" && property.value.find_first_not_of(" \t") == std::string_view::npos;
    card->Take(property);
  }
}

}  // namespace quen::contacts
