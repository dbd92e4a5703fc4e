#pragma once

#include <cstddef>
#include <cstdint>

namespace motorcade {

// Bytes the memory hands over at a time.
inline constexpr std::size_t kCacheLine = 64;

// Asks the memory for the `bytes` at `start` (their first `maxLines` lines) without waiting: a
// loop over objects far apart in memory calls it for the objects a few items ahead, so that the
// waits for them overlap instead of adding up. Any address may be passed, even a stale one: a
// prefetch never faults.
inline void FetchLines(const void* start, std::size_t bytes, std::size_t maxLines = 8) {
  const auto* p = static_cast<const char*>(start);
  const std::size_t offset = reinterpret_cast<std::uintptr_t>(p) % kCacheLine;
  p -= offset;
  std::size_t lines = (offset + bytes + kCacheLine - 1) / kCacheLine;
  if (lines > maxLines) lines = maxLines;
  for (std::size_t i = 0; i < lines; ++i) __builtin_prefetch(p + i * kCacheLine);
}

}  // namespace motorcade
