// The data a run reads and never changes: the recorded samples (about 1.7 MB)
// and the threshold tables. A session holds its Inputs behind a
// shared_ptr<const Inputs> and edits them copy-on-write (Session::inputs()),
// so that a trial, or every point of a sweep, reads one shared copy while the
// front end may prepare the next one.
#pragma once

#include "core/sample_set.h"
#include "core/threshold_tables.h"

namespace hhlab {

struct Inputs {
  SampleSet samples;
  ThresholdTables thr;
};

}  // namespace hhlab
