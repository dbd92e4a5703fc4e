#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace motorcade {

class Engine;
class KeyValueStore;

// The keys the game keeps in the persistent store.
const std::vector<std::string>& GameStoreKeys();

// A 64-bit FNV-1a hash of the end state of a run: the running scene's build index, every object's
// name, active flag, world position and rotation (exact float bits), and the game's store keys.
// Two runs with the same seed and inputs give the same hash.
uint64_t HashEndState(Engine& engine);
std::string HashToHex(uint64_t hash);

}  // namespace motorcade
