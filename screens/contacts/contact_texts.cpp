// The contacts screens' texts: names, addresses and the street clean-up.
#include "screens/contacts/contact_texts.h"

#include <string>

namespace {

// Letters, digits and everything beyond ASCII (accented letters) make words.
bool IsWordChar(char16_t c) {
  return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c >= 0x80;
}

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// `text` without the standalone occurrences of `word`: nothing that makes a
// word may stand right before it, nor right after a word ending in a letter.
std::u16string RemoveWord(const std::u16string& text, std::u16string_view word) {
  std::u16string out;
  // A word ending in a non-word character, such as "ST.", is removed even when a letter follows
  // it: "ST.JAMES" becomes " JAMES", while "STREETS" is kept.
  const bool checkAfter = IsWordChar(word.back());
  size_t from = 0;
  // Each search starts one past the last hit, and a hit that starts inside a removed one is
  // skipped by the at < from test.
  for (size_t at = text.find(word); at != std::u16string::npos; at = text.find(word, at + 1)) {
    const size_t end = at + word.size();
    const bool startsWord = at == 0 || !IsWordChar(text[at - 1]);
    const bool endsWord = !checkAfter || end == text.size() || !IsWordChar(text[end]);
    if (!startsWord || !endsWord || at < from) continue;
    out.append(text, from, at - from);
    // A space takes the word's place so that its neighbours stay apart.
    out += u' ';
    from = end;
  }
  out.append(text, from, std::u16string::npos);
  return out;
}

}  // namespace

ContactAddress ToContactAddress(const quen::contacts::PostalAddress& a) {
  return ContactAddress{a.City, a.Street, a.Country, a.PostalCode, a.State};
}

CString ContactDisplayName(const quen::contacts::ContactItem& contact) {
  CString name;
  for (const CString* part : {&contact.Title, &contact.FirstName, &contact.MiddleName, &contact.LastName,
                              &contact.Suffix}) {
    if (!name.IsEmpty()) name += u" ";
    name += *part;
    // Trimming after each part keeps empty parts from leaving spaces behind. Example: "", "ANN",
    // "", "LEE", "" gives "ANN LEE".
    name.TrimRight();
  }
  if (name.IsEmpty()) name = u"Unnamed contact";
  return name;
}

CString FormatAddress(const ContactAddress& address) {
  CString text;
  // An empty field is skipped together with its separator, and the text keeps the separator of the
  // last field added.
  auto add = [&text](CString field, const WCHAR* after) {
    field.Trim();
    if (field.IsEmpty()) return;
    text += field;
    text += after;
  };
  add(address.Street, u", ");
  add(address.City, u",\r\n");
  add(address.PostalCode, u",\r\n");
  add(address.State, u", ");
  add(address.Country, u".");
  return text;
}

CString CleanStreetText(const CString& street) {
  CString upper = street;
  upper.MakeUpper();
  // Upper-casing first makes both matches ignore case.
  std::u16string text = RemoveWord(RemoveWord(upper.str(), u"ST."), u"STREET");
  std::u16string out;
  for (char16_t c : text) {
    if (IsBlank(c)) {
      // Blanks at the start are dropped, and each run of blanks becomes one space.
      if (!out.empty() && out.back() != u' ') out += u' ';
    } else {
      out += c;
    }
  }
  CString cleaned(out);
  cleaned.Trim();
  return cleaned;
}

CString FillNamePlaceholder(const CString& pattern, const CString& value) {
  // Only the first "%s" is filled; a pattern without one comes back as it is.
  const int at = pattern.Find(u"%s");
  if (at < 0) return pattern;
  return pattern.Left(at) + value + pattern.Mid(at + 2);
}
