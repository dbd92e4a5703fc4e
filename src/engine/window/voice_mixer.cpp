#include "engine/window/voice_mixer.h"

#include <algorithm>

namespace motorcade {

void VoiceMixer::Update(const std::vector<Request>& playing) {
  std::vector<Voice> next;
  next.reserve(playing.size());
  for (const Request& request : playing) {
    if (!request.sound || request.sound->frames() == 0) continue;
    auto it = std::find_if(voices_.begin(), voices_.end(),
                           [&](const Voice& v) { return v.request.key == request.key; });
    if (it != voices_.end() && it->request.playCount == request.playCount &&
        it->request.sound == request.sound) {
      Voice kept = *it;
      kept.request.loop = request.loop;
      kept.request.volume = request.volume;
      next.push_back(std::move(kept));
    } else {
      // A source already past the end of its sound (its clip authored longer) stays silent.
      const std::size_t frames = request.sound->frames();
      const bool pastEnd = request.startFrame >= frames;
      Voice fresh{request, request.loop ? request.startFrame % frames : request.startFrame,
                  pastEnd && !request.loop};
      next.push_back(std::move(fresh));
    }
  }
  voices_ = std::move(next);
}

void VoiceMixer::Mix(float* out, std::size_t frames) {
  std::fill(out, out + frames * 2, 0.0f);
  for (Voice& v : voices_) {
    if (v.finished) continue;
    const std::vector<float>& samples = v.request.sound->samples;
    const std::size_t length = v.request.sound->frames();
    const float gain = std::clamp(v.request.volume, 0.0f, 1.0f);
    for (std::size_t i = 0; i < frames; ++i) {
      if (v.frame >= length) {
        if (!v.request.loop) {
          v.finished = true;
          break;
        }
        v.frame = 0;
      }
      out[2 * i] += samples[2 * v.frame] * gain;
      out[2 * i + 1] += samples[2 * v.frame + 1] * gain;
      ++v.frame;
    }
  }
  for (std::size_t i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

int VoiceMixer::soundingVoices() const {
  return static_cast<int>(
      std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.finished; }));
}

}  // namespace motorcade
