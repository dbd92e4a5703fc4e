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
  // Writes `frames` stereo frames, the sum of the voices clamped to -1..1.
  void Mix(float* out, std::size_t frames);
  // Voices still producing sound.
  [[nodiscard]] int soundingVoices() const;

 private:
  struct Voice {
    Request request;
    std::size_t frame = 0;
    bool finished = false;
  };
  std::vector<Voice> voices_;
};

}  // namespace motorcade
