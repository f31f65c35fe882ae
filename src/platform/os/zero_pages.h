// Memory that reads as zeros and costs nothing until it is written: the
// system maps each page only when it is first touched.
#pragma once

#include <algorithm>
#include <cstddef>
#include <new>
#include <span>
#include <type_traits>

namespace os {

// `bytes` of zeros, or nullptr when the system has no room.
void* ReserveZeroPages(std::size_t bytes);
// Gives back what ReserveZeroPages returned (nullptr is ignored).
void ReleaseZeroPages(void* p, std::size_t bytes);
// Every byte of what ReserveZeroPages returned reads as zero again, and the
// pages written so far go back to the system.
void ForgetZeroPages(void* p, std::size_t bytes);

// The same, laid in whole 2 MB blocks on 2 MB boundaries and offered to the
// system for its large pages: memory walked in a scattered order then needs
// one address translation per block instead of one per 4 KB. Give it back
// with ReleaseLargeZeroPages and the same `bytes`.
void* ReserveLargeZeroPages(std::size_t bytes);
void ReleaseLargeZeroPages(void* p, std::size_t bytes);

// N values of T, each all zero bytes, in zero pages: a large table of which
// a run writes only a part takes only the pages written. T is a plain value
// (an integer, an array of them). The table is neither copied nor moved.
template <class T, std::size_t N>
class ZeroPageArray {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_default_constructible_v<T>);

 public:
  ZeroPageArray() : data_(static_cast<T*>(ReserveZeroPages(kBytes))) {
    if (!data_) throw std::bad_alloc();
  }
  ~ZeroPageArray() { ReleaseZeroPages(data_, kBytes); }
  ZeroPageArray(const ZeroPageArray&) = delete;
  ZeroPageArray& operator=(const ZeroPageArray&) = delete;

  static constexpr std::size_t size() { return N; }
  T* data() { return data_; }
  const T* data() const { return data_; }
  T& operator[](std::size_t i) { return data_[i]; }
  const T& operator[](std::size_t i) const { return data_[i]; }
  T* begin() { return data_; }
  T* end() { return data_ + N; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + N; }

  // Seen as an array of N, as a std::array is.
  operator std::span<T, N>() { return std::span<T, N>(data_, N); }
  operator std::span<const T, N>() const { return std::span<const T, N>(data_, N); }

  void fill(const T& value) { std::fill(begin(), end(), value); }
  // All zeros again, without writing a page: those written go back to the system.
  void Clear() { ForgetZeroPages(data_, kBytes); }

 private:
  static constexpr std::size_t kBytes = sizeof(T) * N;
  T* data_;
};

}  // namespace os
