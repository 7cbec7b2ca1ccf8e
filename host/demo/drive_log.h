// What the drive prints, each line with the simulated time since the drive
// began ("[  12.4 s] prompt    turn left, two hundred meters"), and what it
// keeps for its report: the module's events and the spoken prompts. A prompt
// is the WAV files that the sound thread plays one right after the other; its
// words come from the voice folder's list of what each file says.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "platform/sound/sound.h"

namespace quen::demo {

struct LoggedEvent {
  double at = 0.0;
  std::string name;  // "OnYouHaveArrived", ...
  long value = 0;
};

struct Prompt {
  int number = 0;     // 1 for the first prompt of the drive
  double at = 0.0;    // simulated seconds when its first file started
  double end = 0.0;   // when its last file ends
  std::vector<std::string> files;  // "t_l.wav", "200.wav", "meters.wav"
  std::string words;               // "turn left two hundred meters"
  bool cut = false;                // a newer list cut it off: what follows is another prompt
  // A prompt that says a distance announces a manoeuvre ahead; one without
  // is said at the manoeuvre (or is a message: left the route, arrived).
  bool SaysDistance() const;
  bool Has(const std::string& file) const;
};

class DriveLog {
 public:
  explicit DriveLog(std::ostream& out) : m_out(out) {}

  // Time 0 of the drive: now on the clock in use.
  void StartClock();
  double Now() const;

  void Print(const std::string& kind, const std::string& text);
  // A line that goes on the one before it, without a time.
  void Continue(const std::string& text);
  void Event(const std::string& name, long value, const std::string& text);

  // The sound thread's report of a file started or cut off.
  void OnSound(const quen::sound::PlaybackEvent& event);
  // The number of prompts started so far.
  int PromptsStarted() const;
  // Prints and hands over the prompts that have ended (with `all`, the one
  // still playing too), oldest first.
  std::vector<Prompt> TakeFinishedPrompts(bool all);

  std::vector<LoggedEvent> events() const;
  std::vector<Prompt> prompts() const;

 private:
  // A line is held while a prompt that began before it is still playing, so
  // that lines come out in the order of their times.
  void PrintLocked(double at, const std::string& kind, const std::string& text);
  void WriteLine(double at, const std::string& kind, const std::string& text);
  struct HeldLine {
    double at;
    std::string kind, text;
  };
  std::vector<HeldLine> m_held;
  std::string WordsOf(const std::string& file, const std::string& folder);

  std::ostream& m_out;
  mutable std::mutex m_mutex;
  uint32_t m_startTick = 0;
  std::vector<LoggedEvent> m_events;
  std::vector<Prompt> m_prompts;  // all of them; the last may still play
  size_t m_handedOver = 0;
  std::map<std::string, std::string> m_words;  // file name, lower case -> words
  std::string m_wordsFolder;                   // the folder whose list was read
};

}  // namespace quen::demo
