#include "engine/scene/object_memory.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "engine/core/prefetch.h"

namespace motorcade {
namespace {

constexpr std::size_t kClasses = ObjectMemory::kLargest / kCacheLine;
// A size's blocks double from the first to the largest, so that a small scene holds little.
constexpr std::size_t kFirstBlockBytes = 64 * 1024;
constexpr std::size_t kLargestBlockBytes = 2 * 1024 * 1024;

bool FromBlocks(std::size_t bytes, std::size_t alignment) {
#if defined(__SANITIZE_ADDRESS__)
  (void)bytes;
  (void)alignment;
  return false;
#else
  return bytes > 0 && bytes <= ObjectMemory::kLargest && alignment <= kCacheLine;
#endif
}

// The objects of one size: a list of freed ones (each holds the next), then the unused rest of
// the newest block.
struct SizeClass {
  void* freed = nullptr;
  std::byte* next = nullptr;
  std::byte* end = nullptr;
  std::size_t blockBytes = kFirstBlockBytes;  // of the next block
};

// A block of the largest size is asked to be backed by one large page, where the system offers
// them on request: one address-cache entry for the whole block.
void* NewBlock(std::size_t bytes) {
  const std::size_t alignment = bytes == kLargestBlockBytes ? kLargestBlockBytes : kCacheLine;
  void* block = ::operator new(bytes, std::align_val_t(alignment));
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  if (bytes == kLargestBlockBytes) madvise(block, bytes, MADV_HUGEPAGE);
#endif
  return block;
}

struct Blocks {
  std::mutex mutex;
  std::array<SizeClass, kClasses> classes{};
  std::vector<void*> owned;  // never freed: the program's end takes them
};

Blocks& TheBlocks() {
  static auto* blocks = new Blocks;  // outlives every static object that may still free into it
  return *blocks;
}

std::size_t ClassOf(std::size_t bytes) { return (bytes + kCacheLine - 1) / kCacheLine - 1; }

void* GeneralAllocate(std::size_t bytes, std::size_t alignment) {
  return alignment > __STDCPP_DEFAULT_NEW_ALIGNMENT__
             ? ::operator new(bytes, std::align_val_t(alignment))
             : ::operator new(bytes);
}

}  // namespace

void* ObjectMemory::Allocate(std::size_t bytes, std::size_t alignment) {
  if (!FromBlocks(bytes, alignment)) return GeneralAllocate(bytes, alignment);
  const std::size_t size = (ClassOf(bytes) + 1) * kCacheLine;
  Blocks& blocks = TheBlocks();
  const std::lock_guard lock(blocks.mutex);
  SizeClass& c = blocks.classes[ClassOf(bytes)];
  if (c.freed != nullptr) {
    void* p = c.freed;
    c.freed = *static_cast<void**>(p);
    return p;
  }
  if (c.next == nullptr || static_cast<std::size_t>(c.end - c.next) < size) {
    // Blocks start on a cache line, and every size is whole lines: so does every object.
    void* block = NewBlock(c.blockBytes);
    blocks.owned.push_back(block);
    c.next = static_cast<std::byte*>(block);
    c.end = c.next + c.blockBytes / size * size;
    c.blockBytes = std::min(2 * c.blockBytes, kLargestBlockBytes);
  }
  void* p = c.next;
  c.next += size;
  return p;
}

void ObjectMemory::Free(void* p, std::size_t bytes, std::size_t alignment) noexcept {
  if (p == nullptr) return;
  if (!FromBlocks(bytes, alignment)) {
    if (alignment > __STDCPP_DEFAULT_NEW_ALIGNMENT__) {
      ::operator delete(p, std::align_val_t(alignment));
    } else {
      ::operator delete(p);
    }
    return;
  }
  Blocks& blocks = TheBlocks();
  const std::lock_guard lock(blocks.mutex);
  SizeClass& c = blocks.classes[ClassOf(bytes)];
  *static_cast<void**>(p) = c.freed;
  c.freed = p;
}

}  // namespace motorcade
