#include "map/street_words.h"

#include <algorithm>

#include "foundation/name_order.h"
#include "map/street_match.h"

namespace quen {

namespace {

// What a table word names.
enum Key : uint16_t {
  kNone,
  // Kinds of street.
  kStreet, kAvenue, kBoulevard, kRoad, kLane, kDrive, kCourt, kPlace, kWay, kTerrace, kCircle, kParkway, kHighway,
  kAlley, kSquare, kPike, kTrail, kCrescent, kExtension, kRue, kRoute, kChemin, kImpasse, kAllee, kQuai, kPromenade,
  kEscalier, kMontee, kPassage, kStrasse, kGasse, kWeg, kPlatz, kVia, kViale, kPiazza, kCarrer, kAvinguda, kPasseig,
  kPlaca, kCalle, kPlaza, kCamino, kCami, kCarretera,
  // Compass points.
  kNorth, kSouth, kEast, kWest, kNorthEast, kNorthWest, kSouthEast, kSouthWest,
  // Titles.
  kSaint, kSainte, kDoctor, kMount, kFort,
  // Numbers: kNumber + n.
  kNumber = 1000,
};

enum class Role : uint8_t { Type, Compass, Title, Number };

struct TableWord {
  std::u16string_view word;
  uint16_t key;
  Role role;
};

constexpr uint16_t N(int n) { return static_cast<uint16_t>(kNumber + n); }

// The forms of the maps' languages (folded), with their usual abbreviations.
constexpr TableWord kTable[] = {
    {u"STREET", kStreet, Role::Type},       {u"ST", kStreet, Role::Type},          {u"STR", kStreet, Role::Type},
    {u"AVENUE", kAvenue, Role::Type},       {u"AVE", kAvenue, Role::Type},         {u"AV", kAvenue, Role::Type},
    {u"AVN", kAvenue, Role::Type},          {u"BOULEVARD", kBoulevard, Role::Type}, {u"BLVD", kBoulevard, Role::Type},
    {u"BD", kBoulevard, Role::Type},        {u"BVD", kBoulevard, Role::Type},      {u"BOUL", kBoulevard, Role::Type},
    {u"ROAD", kRoad, Role::Type},           {u"RD", kRoad, Role::Type},            {u"LANE", kLane, Role::Type},
    {u"LN", kLane, Role::Type},             {u"DRIVE", kDrive, Role::Type},        {u"DR", kDrive, Role::Type},
    {u"DRV", kDrive, Role::Type},           {u"COURT", kCourt, Role::Type},        {u"CT", kCourt, Role::Type},
    {u"PLACE", kPlace, Role::Type},         {u"PL", kPlace, Role::Type},           {u"WAY", kWay, Role::Type},
    {u"WY", kWay, Role::Type},              {u"TERRACE", kTerrace, Role::Type},    {u"TER", kTerrace, Role::Type},
    {u"TERR", kTerrace, Role::Type},        {u"CIRCLE", kCircle, Role::Type},      {u"CIR", kCircle, Role::Type},
    {u"PARKWAY", kParkway, Role::Type},     {u"PKWY", kParkway, Role::Type},       {u"HIGHWAY", kHighway, Role::Type},
    {u"HWY", kHighway, Role::Type},         {u"ALLEY", kAlley, Role::Type},        {u"ALY", kAlley, Role::Type},
    {u"SQUARE", kSquare, Role::Type},       {u"SQ", kSquare, Role::Type},          {u"PIKE", kPike, Role::Type},
    {u"TRAIL", kTrail, Role::Type},         {u"TRL", kTrail, Role::Type},          {u"CRESCENT", kCrescent, Role::Type},
    {u"CRES", kCrescent, Role::Type},       {u"EXTENSION", kExtension, Role::Type}, {u"EXT", kExtension, Role::Type},
    {u"RUE", kRue, Role::Type},             {u"ROUTE", kRoute, Role::Type},        {u"RTE", kRoute, Role::Type},
    {u"CHEMIN", kChemin, Role::Type},       {u"CH", kChemin, Role::Type},          {u"CHEM", kChemin, Role::Type},
    {u"IMPASSE", kImpasse, Role::Type},     {u"IMP", kImpasse, Role::Type},        {u"ALLEE", kAllee, Role::Type},
    {u"ALLEES", kAllee, Role::Type},        {u"QUAI", kQuai, Role::Type},          {u"PROMENADE", kPromenade, Role::Type},
    {u"PROM", kPromenade, Role::Type},      {u"ESCALIER", kEscalier, Role::Type},  {u"ESC", kEscalier, Role::Type},
    {u"MONTEE", kMontee, Role::Type},       {u"PASSAGE", kPassage, Role::Type},    {u"STRASSE", kStrasse, Role::Type},
    {u"STR", kStrasse, Role::Type},         {u"GASSE", kGasse, Role::Type},        {u"WEG", kWeg, Role::Type},
    {u"PLATZ", kPlatz, Role::Type},         {u"PL", kPlatz, Role::Type},           {u"PLZ", kPlatz, Role::Type},
    {u"VIA", kVia, Role::Type},             {u"VIALE", kViale, Role::Type},        {u"PIAZZA", kPiazza, Role::Type},
    {u"PZA", kPiazza, Role::Type},          {u"CARRER", kCarrer, Role::Type},      {u"AVINGUDA", kAvinguda, Role::Type},
    {u"AV", kAvinguda, Role::Type},         {u"AVDA", kAvinguda, Role::Type},      {u"PASSEIG", kPasseig, Role::Type},
    {u"PG", kPasseig, Role::Type},          {u"PLACA", kPlaca, Role::Type},        {u"PL", kPlaca, Role::Type},
    {u"CALLE", kCalle, Role::Type},         {u"PLAZA", kPlaza, Role::Type},        {u"PZA", kPlaza, Role::Type},
    {u"CAMINO", kCamino, Role::Type},       {u"CAMI", kCami, Role::Type},          {u"CR", kCarrer, Role::Type},
    {u"CRR", kCarrer, Role::Type},          {u"CL", kCalle, Role::Type},           {u"CARRETERA", kCarretera, Role::Type},
    {u"CTRA", kCarretera, Role::Type},      {u"CRTA", kCarretera, Role::Type},     {u"CARR", kCarretera, Role::Type},

    {u"NORTH", kNorth, Role::Compass},      {u"N", kNorth, Role::Compass},         {u"NORD", kNorth, Role::Compass},
    {u"SOUTH", kSouth, Role::Compass},      {u"S", kSouth, Role::Compass},         {u"SUD", kSouth, Role::Compass},
    {u"EAST", kEast, Role::Compass},        {u"E", kEast, Role::Compass},          {u"EST", kEast, Role::Compass},
    {u"WEST", kWest, Role::Compass},        {u"W", kWest, Role::Compass},          {u"OUEST", kWest, Role::Compass},
    {u"NORTHEAST", kNorthEast, Role::Compass}, {u"NE", kNorthEast, Role::Compass},
    {u"NORTHWEST", kNorthWest, Role::Compass}, {u"NW", kNorthWest, Role::Compass},
    {u"SOUTHEAST", kSouthEast, Role::Compass}, {u"SE", kSouthEast, Role::Compass},
    {u"SOUTHWEST", kSouthWest, Role::Compass}, {u"SW", kSouthWest, Role::Compass},

    {u"SAINT", kSaint, Role::Title},        {u"ST", kSaint, Role::Title},          {u"SANKT", kSaint, Role::Title},
    {u"SANT", kSaint, Role::Title},         {u"SAINTE", kSainte, Role::Title},     {u"STE", kSainte, Role::Title},
    {u"SANTA", kSainte, Role::Title},       {u"DOCTOR", kDoctor, Role::Title},     {u"DOKTOR", kDoctor, Role::Title},
    {u"DOCTEUR", kDoctor, Role::Title},     {u"DR", kDoctor, Role::Title},         {u"MOUNT", kMount, Role::Title},
    {u"MT", kMount, Role::Title},           {u"FORT", kFort, Role::Title},         {u"FT", kFort, Role::Title},

    {u"ONE", N(1), Role::Number},           {u"FIRST", N(1), Role::Number},        {u"PREMIER", N(1), Role::Number},
    {u"PREMIERE", N(1), Role::Number},      {u"ERSTE", N(1), Role::Number},        {u"PRIMO", N(1), Role::Number},
    {u"PRIMER", N(1), Role::Number},        {u"PRIMERO", N(1), Role::Number},      {u"TWO", N(2), Role::Number},
    {u"SECOND", N(2), Role::Number},        {u"SECONDE", N(2), Role::Number},      {u"DEUX", N(2), Role::Number},
    {u"DEUXIEME", N(2), Role::Number},      {u"ZWEI", N(2), Role::Number},         {u"ZWEITE", N(2), Role::Number},
    {u"SECONDO", N(2), Role::Number},       {u"SEGON", N(2), Role::Number},        {u"SEGUNDO", N(2), Role::Number},
    {u"THREE", N(3), Role::Number},         {u"THIRD", N(3), Role::Number},        {u"TROIS", N(3), Role::Number},
    {u"TROISIEME", N(3), Role::Number},     {u"DREI", N(3), Role::Number},         {u"DRITTE", N(3), Role::Number},
    {u"TERZO", N(3), Role::Number},         {u"TERCER", N(3), Role::Number},       {u"TERCERO", N(3), Role::Number},
    {u"FOUR", N(4), Role::Number},          {u"FOURTH", N(4), Role::Number},       {u"QUATRE", N(4), Role::Number},
    {u"QUATRIEME", N(4), Role::Number},     {u"VIER", N(4), Role::Number},         {u"VIERTE", N(4), Role::Number},
    {u"QUARTO", N(4), Role::Number},        {u"FIVE", N(5), Role::Number},         {u"FIFTH", N(5), Role::Number},
    {u"CINQ", N(5), Role::Number},          {u"CINQUIEME", N(5), Role::Number},    {u"FUNF", N(5), Role::Number},
    {u"FUNFTE", N(5), Role::Number},        {u"QUINTO", N(5), Role::Number},       {u"SIX", N(6), Role::Number},
    {u"SIXTH", N(6), Role::Number},         {u"SIXIEME", N(6), Role::Number},      {u"SECHS", N(6), Role::Number},
    {u"SECHSTE", N(6), Role::Number},       {u"SEVEN", N(7), Role::Number},        {u"SEVENTH", N(7), Role::Number},
    {u"SEPT", N(7), Role::Number},          {u"SEPTIEME", N(7), Role::Number},     {u"SIEBEN", N(7), Role::Number},
    {u"SIEBTE", N(7), Role::Number},        {u"EIGHT", N(8), Role::Number},        {u"EIGHTH", N(8), Role::Number},
    {u"HUIT", N(8), Role::Number},          {u"HUITIEME", N(8), Role::Number},     {u"ACHT", N(8), Role::Number},
    {u"ACHTE", N(8), Role::Number},         {u"NINE", N(9), Role::Number},         {u"NINTH", N(9), Role::Number},
    {u"NEUF", N(9), Role::Number},          {u"NEUVIEME", N(9), Role::Number},     {u"NEUN", N(9), Role::Number},
    {u"NEUNTE", N(9), Role::Number},        {u"TEN", N(10), Role::Number},         {u"TENTH", N(10), Role::Number},
    {u"DIX", N(10), Role::Number},          {u"DIXIEME", N(10), Role::Number},     {u"ZEHN", N(10), Role::Number},
    {u"ZEHNTE", N(10), Role::Number},       {u"ELEVEN", N(11), Role::Number},      {u"ELEVENTH", N(11), Role::Number},
    {u"ONZE", N(11), Role::Number},         {u"ONZIEME", N(11), Role::Number},     {u"TWELVE", N(12), Role::Number},
    {u"TWELFTH", N(12), Role::Number},      {u"DOUZE", N(12), Role::Number},       {u"DOUZIEME", N(12), Role::Number},
};

// English numbers past twelve: THIRTEENTH..NINETEENTH whole, the tens
// (TWENTY, FORTIETH) alone or with a unit after them ("FORTY-FIFTH").
constexpr std::u16string_view kTeenWords[][2] = {{u"THIRTEEN", u"THIRTEENTH"}, {u"FOURTEEN", u"FOURTEENTH"},
                                             {u"FIFTEEN", u"FIFTEENTH"},   {u"SIXTEEN", u"SIXTEENTH"},
                                             {u"SEVENTEEN", u"SEVENTEENTH"}, {u"EIGHTEEN", u"EIGHTEENTH"},
                                             {u"NINETEEN", u"NINETEENTH"}};
constexpr std::u16string_view kTenWords[][2] = {{u"TWENTY", u"TWENTIETH"}, {u"THIRTY", u"THIRTIETH"},
                                            {u"FORTY", u"FORTIETH"},   {u"FIFTY", u"FIFTIETH"},
                                            {u"SIXTY", u"SIXTIETH"},   {u"SEVENTY", u"SEVENTIETH"},
                                            {u"EIGHTY", u"EIGHTIETH"}, {u"NINETY", u"NINETIETH"}};
constexpr std::u16string_view kUnitWords[][2] = {{u"ONE", u"FIRST"},  {u"TWO", u"SECOND"},  {u"THREE", u"THIRD"},
                                             {u"FOUR", u"FOURTH"}, {u"FIVE", u"FIFTH"},   {u"SIX", u"SIXTH"},
                                             {u"SEVEN", u"SEVENTH"}, {u"EIGHT", u"EIGHTH"}, {u"NINE", u"NINTH"}};

// The number an English number word names (13..99); 0 for another word.
// `tensOnly`: the tens alone, to which a unit word may follow.
int SpelledNumber(std::u16string_view w, bool& tensOnly) {
  tensOnly = false;
  for (size_t i = 0; i < std::size(kTeenWords); ++i)
    if (w == kTeenWords[i][0] || w == kTeenWords[i][1]) return 13 + static_cast<int>(i);
  for (size_t i = 0; i < std::size(kTenWords); ++i) {
    const int tens = 20 + 10 * static_cast<int>(i);
    if (w == kTenWords[i][0] || w == kTenWords[i][1]) {
      tensOnly = w == kTenWords[i][0];
      return tens;
    }
    // Written together: FORTYFIFTH.
    if (w.size() > kTenWords[i][0].size() && w.substr(0, kTenWords[i][0].size()) == kTenWords[i][0]) {
      const std::u16string_view unit = w.substr(kTenWords[i][0].size());
      for (size_t u = 0; u < std::size(kUnitWords); ++u)
        if (unit == kUnitWords[u][0] || unit == kUnitWords[u][1]) return tens + 1 + static_cast<int>(u);
    }
  }
  return 0;
}

// The unit 1..9 of a unit word; 0 for another word.
int UnitNumber(std::u16string_view w) {
  for (size_t u = 0; u < std::size(kUnitWords); ++u)
    if (w == kUnitWords[u][0] || w == kUnitWords[u][1]) return 1 + static_cast<int>(u);
  return 0;
}

// Words that join the parts of a name. L and D join only before an
// apostrophe (L'ANNONCIADE); alone they are names ("L STREET").
constexpr std::u16string_view kJoiningWords[] = {
    u"DE",  u"DU",  u"DES", u"LA",  u"LE",  u"LES", u"DEL", u"DELS", u"DELLA", u"DELLE", u"DI",  u"DER",
    u"DIE", u"DAS", u"DEN", u"DEM", u"AM",  u"IM",  u"AN",  u"ZUM",  u"ZUR",   u"OF",    u"THE", u"AUX",
    u"EN",  u"SUR", u"UND", u"ET",  u"AND"};
constexpr std::u16string_view kElidedWords[] = {u"L", u"D"};

// Endings of compound words that name the street's kind ("KIRCHSTRASSE",
// "ESSANESTR", "MARKTPL."), with their key and the ending written out in full.
// Some are endings only abbreviated with their dot ("POSTPL.", "SCHMIEDG."),
// and the English kinds only in a typed name written together ("MAINSTREET"):
// the maps write them apart.
struct Ending {
  std::u16string_view ending;
  std::u16string_view full;
  uint16_t key;
  enum Use : uint8_t { Always, Dotted, Typed } use = Always;
};
constexpr Ending kEndings[] = {
    {u"STRASSE", u"STRASSE", kStrasse}, {u"GASSE", u"GASSE", kGasse},   {u"PLATZ", u"PLATZ", kPlatz},
    {u"ALLEE", u"ALLEE", kAllee},       {u"WEG", u"WEG", kWeg},         {u"STR", u"STRASSE", kStrasse},
    {u"PL", u"PLATZ", kPlatz, Ending::Dotted},       {u"G", u"GASSE", kGasse, Ending::Dotted},
    {u"STREET", u"STREET", kStreet, Ending::Typed},  {u"AVENUE", u"AVENUE", kAvenue, Ending::Typed},
    {u"ROAD", u"ROAD", kRoad, Ending::Typed},        {u"LANE", u"LANE", kLane, Ending::Typed},
    {u"DRIVE", u"DRIVE", kDrive, Ending::Typed},     {u"COURT", u"COURT", kCourt, Ending::Typed},
    {u"PLACE", u"PLACE", kPlace, Ending::Typed},     {u"TERRACE", u"TERRACE", kTerrace, Ending::Typed},
    {u"CIRCLE", u"CIRCLE", kCircle, Ending::Typed},  {u"BOULEVARD", u"BOULEVARD", kBoulevard, Ending::Typed},
    {u"HIGHWAY", u"HIGHWAY", kHighway, Ending::Typed}, {u"SQUARE", u"SQUARE", kSquare, Ending::Typed},
    {u"ALLEY", u"ALLEY", kAlley, Ending::Typed},     {u"TRAIL", u"TRAIL", kTrail, Ending::Typed}};
// A compound keeps at least this many letters before its ending; a name
// written together at least kShortestTypedStem ("OAKLANE").
constexpr size_t kShortestStem = 2;
constexpr size_t kShortestTypedStem = 3;
// Endings, titles and numbers this long are recognised misspelt too, within
// the words' tolerance ("ZOLSTRASE", "PREMEIR"); shorter ones are too near
// other words (FOUR and TOUR). A typed word near a type word of four letters
// and more may be that type ("RAOD", "AVINGGUNDA"): it still has to be the
// street's type, and a name has to be found besides.
constexpr size_t kForgivenTableWord = 6;
constexpr size_t kForgivenTypeWord = 4;

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// 1..39 written in roman numerals (I, IV, XIII, XXXIX); 0 otherwise.
int RomanNumber(std::u16string_view w) {
  static constexpr std::u16string_view kUnits[] = {u"", u"I", u"II", u"III", u"IV", u"V", u"VI", u"VII", u"VIII", u"IX"};
  size_t tens = 0;
  while (tens < w.size() && tens < 3 && w[tens] == u'X') ++tens;
  const std::u16string_view rest = w.substr(tens);
  for (int u = 0; u < 10; ++u)
    if (rest == kUnits[u]) return w.empty() ? 0 : static_cast<int>(tens) * 10 + u;
  return 0;
}

// The number of "12", "1ER", "3RD", "2E", "25TH", "1."; -1 for another word.
// A letter A or O after the digits is a numbered name's own (PIER 6A, BLOCK
// 12 A), never the same as the number alone.
int WrittenNumber(std::u16string_view w) {
  static constexpr std::u16string_view kOrdinalEndings[] = {u"",   u"ST", u"ND",  u"RD",   u"TH", u"ER",
                                                            u"ERE", u"RE", u"E",  u"EME", u"IEME", u"TE"};
  size_t digits = 0;
  while (digits < w.size() && IsDigit(w[digits])) ++digits;
  if (digits == 0 || digits > 4) return -1;
  const std::u16string_view ending = w.substr(digits);
  if (std::find(std::begin(kOrdinalEndings), std::end(kOrdinalEndings), ending) == std::end(kOrdinalEndings))
    return -1;
  int n = 0;
  for (size_t i = 0; i < digits; ++i) n = n * 10 + (w[i] - u'0');
  return n;
}

void AddKey(StreetWord& w, uint16_t key) {
  for (uint16_t& k : w.keys) {
    if (k == key) return;
    if (k == kNone) {
      k = key;
      return;
    }
  }
}

// A word as it was read, before the ambiguous ones are settled.
struct Token {
  StreetWord word;
  bool type = false, compass = false, title = false;  // its table roles
  uint16_t titleKey = 0;                               // a title's or number's key
  int tens = 0;  // TWENTY..NINETY alone: a unit word may follow ("FORTY FIFTH")
};

Token TypeToken(std::u16string_view full, uint16_t key) {
  Token type;
  type.word.text = std::u16string(full);
  type.type = true;
  AddKey(type.word, key);
  return type;
}

Token NumberToken(std::u16string_view w, int n) {
  Token t;
  t.word.text = std::u16string(w);
  t.word.exact = true;
  AddKey(t.word, N(n));
  return t;
}

// A compound: the word with an exact ending (`edits` 0), or with one slip in a
// long ending and a longer stem left ("ZOLSTRASE"); its stem and its type.
// `dotted`: the word is followed by a dot; `typed`: a name a user typed.
bool ReadCompound(std::u16string_view w, int edits, bool dotted, bool typed, std::vector<Token>& out) {
  for (const Ending& e : kEndings) {
    if ((e.use == Ending::Dotted && (!dotted || edits > 0)) || (e.use == Ending::Typed && (!typed || edits > 0)))
      continue;
    const size_t n = e.ending.size();
    if (edits > 0 && n < kForgivenTableWord) continue;
    const size_t shortest = e.use == Ending::Typed ? kShortestTypedStem : kShortestStem;
    const size_t tails[] = {n, n - 1, n + 1};
    for (size_t k = 0; k < (edits == 0 ? 1u : 3u); ++k) {
      const size_t tail = tails[k];
      if (w.size() < tail + shortest + static_cast<size_t>(edits)) continue;
      const std::u16string_view end = w.substr(w.size() - tail);
      if (edits == 0 ? end != e.ending : WordEdits(end, e.ending, edits) > edits) continue;
      Token stem;
      stem.word.text = std::u16string(w.substr(0, w.size() - tail)) + std::u16string(e.full);
      stem.word.stem = static_cast<uint8_t>(std::min<size_t>(w.size() - tail, 255));
      if (typed && stem.word.text != w) stem.word.written = std::u16string(w);
      out.push_back(std::move(stem));
      out.push_back(TypeToken(e.full, e.key));
      return true;
    }
  }
  return false;
}

// An ordinal typed together with its type ("45THSTREET"): the two words.
bool ReadOrdinalWithType(std::u16string_view w, std::vector<Token>& out) {
  for (const Ending& e : kEndings) {
    const size_t n = e.ending.size();
    if (e.use == Ending::Dotted || w.size() <= n || w.substr(w.size() - n) != e.ending) continue;
    const std::u16string_view number = w.substr(0, w.size() - n);
    const int value = WrittenNumber(number);
    if (value < 0 || IsDigit(number.back())) continue;  // 45TH, not 45
    out.push_back(NumberToken(number, value));
    out.push_back(TypeToken(e.full, e.key));
    return true;
  }
  return false;
}

// Reads a word of the name into one or two tokens (a compound gives its stem
// and its type).
void ReadWord(std::u16string_view w, bool elided, bool dotted, bool typed, std::vector<Token>& out) {
  if (const int n = WrittenNumber(w); n >= 0) {
    out.push_back(NumberToken(w, n));
    return;
  }
  if (typed && ReadOrdinalWithType(w, out)) return;
  Token t;
  t.word.text = std::u16string(w);
  if (std::any_of(w.begin(), w.end(), IsDigit)) {
    t.word.exact = true;  // A500, B33: names, never near another
    out.push_back(std::move(t));
    return;
  }
  if (const int n = RomanNumber(w); n > 0) {
    out.push_back(NumberToken(w, n));
    return;
  }
  if (std::find(std::begin(kJoiningWords), std::end(kJoiningWords), w) != std::end(kJoiningWords) ||
      (elided && std::find(std::begin(kElidedWords), std::end(kElidedWords), w) != std::end(kElidedWords))) {
    t.word.kind = StreetWord::Kind::Joining;
    out.push_back(std::move(t));
    return;
  }
  auto take = [&t](const TableWord& e) {
    switch (e.role) {
      case Role::Type:
        t.type = true;
        AddKey(t.word, e.key);
        break;
      case Role::Compass:
        t.compass = true;
        AddKey(t.word, e.key);
        break;
      case Role::Title:
      case Role::Number:
        t.title = true;
        t.titleKey = e.key;
        break;
    }
  };
  bool tensOnly = false;
  if (const int n = SpelledNumber(w, tensOnly); n > 0) {
    t.title = true;
    t.titleKey = N(n);
    if (tensOnly) t.tens = n;
    out.push_back(std::move(t));
    return;
  }
  bool inTable = false;
  for (const TableWord& e : kTable) {
    if (e.word != w) continue;
    inTable = true;
    take(e);
  }
  if (inTable) {
    out.push_back(std::move(t));
    return;
  }
  if (ReadCompound(w, 0, dotted, typed, out)) return;
  // A typed word near a long table word: still a distinctive word, which may
  // be meant as the table word.
  if (typed) {
    int best = 3;
    for (const TableWord& e : kTable) {
      if (e.role == Role::Compass) continue;
      if (e.word.size() < (e.role == Role::Type ? kForgivenTypeWord : kForgivenTableWord)) continue;
      // As in names, no slip of the first letter of a short word (FASSAGE is no PASSAGE).
      if (w[0] != e.word[0] && std::max(w.size(), e.word.size()) < kFirstLetterSlip) continue;
      const int limit = std::min(best, WordTolerance(std::max(w.size(), e.word.size())));
      const int edits = WordEdits(w, e.word, limit);
      if (edits > limit) continue;
      if (edits < best) {
        t.word.keys = {};
        t.word.maybeType = false;
        best = edits;
      }
      AddKey(t.word, e.key);
      if (e.role == Role::Type) t.word.maybeType = true;
    }
    if (best < 3) {
      t.word.keyEdits = static_cast<uint8_t>(best);
      out.push_back(std::move(t));
      return;
    }
  }
  if (ReadCompound(w, 1, dotted, typed, out)) return;
  out.push_back(std::move(t));
}

}  // namespace

bool IsNameSeparator(char16_t c) {
  if (c < 0x80) return !((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'));
  return (c >= 0xA0 && c <= 0xBF) || (c >= 0x2000 && c <= 0x206F);  // punctuation, quotes, dashes
}

std::u16string EnglishOrdinal(int n) {
  if (n >= 13 && n <= 19) return std::u16string(kTeenWords[n - 13][1]);
  if (n < 20 || n > 99) return {};
  if (n % 10 == 0) return std::u16string(kTenWords[n / 10 - 2][1]);
  return std::u16string(kTenWords[n / 10 - 2][0]) + u"-" + std::u16string(kUnitWords[n % 10 - 1][1]);
}

bool OppositeCompass(const StreetWord& a, const StreetWord& b) {
  static constexpr std::pair<uint16_t, uint16_t> kOpposites[] = {
      {kNorth, kSouth}, {kEast, kWest}, {kNorthEast, kSouthWest}, {kNorthWest, kSouthEast}};
  auto has = [](const StreetWord& w, uint16_t key) {
    return std::find(w.keys.begin(), w.keys.end(), key) != w.keys.end();
  };
  for (const auto& [x, y] : kOpposites)
    if ((has(a, x) && has(b, y)) || (has(a, y) && has(b, x))) return true;
  return false;
}

bool StreetWord::SharesKey(const StreetWord& other) const {
  for (uint16_t k : keys)
    if (k != kNone && std::find(other.keys.begin(), other.keys.end(), k) != other.keys.end()) return true;
  return false;
}

std::vector<StreetWord> ReadStreetWords(std::u16string_view folded, bool typed) {
  std::vector<Token> tokens;
  size_t i = 0;
  while (i < folded.size()) {
    while (i < folded.size() && IsNameSeparator(folded[i])) ++i;
    size_t j = i;
    while (j < folded.size() && !IsNameSeparator(folded[j])) ++j;
    if (j > i) {
      const char16_t after = j < folded.size() ? folded[j] : u'\0';
      ReadWord(folded.substr(i, j - i), after == u'\'', after == u'.', typed, tokens);
    }
    i = j;
  }
  // Words read as one with the word before them are joined to it in one pass
  // (the list shortened once: a text of many such pairs reads in linear time).
  // FORTY FIFTH (FORTY-FIFTH) is one number. A number and a letter after it
  // are one word, written together or apart (ROUTE 9 W is ROUTE 9W, BLOCK
  // 12A is BLOCK 12 A): the name's number with its letter, never an ordinal
  // (US 22 E is no US 22).
  size_t kept = 0;
  for (size_t k = 0; k < tokens.size(); ++k) {
    if (kept > 0) {
      Token& before = tokens[kept - 1];
      const std::u16string& word = tokens[k].word.text;
      if (before.tens) {
        if (const int unit = UnitNumber(word)) {
          before.word.text += word;
          before.titleKey = N(before.tens + unit);
          before.tens = 0;
          continue;
        }
      }
      const std::u16string& number = before.word.text;
      if (!number.empty() && std::all_of(number.begin(), number.end(), IsDigit) && word.size() == 1 &&
          word[0] >= u'A' && word[0] <= u'Z' && tokens[k].word.kind != StreetWord::Kind::Joining) {
        Token glued;
        glued.word.text = number + word;
        glued.word.exact = true;
        before = std::move(glued);
        continue;
      }
    }
    if (kept != k) tokens[kept] = std::move(tokens[k]);
    ++kept;
  }
  tokens.resize(kept);
  // A number with a one-letter ordinal ending (2E) is an ordinal before a
  // word of the name (2E RUE); ending the name it is the number with its
  // letter (US 22E).
  if (!tokens.empty()) {
    Token& last = tokens.back();
    const std::u16string& w = last.word.text;
    if (w.size() >= 2 && !IsDigit(w.back()) && IsDigit(w[w.size() - 2]) && WrittenNumber(w) >= 0) {
      last.word.keys = {};
      last.titleKey = 0;
    }
  }
  auto plainDistinctive = [](const Token& t) {
    return t.word.kind == StreetWord::Kind::Distinctive && !t.type && !t.compass;
  };
  auto nextWord = [&tokens](size_t k) {
    size_t next = k + 1;
    while (next < tokens.size() && tokens[next].word.kind == StreetWord::Kind::Joining) ++next;
    return next;
  };
  // A word that may be a title (ST, DR) before a name.
  auto titleBeforeName = [&](size_t k) {
    const size_t next = nextWord(k);
    return tokens[k].title && next < tokens.size() && plainDistinctive(tokens[next]);
  };
  // C (C., C/) leading a name without another type word is the Catalan and
  // Spanish street (CARRER, CALLE): C/ MAJOR, C. DE LA PAU, C. DR. FLEMING;
  // not C STREET.
  bool otherType = false;
  for (size_t k = 1; k < tokens.size(); ++k) otherType = otherType || (tokens[k].type && !titleBeforeName(k));
  if (tokens.size() > 1 && tokens[0].word.text == u"C" && !otherType) {
    const size_t next = nextWord(0);
    if (next < tokens.size() && (plainDistinctive(tokens[next]) || titleBeforeName(next))) {
      tokens[0].type = true;
      AddKey(tokens[0].word, kCarrer);
      AddKey(tokens[0].word, kCalle);
    }
  }
  // A type word or compass point that may be a title too (ST, DR) is the
  // title before a distinctive word (ST JOHN, DR. POLLHAMMER), else the type
  // (MAIN ST, KALLA DR). Between two names it may be either (MULBERRY ST
  // VIADUCT, PORT ST LUCIE).
  for (size_t k = 0; k < tokens.size(); ++k) {
    Token& t = tokens[k];
    if (t.word.kind == StreetWord::Kind::Joining || (!t.type && !t.compass)) {
      if (t.title) AddKey(t.word, t.titleKey);
      continue;
    }
    if (titleBeforeName(k)) {
      if (k > 0 && plainDistinctive(tokens[k - 1])) {
        t.word.maybeType = true;
      } else {
        t.word.keys = {};
      }
      AddKey(t.word, t.titleKey);
      continue;
    }
    t.word.kind = t.type ? StreetWord::Kind::Type : StreetWord::Kind::Compass;
  }
  // A lone S typed after a name is the start of STREET, not SOUTH: NORTH
  // MAIN S asks for North Main Street.
  if (typed && tokens.size() > 1 && tokens.back().word.text == u"S" &&
      tokens.back().word.kind == StreetWord::Kind::Compass &&
      tokens[tokens.size() - 2].word.kind == StreetWord::Kind::Distinctive) {
    StreetWord& s = tokens.back().word;
    s.kind = StreetWord::Kind::Type;
    s.keys = {};
    s.begun = true;
  }
  std::vector<StreetWord> words;
  words.reserve(tokens.size());
  for (Token& t : tokens) words.push_back(std::move(t.word));
  auto has = [&](StreetWord::Kind kind) {
    return std::any_of(words.begin(), words.end(), [kind](const StreetWord& w) { return w.kind == kind; });
  };
  if (!has(StreetWord::Kind::Distinctive)) {
    const bool typed = has(StreetWord::Kind::Type) || has(StreetWord::Kind::Compass);
    for (StreetWord& w : words) {
      if (typed && w.kind == StreetWord::Kind::Joining) continue;
      w.maybeType = w.kind != StreetWord::Kind::Joining;
      w.kind = StreetWord::Kind::Distinctive;
    }
  }
  return words;
}

size_t TellingLength(std::u16string_view street) {
  // The written words, as the reading splits the folded name: folding keeps
  // the separators, so the k-th word written is the k-th word read.
  std::vector<size_t> ends;
  for (size_t i = 0; i < street.size();) {
    while (i < street.size() && IsNameSeparator(street[i])) ++i;
    size_t j = i;
    while (j < street.size() && !IsNameSeparator(street[j])) ++j;
    if (j > i) ends.push_back(j);
    i = j;
  }
  const std::vector<StreetWord> words = ReadStreetWords(FoldedName(street), false);
  if (words.size() != ends.size()) return street.size();
  for (size_t k = 0; k < words.size(); ++k)
    if (words[k].kind == StreetWord::Kind::Distinctive) return ends[k];
  return street.size();
}

}  // namespace quen
