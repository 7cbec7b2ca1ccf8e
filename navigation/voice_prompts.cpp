#include "navigation/voice_prompts.h"

#include <cstdint>
#include <limits>

#include "foundation/std_messages.h"
#include "navigation/sound_queue.h"

namespace {

// The trigger's state, for the life of the module.
int s_promptWindow = 0;  // half-width of the announcement window in metres
int s_promptManeuver = -1;
constexpr int kPromptPoints[4] = {30, 200, 500, 3000};
bool s_promptFired[4] = {false, false, false, false};

// A speed or distance from a bad fix must not overflow the arithmetic.
int64_t Gap(int64_t distance, int64_t point) { return distance >= point ? distance - point : point - distance; }

int ClampToInt(int64_t v) {
  if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

bool IsRoundabout(int type) {
  return type == kManeuverRoundabout || type == kManeuverRoundaboutLeft || type == kManeuverRoundaboutRight ||
         type == kManeuverRoundaboutStraight;
}

bool IsTurnOrKeep(int type) {
  return type == kManeuverTurnLeft || type == kManeuverTurnRight || type == kManeuverKeepLeft ||
         type == kManeuverKeepRight;
}

const WCHAR* const kOrdinals[10] = {u"first.wav",   u"second.wav", u"third.wav", u"fourth.wav", u"fifth.wav",
                                    u"sixth.wav",   u"seventh.wav", u"eighth.wav", u"ninth.wav", u"tenth.wav"};

// The word of the manoeuvre that follows closely, after "followed by".
const WCHAR* FollowingWord(int type) {
  switch (type) {
    case kManeuverTurnLeft: return u"t_l.wav";
    case kManeuverTurnRight: return u"t_r.wav";
    case kManeuverUTurn: return u"u_t.wav";
    case kManeuverRoundabout:
    case kManeuverRoundaboutLeft:
    case kManeuverRoundaboutRight:
    case kManeuverRoundaboutStraight: return u"circle.wav";
    case kManeuverKeepLeft: return u"k_l.wav";
    case kManeuverKeepRight: return u"e_r.wav";
    default: return nullptr;
  }
}

CString NumberFile(int n) { return FormatString(u"%d%s", n, u".wav"); }

// Speaks `n` units into five slots: thousands (1000 or 2000 only), hundreds,
// tens or a teen, units, and the unit word when anything was said.
void SpeakNumber(CString* slot, int64_t n, const WCHAR* unit) {
  const int64_t t = n / 1000;
  const int h = static_cast<int>((n % 1000) / 100);
  const int e = static_cast<int>((n % 100) / 10);
  const int u = static_cast<int>(n % 10);
  if (t == 1 || t == 2) slot[0] = NumberFile(static_cast<int>(t) * 1000);
  if (h > 0) slot[1] = NumberFile(h * 100);
  if (e >= 2) {
    slot[2] = NumberFile(e * 10);
  } else if (e == 1) {
    slot[2] = FormatString(u"1%d%s", u, u".wav");
  }
  if (u > 0 && e != 1) slot[3] = NumberFile(u);
  if (t > 0 || h > 0 || e > 0 || u > 0) slot[4] = unit;
}

void InsertName(CString* out, int& count, int position, const WCHAR* name) {
  for (int i = count; i > position; --i) out[i] = out[i - 1];
  out[position] = name;
  ++count;
}

void ApplyLanguageOrder(CString* out, int& count, int type, const CString& language) {
  if (language == u"FRE") {
    if (IsTurnOrKeep(type)) {
      if (count == 3 && out[1] != u"3.wav") InsertName(out, count, 1, u"in.wav");
    } else if (IsRoundabout(type)) {
      if (count == 3 && out[2] != u"exit.wav" && out[1] != u"3.wav") {
        InsertName(out, count, 1, u"in.wav");
      } else if (count == 5) {
        InsertName(out, count, 3, u"in.wav");
      }
    }
  } else if (language == u"ITA" || language == u"GER") {
    if (IsTurnOrKeep(type) && count == 3) {
      // "in", the two distance words, then the manoeuvre word.
      CString word = out[0];
      out[0] = u"in.wav";
      out[3] = word;
      count = 4;
    }
  }
}

}  // namespace

bool IsVoicePromptDue(int index, int distance, int speed) {
  const int64_t window = 2 * static_cast<int64_t>(speed) + 30;
  s_promptWindow = ClampToInt(window);
  if (index != s_promptManeuver) {
    for (bool& fired : s_promptFired) fired = false;
    s_promptManeuver = index;
  }
  for (int k = 0; k < 4; ++k) {
    const bool inside = Gap(distance, kPromptPoints[k]) < window;
    if (inside && !s_promptFired[k]) {
      // The other points re-arm, except one whose window overlaps this one
      // (fast driving): the vehicle is still in it, and re-arming it would
      // make the two points fire in turn on every tick.
      for (int j = 0; j < 4; ++j) {
        if (j != k && Gap(distance, kPromptPoints[j]) >= window) s_promptFired[j] = false;
      }
      s_promptFired[k] = true;
      return true;
    }
    // The farthest point re-arms only with a new manoeuvre or another prompt.
    if (!inside && k < 3) s_promptFired[k] = false;
  }
  return false;
}

void BuildManeuverPrompt(CString* out, const ManeuverList* list, int index, int distance, int& count, int lineSpeed,
                         bool metric, const CString& language) {
  for (int i = 0; i < kPromptNameMax; ++i) out[i].Empty();
  count = 0;
  if (list == nullptr || list->types == nullptr || index < 0 || index >= list->count) return;

  const int type = list->types[index] & kManeuverTypeMask;
  const int exitNumber = (list->types[index] >> kManeuverExtraShift) & kManeuverExtraMask;
  const int64_t window = s_promptWindow;
  const int64_t atManeuver = Gap(distance, 30);

  CString words[3];
  int wordCount = 0;
  switch (type) {
    case kManeuverTurnLeft: words[wordCount++] = u"t_l.wav"; break;
    case kManeuverTurnRight: words[wordCount++] = u"t_r.wav"; break;
    case kManeuverUTurn: words[wordCount++] = u"u_t.wav"; break;
    case kManeuverKeepLeft: words[wordCount++] = u"k_l.wav"; break;
    case kManeuverKeepRight: words[wordCount++] = lineSpeed < 21 ? u"k_r.wav" : u"e_r.wav"; break;
    case kManeuverRoundabout:
    case kManeuverRoundaboutLeft:
    case kManeuverRoundaboutRight:
    case kManeuverRoundaboutStraight:
      words[wordCount++] = u"circle.wav";
      // The exit is named only once the roundabout is near.
      if (exitNumber >= 1 && exitNumber <= 10 && distance < 500) {
        words[wordCount++] = kOrdinals[exitNumber - 1];
        words[wordCount++] = u"exit.wav";
      }
      break;
    case kManeuverLeftRoute:
      out[0] = u"yhltcr.wav";
      count = 1;
      return;
    case kManeuverOverSpeedLimit:
      out[0] = u"yaotsl.wav";
      count = 1;
      return;
    case kManeuverDestinationAhead:
      if (atManeuver > window) words[wordCount++] = u"app_destination.wav";
      break;
    default: break;  // straight on and the rest say nothing
  }
  if (wordCount == 0) return;

  if (atManeuver < window) {
    // At the manoeuvre: its word, and the next one when it follows closely.
    for (int i = 0; i < wordCount; ++i) out[count++] = words[i];
    const bool announcesTurn = type == kManeuverUTurn || IsTurnOrKeep(type) || IsRoundabout(type);
    if (announcesTurn && list->distances != nullptr && index <= list->count - 3 &&
        list->distances[index + 1] <= 100) {
      // "Followed by" only when there is a word to follow it.
      if (const WCHAR* next = FollowingWord(list->types[index + 1] & kManeuverTypeMask)) {
        out[count++] = u"followed_by.wav";
        out[count++] = next;
      }
    }
    return;
  }

  int64_t spoken = distance;
  if (Gap(spoken, 200) < window) spoken = 200;
  if (Gap(spoken, 500) < window) spoken = 500;
  if (Gap(spoken, 3000) < window) spoken = 3000;

  CString work[kPromptNameMax];
  for (int i = 0; i < wordCount; ++i) work[i] = words[i];
  if (spoken >= 2000) {
    // The large unit; a mile is taken as 1500 m.
    const int64_t divisor = metric ? 1000 : 1500;
    const int64_t large = spoken / divisor;
    SpeakNumber(work + wordCount, large, metric ? u"kmeters.wav" : u"miles.wav");
    spoken -= large * divisor;
  }
  // The rest in metres, also when the word says yards.
  SpeakNumber(work + wordCount + 5, spoken, metric ? u"meters.wav" : u"yards.wav");
  for (const CString& name : work) {
    if (!name.IsEmpty()) out[count++] = name;
  }
  ApplyLanguageOrder(out, count, type, language);
}

void SayManeuver(const ManeuverList* list, int index, int distance, const CString& voiceFolder, int lineSpeed,
                 bool metric, const CString& language) {
  CString names[kPromptNameMax];
  int count = 0;
  BuildManeuverPrompt(names, list, index, distance, count, lineSpeed, metric, language);
  for (int i = 0; i < count; ++i) {
    if (!names[i].IsEmpty()) names[i] = voiceFolder + u"\\" + names[i];
  }
  PlaySoundList(names, count);
}

namespace {

CString InterfaceLanguage() { return CString(GetStdMsgParms(u"QUENLO_INTERFACE_LAGUAGE")); }

}  // namespace

void BuildManeuverPrompt(CString* out, const ManeuverList* list, int index, int distance, int& count, int lineSpeed,
                         bool metric) {
  BuildManeuverPrompt(out, list, index, distance, count, lineSpeed, metric, InterfaceLanguage());
}

void SayManeuver(const ManeuverList* list, int index, int distance, const CString& voiceFolder, int lineSpeed,
                 bool metric) {
  SayManeuver(list, index, distance, voiceFolder, lineSpeed, metric, InterfaceLanguage());
}
