// dbase::UninitializedAllocator: an allocator whose value-initialised bytes
// are not zeroed first. Buffers that a file is read over at once (a table's
// records, an index image: tens of megabytes at a large open) skip the
// zeroing; growth that needs zeros asks for them (resize(n, 0)).
// Element-wise construction means insert() copies one element at a time:
// copy into such a buffer with resize() and memcpy.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace dbase {

template <class T>
struct UninitializedAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = UninitializedAllocator<U>;
  };
  UninitializedAllocator() = default;
  template <class U>
  UninitializedAllocator(const UninitializedAllocator<U>&) noexcept {}
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

using UninitializedBytes = std::vector<uint8_t, UninitializedAllocator<uint8_t>>;

}  // namespace dbase
