/*
 * Checks a sound file's bytes without decoding a sample and answers with the first obstacle it
 * meets, or an empty string. The file system is asked first, so a folder or an oversized file is
 * turned away before the content is read into memory. After the RIFF/WAVE header the chunks are
 * walked in file order, and the format chunk must have been accepted before the data chunk is
 * judged, because the frame size comes from it.
 */
#include "engine/audio/wav_file.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace motorcade {
namespace {

// Built byte by byte, least significant first, so the result depends on neither the host's byte
// order nor alignment: 44 AC 00 00 gives 44100.
uint32_t U32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
uint16_t U16(const unsigned char* p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}

}  // namespace

std::string WavProblem(const std::filesystem::path& file) {
  std::error_code error;
  // The error_code overload does not throw, and it follows symbolic links, so a link to a regular
  // file passes.
  const auto kind = std::filesystem::status(file, error).type();
  if (kind == std::filesystem::file_type::not_found) return "the file does not exist";
  if (kind == std::filesystem::file_type::directory) return "it is a folder, not a file";
  if (kind != std::filesystem::file_type::regular) {
    return error ? "the file cannot be read (" + error.message() + ")"
                 : "it is not a plain file (a device, a pipe or a socket)";
  }
  // Sound effects are small; a file beyond 64 MB is not one of ours.
  const auto size = std::filesystem::file_size(file, error);
  if (error || size > (64u << 20)) return "the file cannot be read or is larger than 64 MB";
  std::ifstream in(file, std::ios::binary);
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
      std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
    return "not a WAV file (no RIFF/WAVE header)";
  }
  bool haveFormat = false;
  uint16_t blockAlign = 0;
  // A chunk is four bytes of name, four of length, then its content. Fewer than eight bytes left
  // over at the end cannot hold another head and are ignored.
  for (std::size_t at = 12; at + 8 <= bytes.size();) {
    const unsigned char* chunk = bytes.data() + at;
    // 64 bits wide, so a length near 4 GB cannot wrap the sum in the next check.
    const uint64_t length = U32(chunk + 4);
    if (at + 8 + length > bytes.size()) {
      return "the \"" + std::string(reinterpret_cast<const char*>(chunk), 4) +
             "\" chunk runs past the end of the file";
    }
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      // The fields read below end at byte 24 of the chunk, which is the 8-byte head plus these 16.
      if (length < 16) return "the \"fmt \" chunk is too short";
      const uint16_t format = U16(chunk + 8);
      const uint16_t channels = U16(chunk + 10);
      const uint32_t rate = U32(chunk + 12);
      blockAlign = U16(chunk + 20);
      const uint16_t bits = U16(chunk + 22);
      const bool pcm = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
      const bool real = format == 3 && bits == 32;
      if (!pcm && !real) {
        return "the samples are neither integer PCM nor 32-bit float (format " +
               std::to_string(format) + ", " + std::to_string(bits) + " bits)";
      }
      if (channels < 1 || channels > 8) return std::to_string(channels) + " channels (1 to 8)";
      if (rate < 1000 || rate > 384000) return "a sample rate of " + std::to_string(rate) + " Hz";
      // 16-bit stereo must give 2 * (16 / 8) = 4. Channels and bits are known to be positive here,
      // so blockAlign cannot be zero in the division of the data length.
      if (blockAlign != channels * (bits / 8)) return "the block size does not match the samples";
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!haveFormat) return "the \"data\" chunk comes before the \"fmt \" chunk";
      if (length % blockAlign != 0) return "the \"data\" chunk holds a partial sample frame";
      return "";
    }
    // A 5-byte chunk moves on by 8 + 5 + 1 = 14.
    at += 8 + length + (length & 1);  // chunks are padded to an even size
  }
  return haveFormat ? "the file has no \"data\" chunk" : "the file has no \"fmt \" chunk";
}

}  // namespace motorcade
