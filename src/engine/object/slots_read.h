// Which channel slots a recordable reads: the gates a slot advances and the
// current it leaves. An object neuron may leave a channel of conductance 0
// unadvanced only when no recordable of a run reads that slot.
#pragma once

#include <array>
#include <span>

#include "engine/object/neuron.h"

namespace hhlab {

using SlotMask = std::array<bool, kSlotCount>;

// The slots that the recordables (indices into Recordables()) read. Values
// made of V, the inputs, the measurement or Ca read none: Ca is advanced by
// the neuron whatever its channels, and a channel of conductance 0 adds no
// Ca current.
SlotMask SlotsRead(std::span<const int> recordables);

}  // namespace hhlab
