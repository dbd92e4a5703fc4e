#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace motorcade {

// A decoded sound: interleaved stereo float samples at the mixer's rate.
struct Sound {
  std::vector<float> samples;
  [[nodiscard]] std::size_t frames() const { return samples.size() / 2; }
};

// The voices that sound at once, one per playing audio source, and their mixing into the
// device buffer. Not thread-safe: the owner locks the audio device around every call.
class VoiceMixer {
 public:
  using Key = const void*;  // the source a voice plays for

  // What one playing source asks for this frame.
  struct Request {
    Key key = nullptr;
    uint64_t playCount = 0;  // a change restarts the voice
    std::shared_ptr<const Sound> sound;
    std::size_t startFrame = 0;  // where a new voice starts
    bool loop = false;
    float volume = 1;  // 0..1
  };

  // Makes the voices follow the playing sources: a voice whose source is no longer listed falls
  // silent; a new source, or one that was started again, starts its voice at its start frame;
  // the others keep playing with the loop flag and volume updated. A non-looping voice that
  // reached its end stays silent until its source is started again.
  void Update(const std::vector<Request>& playing);
  // Writes `frames` stereo frames: the sum of the voices through a limiter, so that overlapping
  // sounds never clip. Below kCeiling the sum passes unchanged. A louder stretch is met by
  // turning the whole mix down smoothly in the kLookAheadFrames before it (the voices' coming
  // samples are known), just enough to stay at the ceiling, and back up over kReleaseSeconds:
  // the waves keep their shape instead of being cut flat.
  void Mix(float* out, std::size_t frames);
  static constexpr float kCeiling = 0.95f;             // of full scale
  static constexpr std::size_t kLookAheadFrames = 96;  // 2 ms at the output's 48 000 a second
  static constexpr float kReleaseSeconds = 0.15f;      // from the quietest gain back to none
  // Voices still producing sound.
  [[nodiscard]] int soundingVoices() const;

 private:
  struct Voice {
    Request request;
    std::size_t frame = 0;
    bool finished = false;
  };
  // Adds `frames` frames of the voice to `out` from its position; returns where it got to.
  static Voice Add(Voice voice, float* out, std::size_t frames);

  std::vector<Voice> voices_;
  std::vector<float> sum_;   // the voices' sum for this call's frames and the look-ahead
  std::vector<float> need_;  // per frame of `sum_`, the gain that keeps it at the ceiling
  float gain_ = 1;           // the limiter's gain at the last frame written
};

}  // namespace motorcade
