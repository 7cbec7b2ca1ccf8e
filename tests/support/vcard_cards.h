// A table of vCard files, each with the contacts it must give, for the tests of
// the contacts store and the seeds of its fuzz target. A contact is written
// "title/first/middle/last/suffix", then each address that is not empty as
// " home: ", " work: " or " other: " and "street/city/state/zip/country";
// contacts of one file are separated by " | ".
#pragma once

#include <string>

#include "platform/contacts/contacts.h"

namespace quen::contacts::testing {

// `text` is the raw file given to the store, and `contacts` is what RenderContact gives for each
// contact read from it, joined by " | ".
struct CardFile {
  const char* what;
  const char* text;
  const char* contacts;
};

// Traced for the first card, N:Public;John;Quincy;Dr.;Jr. lists family, given, additional, prefix
// and suffix names, and it renders as "Dr./John/Quincy/Public/Jr.". The cards mix "\r\n" and "\n"
// line ends. In "Hauptstra\xC3\x9F" "e 5", the literal is split because a \x escape takes in every
// hex digit after it, and 'e' is a hex digit.
inline const CardFile kCardFiles[] = {
    {"3.0 card with every name part, a typed address and properties read past",
     "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Public;John;Quincy;Dr.;Jr.\r\nFN:Dr. John Quincy Public Jr.\r\n"
     "ADR;TYPE=HOME:;;12 Main Street;Springfield;IL;62701;USA\r\nTEL;TYPE=CELL:+1 555 0100\r\n"
     "X-CUSTOM;X-PARAM=1:ignored\r\nEND:VCARD\r\n",
     "Dr./John/Quincy/Public/Jr. home: 12 Main Street/Springfield/IL/62701/USA"},
    {"only a middle name", "BEGIN:VCARD\nVERSION:3.0\nN:;;Maria;;\nEND:VCARD\n", "//Maria//"},
    {"no name at all, an address without a type",
     "BEGIN:VCARD\nVERSION:3.0\nADR:;;1 Elm Road;Shelbyville;;;\nEND:VCARD\n", "//// other: 1 Elm Road/Shelbyville///"},
    {"folded and escaped lines",
     "BEGIN:VCARD\nVERSION:3.0\nN:Smith\\, Sr.;Anna\\;Ma\n ria;;;\nFN:Anna Smith\n"
     "ADR;TYPE=work:;;Unit 4\\, 77 Harbour\n  Road\\nBuilding B;Port T\n\town;;;\nNOTE:a note\n folded\nEND:VCARD\n",
     "/Anna;Maria//Smith, Sr./ work: Unit 4, 77 Harbour Road\r\nBuilding B/Port Town///"},
    {"two addresses, types with other types beside them",
     "BEGIN:VCARD\nVERSION:3.0\nN:Two;Tina;;;\nADR;TYPE=home;TYPE=pref:;;2 Home St;Capital City;;;\n"
     "ADR;TYPE=WORK,POSTAL:;;2 Work St;Capital City;;;\nEND:VCARD\n",
     "/Tina//Two/ home: 2 Home St/Capital City/// work: 2 Work St/Capital City///"},
    {"three addresses, the one without a type is the other",
     "BEGIN:VCARD\nVERSION:3.0\nN:Three;Tom;;;\nADR;TYPE=home:;;3 Home St;A;;;\nADR:;;3 Other St;B;;;\n"
     "ADR;TYPE=work:;;3 Work St;C;;;\nADR;TYPE=dom:;;3 Fourth St;D;;;\nEND:VCARD\n",
     "/Tom//Three/ home: 3 Home St/A/// work: 3 Work St/C/// other: 3 Other St/B///"},
    {"2.1 bare types: home and work at once, a second home one becomes the other",
     "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Doe;Jane\r\nADR;HOME;WORK:;;1 Shared Way;Ogdenville;;;\r\n"
     "ADR;HOME:;;2 Second St;Ogdenville;;;\r\nEND:VCARD\r\n",
     "/Jane//Doe/ home: 1 Shared Way/Ogdenville/// work: 1 Shared Way/Ogdenville/// other: 2 Second St/Ogdenville///"},
    {"a broken card (no END) between good ones, and one cut off at the end",
     "BEGIN:VCARD\nVERSION:3.0\nN:One;;;;\nEND:VCARD\nBEGIN:VCARD\nVERSION:3.0\nN:Broken;;;;\n"
     "BEGIN:VCARD\nVERSION:3.0\nN:Three;;;;\nEND:VCARD\nBEGIN:VCARD\nVERSION:3.0\nN:Cut;;;;\n",
     "///One/ | ///Three/"},
    {"4.0 card: a formatted name only, a quoted type list and parameters with colons",
     "BEGIN:VCARD\nVERSION:4.0\nUID:urn:uuid:4fbe8971-0bc3-424c-9c26-36c3e1eff6b1\nFN:Acme Plumbing\n"
     "ADR;TYPE=\"home,work\";LABEL=\"1 Pipe Lane\\nCapital City: 12345\";PREF=1:;;1 Pipe Lane;Capital City;;12345;\n"
     "END:VCARD\n",
     "///Acme Plumbing/ home: 1 Pipe Lane/Capital City//12345/ work: 1 Pipe Lane/Capital City//12345/"},
    {"2.1 quoted-printable with soft line breaks and charsets, a fold keeps its blank",
     "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:M=C3=BCller;J=C3=B6rg;;;\r\n"
     "ADR;HOME;CHARSET=ISO-8859-1;QUOTED-PRINTABLE:;;Hauptstra=DFe 5;M=FC=\r\nnchen;;80331;Deutsch=\r\n"
     "land\r\nADR;WORK:;;9 Far\r\n Away Blvd;Bonn;;;\r\nEND:VCARD\r\n",
     "/J\xC3\xB6rg//M\xC3\xBCller/ home: Hauptstra\xC3\x9F" "e 5/M\xC3\xBCnchen//80331/Deutschland"
     " work: 9 Far Away Blvd/Bonn///"},
    {"2.1 card with an embedded agent card, unindented base64 and a grouped property",
     "BEGIN:VCARD\nVERSION:2.1\nN:Boss;Big;;;\nPHOTO;ENCODING=BASE64;TYPE=JPEG:\n/9j/4AAQSkZJRgABAQ\nAAAQABAAD\n\n"
     "AGENT:\nBEGIN:VCARD\nVERSION:2.1\nN:Assistant;Ann;;;\nEND:VCARD\nitem1.ADR;WORK:;;3 Office Park;Town;;;\n"
     "END:VCARD\n",
     "/Big//Boss/ work: 3 Office Park/Town///"},
};

// Every field is joined with "/" even when it is empty, so a street and city with no state, zip or
// country give "1 Elm Road/Shelbyville///".
inline std::string RenderAddress(const char* kind, const PostalAddress& a) {
  // An empty address adds nothing, which keeps a contact without addresses at its five name parts
  // alone.
  if (a.IsEmpty()) return {};
  return std::string(" ") + kind + ": " + a.Street.ToUtf8() + "/" + a.City.ToUtf8() + "/" + a.State.ToUtf8() + "/" +
         a.PostalCode.ToUtf8() + "/" + a.Country.ToUtf8();
}

// Addresses always come out as home, then work, then other, whatever order the file gives them in:
// the three-address card lists its other address before its work one, yet expects work first.
inline std::string RenderContact(const ContactItem& c) {
  return c.Title.ToUtf8() + "/" + c.FirstName.ToUtf8() + "/" + c.MiddleName.ToUtf8() + "/" + c.LastName.ToUtf8() +
         "/" + c.Suffix.ToUtf8() + RenderAddress("home", c.HomeAddress) + RenderAddress("work", c.BusinessAddress) +
         RenderAddress("other", c.OtherAddress);
}

}  // namespace quen::contacts::testing
