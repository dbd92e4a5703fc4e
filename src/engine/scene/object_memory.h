#pragma once

#include <cstddef>
#include <new>

namespace motorcade {

// Memory for scene objects and components, by size: every size up to kLargest bytes is rounded
// up to whole cache lines, and the objects of one such size are carved side by side out of
// blocks of their own, in creation order; a freed one is reused by the next of its size. A
// size's blocks double from 64 KiB to 2 MiB, and a block of 2 MiB asks the system to back it
// with one large page, where it offers them on request (Linux: madvise).
//
// Why: a crowd's objects of one kind (its animators, its colliders) are read in creation order
// by the frame's loops. From the general heap each lay among its owner's other allocations, a
// page or more from the next, so a loop over ten thousand touched ten thousand pages, more than
// the processor's address cache holds, and waited for a page-table walk on most of them. Side by
// side, a page holds a dozen and the memory fetches the next ones on its own.
//
// Blocks are kept for the life of the program and serve every scene after. The address
// sanitizer build takes every object from the general heap instead, so that it still sees each
// one's bounds and its use after it was freed.
//
// The standard library's pool resources (std::pmr) pool by size too, but the sizes of their
// pools, and so where an object starts within a cache line, are the library's choice, and the
// large pages would still need an upstream resource of our own: these few lines fix both.
class ObjectMemory {
 public:
  static constexpr std::size_t kLargest = 1024;  // bytes; larger objects use the general heap

  // Memory for an object of `bytes` aligned to `alignment` (at most a cache line is served from
  // the blocks; a stricter one goes to the general heap). Throws std::bad_alloc.
  [[nodiscard]] static void* Allocate(std::size_t bytes, std::size_t alignment);
  // Gives back what Allocate returned for the same `bytes` and `alignment`.
  static void Free(void* p, std::size_t bytes, std::size_t alignment) noexcept;
};

// Class-scope allocation functions that route `new` and `delete` of a class and all classes
// derived from it through ObjectMemory, with the size of the object's own (most derived) class.
#define MOTORCADE_OBJECT_MEMORY                                                              \
  static void* operator new(std::size_t bytes) {                                             \
    return ::motorcade::ObjectMemory::Allocate(bytes, __STDCPP_DEFAULT_NEW_ALIGNMENT__);     \
  }                                                                                          \
  static void* operator new(std::size_t bytes, std::align_val_t alignment) {                 \
    return ::motorcade::ObjectMemory::Allocate(bytes, static_cast<std::size_t>(alignment));  \
  }                                                                                          \
  static void operator delete(void* p, std::size_t bytes) noexcept {                         \
    ::motorcade::ObjectMemory::Free(p, bytes, __STDCPP_DEFAULT_NEW_ALIGNMENT__);             \
  }                                                                                          \
  static void operator delete(void* p, std::size_t bytes, std::align_val_t alignment) noexcept { \
    ::motorcade::ObjectMemory::Free(p, bytes, static_cast<std::size_t>(alignment));          \
  }

}  // namespace motorcade
