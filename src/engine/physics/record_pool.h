#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define MOTORCADE_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define MOTORCADE_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define MOTORCADE_POISON(p, n) ((void)(p), (void)(n))
#define MOTORCADE_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace motorcade::physics_detail {

// Records of one kind carved out of blocks, handed out in address order and reused once freed.
// The world reads its collider and body records once a step, in creation order. Taken from the
// general heap they lay among the scene's other allocations, a page or more apart in a crowd, so
// a step over them missed the address cache on nearly every record. Side by side, consecutive
// records share pages, and the memory fetches the next ones on its own. A record keeps its
// address until it is freed; blocks go with the pool. (A general pool library would do; this is
// the few lines the world needs, and it keeps the address sanitizer's view of freed records.)
//
// Why not ObjectMemory (engine/scene/object_memory.h), which also carves objects out of blocks:
// it pools by rounded size for the whole program, so a record would share its size's blocks with
// every component of that size, and a crowd's records, made while its components are, could lie
// among them rather than next to each other; and its blocks outlive every scene, where a world's
// records go with the world. A pool of one type per world keeps the step's records, and only
// them, side by side. The sanitizer build keeps poisoned records here, where ObjectMemory hands
// the sanitizer's heap every object instead.
template <class T, std::size_t kBlock = 256>
class RecordPool {
 public:
  struct Deleter {
    RecordPool* pool = nullptr;
    void operator()(T* record) const { pool->Free(record); }
  };
  using Ptr = std::unique_ptr<T, Deleter>;

  RecordPool() = default;
  RecordPool(const RecordPool&) = delete;
  RecordPool& operator=(const RecordPool&) = delete;
  ~RecordPool() = default;  // every record was freed first: the pool outlives its owners

  [[nodiscard]] Ptr Make() {
    if (free_.empty()) Grow();
    T* place = free_.back();
    free_.pop_back();
    MOTORCADE_UNPOISON(place, sizeof(T));
    return Ptr(std::construct_at(place), Deleter{this});
  }

 private:
  struct alignas(T) Storage {
    std::byte bytes[sizeof(T)];
  };

  void Grow() {
    blocks_.emplace_back(new Storage[kBlock]);
    Storage* block = blocks_.back().get();
    MOTORCADE_POISON(block, sizeof(Storage) * kBlock);
    // Last first, so that records are handed out in address order.
    for (std::size_t i = kBlock; i-- > 0;) free_.push_back(reinterpret_cast<T*>(&block[i]));
  }

  void Free(T* record) {
    std::destroy_at(record);
    MOTORCADE_POISON(record, sizeof(T));
    free_.push_back(record);
  }

  std::vector<std::unique_ptr<Storage[]>> blocks_;
  std::vector<T*> free_;
};

}  // namespace motorcade::physics_detail

#undef MOTORCADE_POISON
#undef MOTORCADE_UNPOISON
