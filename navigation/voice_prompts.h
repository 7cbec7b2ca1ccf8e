// Spoken guidance: when a prompt is due (3000, 500, 200 and 30 m before a
// manoeuvre) and which recorded WAV files say it, in the interface language's
// word order.
#pragma once

#include "navigation/maneuver_types.h"
#include "platform/base/cstring.h"

// Size of the name array that BuildManeuverPrompt fills.
constexpr int kPromptNameMax = 15;

// The trigger, called on every navigation tick while a current manoeuvre exists:
// `distance` in metres to manoeuvre `index`, `speed` in metres per second. True
// when the vehicle has just come within 2 * speed + 30 m of one of the four
// announcement points; at most one point fires per call, the nearest first.
bool IsVoicePromptDue(int index, int distance, int speed);

// Composes the file names (without folder) that announce entry `index` of
// `list` at `distance` metres into out[0 .. count - 1]; `out` holds
// kPromptNameMax names. Uses the window of the latest IsVoicePromptDue call.
// `lineSpeed` (the route line's length per time) chooses between keep right and
// exit right; `language` is the interface language ("FRE", "ITA", "GER" reorder
// the words; any other keeps the English order).
void BuildManeuverPrompt(CString* out, const ManeuverList* list, int index, int distance, int& count, int lineSpeed,
                         bool metric, const CString& language);

// Composes the prompt, puts `voiceFolder` + "\" in front of each name and
// queues the list on the sound queue.
void SayManeuver(const ManeuverList* list, int index, int distance, const CString& voiceFolder, int lineSpeed,
                 bool metric, const CString& language);

// The same two in the interface language of the loaded message file
// ("QUENLO_INTERFACE_LAGUAGE"), as the main window calls them.
void BuildManeuverPrompt(CString* out, const ManeuverList* list, int index, int distance, int& count, int lineSpeed,
                         bool metric);
void SayManeuver(const ManeuverList* list, int index, int distance, const CString& voiceFolder, int lineSpeed,
                 bool metric);
