#include "platform/sound/sink.h"
#include "platform/sync/sync.h"

namespace quen::sound {
namespace {

class SilentSink : public Sink {
 public:
  bool Start(const WavFormat& format, std::vector<uint8_t>) override {
    m_start = GetTickCount();
    m_duration = format.DurationMs();
    m_playing = m_duration > 0;
    return true;
  }
  void Stop() override { m_playing = false; }
  bool IsPlaying() override {
    // Unsigned difference: right across the tick counter's wrap.
    if (m_playing && GetTickCount() - m_start >= m_duration) m_playing = false;
    return m_playing;
  }

 private:
  bool m_playing = false;
  DWORD m_start = 0;
  DWORD m_duration = 0;
};

}  // namespace

std::unique_ptr<Sink> MakeSilentSink() { return std::make_unique<SilentSink>(); }

}  // namespace quen::sound
