/*
 * Groups the WAV files that the sound thread reports into prompts, gives each prompt its words
 * from the voice folder's list, and prints time-stamped lines in order of time. OnSound starts a
 * new prompt when none is open, when the last was cut, when the last ended more than kPromptGap
 * earlier, or when either file is a message; otherwise the file joins the last prompt. While a
 * prompt is not yet handed over, other lines are held. TakeFinishedPrompts writes each finished
 * prompt, then the held lines stamped before the next prompt's start. One mutex guards all state,
 * since the sound thread and the drive both call in.
 */
#include "host/demo/drive_log.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>

#include "platform/base/textconv.h"
#include "platform/fs/files.h"
#include "platform/sync/sync.h"

namespace quen::demo {

namespace {

// Files of one prompt follow each other within this much simulated time.
constexpr double kPromptGap = 0.3;

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// Messages that are queued as lists of their own: a prompt by themselves even
// when the next list follows without a pause.
bool IsMessage(const std::string& file) {
  const std::string f = Lower(file);
  return f == "yhltcr.wav" || f == "yaotsl.wav" || f == "destination.wav";
}

bool IsDistanceWord(const std::string& file) {
  const std::string f = Lower(file);
  // Any name starting with a digit, such as 200.wav, counts; on an empty name f[0] is the
  // terminating null, so it does not.
  return std::isdigit(static_cast<unsigned char>(f[0])) || f == "meters.wav" || f == "kmeters.wav" ||
         f == "yards.wav" || f == "miles.wav";
}

}  // namespace

bool Prompt::SaysDistance() const { return std::any_of(files.begin(), files.end(), IsDistanceWord); }

bool Prompt::Has(const std::string& file) const {
  const std::string wanted = Lower(file);
  return std::any_of(files.begin(), files.end(), [&](const std::string& f) { return Lower(f) == wanted; });
}

void DriveLog::StartClock() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_startTick = GetTickCount();
}

// The unsigned subtraction wraps, so time stays right across a tick-count rollover: a start of
// 4294967000 and a now of 704 give 1000 ticks, 1.0 s.
double DriveLog::Now() const { return static_cast<uint32_t>(GetTickCount() - m_startTick) / 1000.0; }

void DriveLog::PrintLocked(double at, const std::string& kind, const std::string& text) {
  // A prompt not yet handed over started before this line, so the line waits for
  // TakeFinishedPrompts to write that prompt first.
  if (m_handedOver < m_prompts.size()) {
    m_held.push_back(HeldLine{at, kind, text});
    return;
  }
  WriteLine(at, kind, text);
}

void DriveLog::WriteLine(double at, const std::string& kind, const std::string& text) {
  if (kind.empty()) {
    // The 22 spaces match the stamp's width: 12 for "[%7.1f s] " and 10 for the padded kind and
    // its space.
    m_out << std::string(22, ' ') << text << std::endl;
    return;
  }
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "[%7.1f s] %-9s ", at, kind.c_str());
  m_out << stamp << text << std::endl;
}

void DriveLog::Print(const std::string& kind, const std::string& text) {
  std::lock_guard<std::mutex> lock(m_mutex);
  PrintLocked(Now(), kind, text);
}

void DriveLog::Continue(const std::string& text) {
  std::lock_guard<std::mutex> lock(m_mutex);
  PrintLocked(Now(), "", text);
}

void DriveLog::Event(const std::string& name, long value, const std::string& text) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_events.push_back(LoggedEvent{Now(), name, value});
  PrintLocked(m_events.back().at, "event", text.empty() ? name : name + ": " + text);
}

std::string DriveLog::WordsOf(const std::string& file, const std::string& folder) {
  // The list is read again only when the folder changes; a missing list leaves the map empty, so
  // each file name stands for its own words.
  if (folder != m_wordsFolder) {
    // The voice set's list, "name<TAB>words" a line, made with the WAV files.
    m_wordsFolder = folder;
    m_words.clear();
    if (auto resolved = quen::fs::ResolveDevicePath(quen::Utf8ToUtf16(folder) + u"\\.prompts")) {
      std::ifstream in(*resolved);
      std::string line;
      while (std::getline(in, line)) {
        const size_t tab = line.find('\t');
        if (tab != std::string::npos) m_words[Lower(line.substr(0, tab))] = line.substr(tab + 1);
      }
    }
  }
  auto it = m_words.find(Lower(file));
  return it != m_words.end() ? it->second : file;
}

void DriveLog::OnSound(const quen::sound::PlaybackEvent& event) {
  std::lock_guard<std::mutex> lock(m_mutex);
  const double now = Now();
  // A cut-off ends the last prompt at the earlier of now and its planned end, and marks it cut so
  // that the next file opens a new prompt.
  if (event.kind == quen::sound::PlaybackEvent::Stopped) {
    if (!m_prompts.empty()) {
      m_prompts.back().end = std::min(m_prompts.back().end, now);
      m_prompts.back().cut = true;
    }
    return;
  }
  const std::string path = event.path.ToUtf8();
  const size_t slash = path.find_last_of("\\/");
  const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
  // When every prompt is handed over, including when there are none, a new one starts, so back()
  // is read only on an open prompt. A file starting 0.2 s after the last end joins that prompt;
  // one starting at 0.4 s opens the next.
  if (m_prompts.size() == m_handedOver || m_prompts.back().cut || now - m_prompts.back().end > kPromptGap ||
      IsMessage(file) ||
      IsMessage(m_prompts.back().files.back())) {
    Prompt prompt;
    prompt.number = static_cast<int>(m_prompts.size()) + 1;
    prompt.at = now;
    m_prompts.push_back(prompt);
  }
  Prompt& prompt = m_prompts.back();
  prompt.files.push_back(file);
  const std::string words = WordsOf(file, folder);
  prompt.words += (prompt.words.empty() ? "" : " ") + words;
  // For example, a file starting at 1.2 s and lasting 800 ms sets end to 2.0 s, which the gap test
  // then uses.
  prompt.end = now + event.durationMs / 1000.0;
}

int DriveLog::PromptsStarted() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return static_cast<int>(m_prompts.size());
}

std::vector<Prompt> DriveLog::TakeFinishedPrompts(bool all) {
  std::lock_guard<std::mutex> lock(m_mutex);
  std::vector<Prompt> finished;
  const double now = Now();
  while (m_handedOver < m_prompts.size()) {
    const Prompt& p = m_prompts[m_handedOver];
    const bool last = m_handedOver + 1 == m_prompts.size();
    // Only the last prompt can still grow: unless `all` is set, it is kept until more than
    // kPromptGap has passed since its end.
    if (last && !all && now - p.end <= kPromptGap) break;
    WriteLine(p.at, "prompt", p.words);
    finished.push_back(p);
    ++m_handedOver;
    // The lines held for it, up to the next prompt's start.
    const double next = m_handedOver < m_prompts.size() ? m_prompts[m_handedOver].at : 1e300;
    size_t written = 0;
    while (written < m_held.size() && m_held[written].at < next) {
      WriteLine(m_held[written].at, m_held[written].kind, m_held[written].text);
      ++written;
    }
    m_held.erase(m_held.begin(), m_held.begin() + static_cast<long>(written));
  }
  return finished;
}

std::vector<LoggedEvent> DriveLog::events() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_events;
}

std::vector<Prompt> DriveLog::prompts() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_prompts;
}

}  // namespace quen::demo
