#include <string>
#include <unordered_map>

#include "platform/AudioBackend.h"
#include "platform/Files.h"

// The page's side, in web/page/library.js: Web Audio buffers and voices by number, 0 for none.
extern "C" {
int cubeshift_audio_open();
int cubeshift_audio_load(const char* data, int size);
void cubeshift_audio_free(int buffer);
int cubeshift_audio_start(int buffer, int loop, float volume);
void cubeshift_audio_volume(int voice, float volume);
void cubeshift_audio_stop(int voice);
}

namespace engine {
namespace {

// Sound through Web Audio. The browser keeps it still until the player first presses a key or
// touches the page; until then nothing sounds, and a voice lasts its clip's length of engine time
// all the same, as on the silent backend, which keeps the books here too: routines that wait for
// the end of a sound run alike with and without sound.
class WebAudioBackend final : public AudioBackend {
 public:
  bool IsSilent() const override { return false; }

  // The page decodes the file by itself, in the background; a clip started before that has
  // finished (only ever at start-up) does not sound.
  std::shared_ptr<void> Load(const std::filesystem::path& file, std::string& error) override {
    const std::optional<std::string> bytes = ReadFile(file, &error);
    if (!bytes) return nullptr;
    const int buffer = cubeshift_audio_load(bytes->data(), static_cast<int>(bytes->size()));
    return std::shared_ptr<void>(new int(buffer), [](void* p) {
      cubeshift_audio_free(*static_cast<int*>(p));
      delete static_cast<int*>(p);
    });
  }

  int64_t Start(const AudioClip& clip, bool loop, float volume, double now) override {
    const int64_t id = books_->Start(clip, loop, volume, now);
    std::erase_if(sounding_, [&](const auto& entry) { return !books_->IsPlaying(entry.first, now); });
    if (const auto* buffer = static_cast<const int*>(clip.native.get()))
      if (const int voice = cubeshift_audio_start(*buffer, loop ? 1 : 0, volume)) sounding_[id] = voice;
    return id;
  }

  void SetVolume(int64_t voice, float volume) override {
    if (auto it = sounding_.find(voice); it != sounding_.end()) cubeshift_audio_volume(it->second, volume);
  }

  void Stop(int64_t voice) override {
    books_->Stop(voice);
    if (auto it = sounding_.find(voice); it != sounding_.end()) {
      cubeshift_audio_stop(it->second);
      sounding_.erase(it);
    }
  }

  bool IsPlaying(int64_t voice, double now) const override { return books_->IsPlaying(voice, now); }

 private:
  std::unique_ptr<AudioBackend> books_ = MakeSilentAudioBackend();
  std::unordered_map<int64_t, int> sounding_;  // the page's voice of each voice that sounds
};

}  // namespace

std::unique_ptr<AudioBackend> MakeDeviceAudioBackend(std::string& error) {
  if (!cubeshift_audio_open()) {
    error = "this browser has no Web Audio";
    return nullptr;
  }
  return std::make_unique<WebAudioBackend>();
}

}  // namespace engine
