// Recorded samples: one column per sample, one row per time step.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace hhlab {

inline constexpr int kSampleRows = 10001;  // rows 0..10000
inline constexpr int kSampleCols = 21;     // sample 0..20
inline constexpr int kDeviationRows = 10000;  // the deviation uses rows below this

// Memory from calloc, whose large blocks are fresh pages the kernel hands out
// zeroed on first touch. calloc has already created the zero values (doubles
// are implicit-lifetime objects), so elements made without a value are left
// as they are: a session's 1.7 MB of sample columns costs nothing at the
// start, and a page only when a column on it is read or written.
template <class T>
struct ZeroedAllocator {
  using value_type = T;
  ZeroedAllocator() = default;
  template <class U>
  ZeroedAllocator(const ZeroedAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) {
    if (void* p = std::calloc(n, sizeof(T))) return static_cast<T*>(p);
    throw std::bad_alloc();
  }
  void deallocate(T* p, std::size_t) noexcept { std::free(p); }
  template <class U>
  void construct(U*) noexcept {}
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
  friend bool operator==(const ZeroedAllocator&, const ZeroedAllocator&) { return true; }
};

using SampleColumns = std::vector<double, ZeroedAllocator<double>>;

struct SampleSet {
  SampleSet() : data(static_cast<size_t>(kSampleRows) * kSampleCols) { SmplFile.fill(""); }

  // SmplData[row][col]. A column is stored contiguously: a run walks one
  // sample's rows step by step.
  double& at(int row, int col) { return data[static_cast<size_t>(col) * kSampleRows + row]; }
  double at(int row, int col) const { return data[static_cast<size_t>(col) * kSampleRows + row]; }

  SampleColumns data;  // zero where nothing was read
  std::array<std::string, kSampleCols> SmplFile;  // "NoFile" = none
  int32_t Smpl = 0;            // selected sample column
  int32_t NSmpls = 0;          // samples of the loaded configuration
  int32_t IfDataIn1column = 0; // 1: files hold values only
  double scx_Smpl = 0;         // file time unit -> s
  double scy_Smpl = 0;         // file value unit -> model unit
  double SmplShift = 0;        // time offset, file units
  double sc_Simplex = 0;       // the fit adds residual / sc_Simplex for each sample
};

}  // namespace hhlab
