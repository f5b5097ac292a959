// A vector of bytes whose new room is left as it is instead of cleared: for a buffer that a read
// or a conversion fills at once, where clearing it first would be one more pass over it.
#pragma once

#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace soran {

template <typename T>
struct UnclearedAllocator : std::allocator<T> {
  using std::allocator<T>::allocator;
  UnclearedAllocator() = default;
  template <typename U>
  UnclearedAllocator(const UnclearedAllocator<U>&) noexcept {}

  // Room made without a value is left as it is; a value given is stored as usual.
  template <typename U>
  void construct(U* at) noexcept {
    ::new (static_cast<void*>(at)) U;
  }
  template <typename U, typename... Args>
  void construct(U* at, Args&&... args) {
    ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
  }
};

using ByteBuffer = std::vector<char, UnclearedAllocator<char>>;

}  // namespace soran
