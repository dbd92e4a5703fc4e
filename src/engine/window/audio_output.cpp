/*
 * Plays the scene's sounds through an SDL audio device. Sync collects the playing sources, loads
 * each clip when it is first needed and hands the list to the mixer, while SDL calls Callback on
 * its own thread to have the mixer fill the next buffer. The mixer is what both threads use, so
 * the main thread takes the device lock around it. If no device opens, Sync still runs and the
 * locking is skipped.
 */
#include "engine/window/audio_output.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/scene/scene.h"
#include "engine/window/quiet_alsa.h"

namespace motorcade {

AudioOutput::AudioOutput(std::filesystem::path contentRoot) : contentRoot_(std::move(contentRoot)) {
  QuietAlsa();
  SDL_AudioSpec want{};
  want.freq = kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  // 1024 frames at 48000 per second make a buffer of about 21 ms.
  want.samples = 1024;
  want.callback = &AudioOutput::Callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  // The last argument allows no changes to the format, so SDL converts for the hardware itself and
  // Callback can count on stereo floats at kSampleRate.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    error_ = std::string("no audio device: ") + SDL_GetError();
    return;
  }
  // SDL opens a device paused; this starts the callbacks.
  SDL_PauseAudioDevice(device_, 0);
}

AudioOutput::~AudioOutput() {
  // Closing the device ends the callbacks before the mixer they use is destroyed.
  if (device_ != 0) SDL_CloseAudioDevice(device_);
}

void AudioOutput::Callback(void* self, uint8_t* stream, int bytes) {
  auto& output = *static_cast<AudioOutput*>(self);
  // A frame is two floats, 8 bytes, so a buffer of 8192 bytes asks for 1024 frames.
  output.mixer_.Mix(reinterpret_cast<float*>(stream),
                    static_cast<std::size_t>(bytes) / (2 * sizeof(float)));
}

std::shared_ptr<const Sound> AudioOutput::LoadWav(const std::filesystem::path& file,
                                                  std::string& error) {
  SDL_AudioSpec spec{};
  uint8_t* data = nullptr;
  uint32_t length = 0;
  if (SDL_LoadWAV(file.string().c_str(), &spec, &data, &length) == nullptr) {
    error = "cannot play " + file.string() + ": " + SDL_GetError();
    return nullptr;
  }
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, 2, kSampleRate) <
      0) {
    SDL_FreeWAV(data);
    error = "cannot convert " + file.string() + ": " + SDL_GetError();
    return nullptr;
  }
  // SDL converts in place, so the buffer needs room for the largest stage, `len_mult` times the
  // input. 16-bit mono at 48000, for example, grows to four times its bytes as stereo float.
  std::vector<uint8_t> buffer(static_cast<std::size_t>(length) *
                              static_cast<std::size_t>(cvt.len_mult));
  std::copy(data, data + length, buffer.begin());
  SDL_FreeWAV(data);
  cvt.buf = buffer.data();
  cvt.len = static_cast<int>(length);
  if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
    error = "cannot convert " + file.string() + ": " + SDL_GetError();
    return nullptr;
  }
  const int bytes = cvt.needed ? cvt.len_cvt : static_cast<int>(length);
  auto sound = std::make_shared<Sound>();
  sound->samples.resize(static_cast<std::size_t>(bytes) / sizeof(float));
  std::memcpy(sound->samples.data(), buffer.data(), sound->samples.size() * sizeof(float));
  return sound;
}

void AudioOutput::Sync(const Scene& scene) {
  std::vector<VoiceMixer::Request> playing;
  if (const auto* system = scene.FindSystem<AudioSystem>()) {
    for (const AudioSource* source : system->sources()) {
      if (!source->isPlaying() || !source->clip) continue;
      // A new path starts as null and stays null if loading fails, so later frames skip that clip
      // without reading the file again.
      auto [it, isNew] = sounds_.try_emplace(source->clip->path);
      if (isNew) {
        std::string error;
        it->second = LoadWav(contentRoot_ / source->clip->path, error);
        if (!it->second) scene.engine().log().Warning(error);
      }
      if (!it->second) continue;
      // A time of 0.5 s becomes frame 24000. Negative times are raised to 0 first, because casting
      // a negative float to an unsigned type is undefined.
      const auto start =
          static_cast<std::size_t>(std::max(0.0f, std::floor(source->time() * kSampleRate)));
      playing.push_back(VoiceMixer::Request{source, source->playCount(), it->second, start,
                                            source->loop, source->volume});
    }
  }
  // Files are loaded before the lock is taken, so a slow read does not hold up the audio thread.
  if (device_ != 0) SDL_LockAudioDevice(device_);
  mixer_.Update(playing);
  if (device_ != 0) SDL_UnlockAudioDevice(device_);
}

void AudioOutput::SetPaused(bool paused) {
  // While paused, SDL plays silence and does not call Callback, so nothing is mixed.
  if (device_ != 0) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

int AudioOutput::soundingVoices() const {
  if (device_ != 0) SDL_LockAudioDevice(device_);
  const int n = mixer_.soundingVoices();
  if (device_ != 0) SDL_UnlockAudioDevice(device_);
  return n;
}

}  // namespace motorcade
