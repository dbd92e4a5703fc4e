/*
 * Holds unowned pointers to sources and advances them in the order they were added; Add skips one
 * already listed, so none advances twice a frame.
 */
#include "engine/audio/audio_system.h"

#include <algorithm>

#include "engine/audio/audio_source.h"

namespace motorcade {

void AudioSystem::Add(AudioSource& source) {
  if (std::find(sources_.begin(), sources_.end(), &source) == sources_.end()) {
    sources_.push_back(&source);
  }
}

void AudioSystem::Remove(AudioSource& source) {
  std::erase(sources_, &source);
}

void AudioSystem::OnEndOfFrame(float dt) {
  for (AudioSource* s : sources_) s->Advance(dt);
}

}  // namespace motorcade
