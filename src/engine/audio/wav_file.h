#pragma once

#include <filesystem>
#include <string>

namespace motorcade {

// Why the sound file at `file` cannot be played, or "" when it can: a RIFF/WAVE file with a
// "fmt " chunk of integer PCM (8, 16, 24 or 32 bits) or 32-bit float samples, one to eight
// channels, followed by a "data" chunk of whole sample frames that lies inside the file. The
// window's audio plays exactly these; content checks refuse anything else before play.
std::string WavProblem(const std::filesystem::path& file);

}  // namespace motorcade
