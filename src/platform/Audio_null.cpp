#include <unordered_map>

#include "platform/AudioBackend.h"

namespace engine {
namespace {

// Frame times are floats summed into a double clock; a clip that ends on a frame ends in it.
constexpr double kTimeEpsilon = 1e-5;

// Plays nothing, but every voice lasts exactly its clip's length of engine time.
class SilentAudioBackend final : public AudioBackend {
 public:
  bool IsSilent() const override { return true; }

  std::shared_ptr<void> Load(const std::filesystem::path&, std::string&) override { return nullptr; }

  int64_t Start(const AudioClip& clip, bool loop, float, double now) override {
    std::erase_if(voices_, [&](const auto& entry) { return !Sounds(entry.second, now); });
    int64_t id = NextAudioVoiceId();
    voices_[id] = Voice{now + clip.length, loop};
    return id;
  }

  void SetVolume(int64_t, float) override {}

  void Stop(int64_t voice) override { voices_.erase(voice); }

  bool IsPlaying(int64_t voice, double now) const override {
    auto it = voices_.find(voice);
    return it != voices_.end() && Sounds(it->second, now);
  }

 private:
  struct Voice {
    double end;
    bool loop;
  };
  static bool Sounds(const Voice& v, double now) { return v.loop || now + kTimeEpsilon < v.end; }

  std::unordered_map<int64_t, Voice> voices_;
};

}  // namespace

std::unique_ptr<AudioBackend> MakeSilentAudioBackend() { return std::make_unique<SilentAudioBackend>(); }

}  // namespace engine
