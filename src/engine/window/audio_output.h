#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "engine/window/voice_mixer.h"

namespace motorcade {

class Scene;

// The sound of the window: an SDL audio device that plays the clips of the scene's playing
// audio sources, each from its WAV file under the content folder, looping as the source says.
// Without an audio device (a server without sound) it stays silent and says so once.
class AudioOutput {
 public:
  static constexpr int kSampleRate = 48000;  // frames per second

  // SDL's audio subsystem must be initialised.
  explicit AudioOutput(std::filesystem::path contentRoot);
  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  [[nodiscard]] bool available() const { return device_ != 0; }
  // Why there is no sound, when there is none.
  [[nodiscard]] const std::string& error() const { return error_; }

  // Follows the scene's sources after a frame: started, stopped, restarted, looping, volume.
  // Clip files that cannot be read are reported once to the scene's log and stay silent.
  void Sync(const Scene& scene);
  void SetPaused(bool paused);
  [[nodiscard]] int soundingVoices() const;

  // A WAV file converted to the mixer's format; nullptr with `error` set when unreadable.
  static std::shared_ptr<const Sound> LoadWav(const std::filesystem::path& file,
                                              std::string& error);

 private:
  static void Callback(void* self, uint8_t* stream, int bytes);

  std::filesystem::path contentRoot_;
  uint32_t device_ = 0;
  std::string error_;
  VoiceMixer mixer_;  // shared with the device's thread, under SDL_LockAudioDevice
  std::map<std::string, std::shared_ptr<const Sound>> sounds_;  // by clip path; null: unreadable
};

}  // namespace motorcade
