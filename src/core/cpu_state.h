// Processor state a thread should start computing from.
#pragma once

namespace hhlab {

// Marks the upper halves of the AVX registers unused (vzeroupper) when the
// processor has them. Vector code of other libraries (a GUI toolkit, a
// numerics package) may leave them in use, and a thread started from such a
// thread inherits that: every SSE instruction of the numeric core then waits
// on the stale halves, and a run measured 13 times slower. Call it at the
// start of a thread that runs computations; it costs nothing otherwise.
void ClearUpperVectorState();

}  // namespace hhlab
