// Recorded samples: one column per sample, one row per time step.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace hhlab {

inline constexpr int kSampleRows = 10001;  // rows 0..10000
inline constexpr int kSampleCols = 21;     // sample 0..20
inline constexpr int kDeviationRows = 10000;  // the deviation uses rows below this

struct SampleSet {
  SampleSet() : data(static_cast<size_t>(kSampleRows) * kSampleCols, 0.0) { SmplFile.fill(""); }

  // SmplData[row][col]. A column is stored contiguously: a run walks one
  // sample's rows step by step.
  double& at(int row, int col) { return data[static_cast<size_t>(col) * kSampleRows + row]; }
  double at(int row, int col) const { return data[static_cast<size_t>(col) * kSampleRows + row]; }

  std::vector<double> data;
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
