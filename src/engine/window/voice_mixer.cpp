#include "engine/window/voice_mixer.h"

#include <algorithm>
#include <cmath>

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

VoiceMixer::Voice VoiceMixer::Add(Voice v, float* out, std::size_t frames) {
  if (v.finished) return v;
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
  return v;
}

void VoiceMixer::Mix(float* out, std::size_t frames) {
  const std::size_t total = frames + kLookAheadFrames;
  sum_.assign(total * 2, 0.0f);
  for (Voice& v : voices_) {
    // The look-ahead peeks at the voice's coming frames without moving it past this call's.
    const Voice after = Add(v, sum_.data(), frames);
    Add(after, sum_.data() + frames * 2, kLookAheadFrames);
    v = after;
  }
  need_.resize(total);
  bool loud = false;
  for (std::size_t i = 0; i < total; ++i) {
    const float peak = std::max(std::fabs(sum_[2 * i]), std::fabs(sum_[2 * i + 1]));
    need_[i] = peak > kCeiling ? kCeiling / peak : 1.0f;
    loud = loud || need_[i] < 1;
  }
  constexpr float kRecoverPerFrame = 1.0f / (kReleaseSeconds * 48000);
  for (std::size_t i = 0; i < frames; ++i) {
    // Each loud frame ahead pulls the gain down along a straight ramp that reaches what it needs
    // half the look-ahead before it plays, and holds it there: the frames rising to a crest are
    // turned down as much as the crest, so only the crest itself meets the ceiling.
    constexpr std::size_t kHold = kLookAheadFrames / 2;
    float target = 1;
    if (loud) {
      for (std::size_t k = 0; k <= kLookAheadFrames; ++k) {
        const float need = need_[i + k];
        if (need >= 1) continue;
        const float ramp = k <= kHold ? 0.0f : static_cast<float>(k - kHold) / kHold;
        target = std::min(target, need + (1 - need) * ramp);
      }
    }
    gain_ = std::min(target, gain_ + kRecoverPerFrame);
    out[2 * i] = sum_[2 * i] * gain_;
    out[2 * i + 1] = sum_[2 * i + 1] * gain_;
  }
}

int VoiceMixer::soundingVoices() const {
  return static_cast<int>(
      std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.finished; }));
}

}  // namespace motorcade
