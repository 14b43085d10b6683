/*
 * Plays a clip, a list of sprite names at a fixed rate, by setting the target image's sprite. Play
 * on an unprepared clip notes the wish and calls Prepare, which loads the data and finishes in a
 * scheduled call that then starts playback. Update advances the time and, at the end, stops and
 * signals with the last shown frame left in place.
 */
#include "platform/VideoPlayer.h"

#include <algorithm>
#include <cmath>

#include "platform/Resources.h"
#include "platform/World.h"

namespace engine {

bool VideoPlayer::Load(std::string& error) {
  const auto data = Resources::LoadData(clip);
  if (!data || !data->is_object()) {
    error = "no clip \"" + clip + "\"";
    return false;
  }
  const auto rate = data->find("framesPerSecond");
  const auto frames = data->find("frames");
  if (rate == data->end() || !rate->is_number() || rate->get<double>() <= 0.0 || frames == data->end() ||
      !frames->is_array() || frames->empty()) {
    error = "clip \"" + clip + "\" needs a positive framesPerSecond and a list of frames";
    return false;
  }
  framesPerSecond_ = rate->get<double>();
  frames_.clear();
  // Entries that are not strings are dropped and take up no playing time.
  for (const auto& frame : *frames)
    if (frame.is_string()) frames_.push_back(frame.get<std::string>());
  return !frames_.empty();
}

void VideoPlayer::Prepare() {
  if (prepared_ || preparing_) return;
  std::string error;
  if (!Load(error)) {
    errorReceived.Invoke(*this, error);
    return;
  }
  preparing_ = true;
  Invoke("prepared", 0.0f, [this] {
    preparing_ = false;
    prepared_ = true;
    prepareCompleted.Invoke(*this);
    // Tested after the signal, so a listener that calls Stop prevents the start, and one that
    // calls Play has already cleared the flag.
    if (playWhenPrepared_) Play();
  });
}

void VideoPlayer::Play() {
  if (!prepared_) {
    playWhenPrepared_ = true;
    Prepare();
    return;
  }
  playWhenPrepared_ = false;
  playing_ = true;
  time = 0.0;
  ShowFrame();
}

// The clip stays prepared, so a later Play starts at once.
void VideoPlayer::Stop() {
  playing_ = false;
  playWhenPrepared_ = false;
  time = 0.0;
}

double VideoPlayer::length() const { return framesPerSecond_ > 0.0 ? frames_.size() / framesPerSecond_ : 0.0; }

const std::string& VideoPlayer::CurrentFrame() const {
  static const std::string none;
  if (frames_.empty()) return none;
  // At 24 frames per second, 0.5 s gives index 12; the min below holds the last frame at or past
  // the end.
  const auto index = static_cast<size_t>(std::floor(time * framesPerSecond_));
  return frames_[std::min(index, frames_.size() - 1)];
}

void VideoPlayer::ShowFrame() {
  if (Image* image = targetImage.get()) image->sprite = CurrentFrame();
}

void VideoPlayer::Update() {
  if (!playing_) return;
  time += world().time.deltaTime;
  if (time < length()) {
    ShowFrame();
    return;
  }
  // Cleared before the signal so that a listener can call Play to loop.
  playing_ = false;
  loopPointReached.Invoke(*this);
}

}  // namespace engine
