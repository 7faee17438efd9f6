#include "engine/object/slots_read.h"

#include <initializer_list>
#include <string_view>

#include "core/recordables.h"

namespace hhlab {

namespace {

struct SlotReaders {
  Slot slot;
  std::initializer_list<std::string_view> names;  // recordables of its gates and current
};

// The state fields each channel class advances (channels_*.cpp, channel_ahp.cpp)
// and the currents the run publishes per slot.
const SlotReaders kReaders[] = {
    {kSlotNa, {"mm", "hh", "ii", "INA", "Im-INa"}},
    {kSlotNaR, {"mmR", "hhR"}},
    {kSlotK, {"nn", "yK", "IK", "IK+IKA+IKD"}},
    {kSlotKA, {"nA", "lA", "IKA", "IK+IKA+IKD"}},
    {kSlotKD, {"xD", "yD", "IK+IKA+IKD"}},
    {kSlotKM, {"nM", "IKM"}},
    {kSlotH, {"IH"}},
    {kSlotAHP, {"wAHP", "IAHP"}},
    {kSlotCaH, {"mCaH", "hCaH", "kCaH"}},
    {kSlotCaT, {"mCaT", "hCaT"}},
    {kSlotKCa, {"nKCa"}},
    {kSlotNaP, {"mNaP"}},
    {kSlotBst, {"mBst"}},
};

}  // namespace

SlotMask SlotsRead(std::span<const int> recordables) {
  SlotMask read{};
  const std::span<const Recordable> table = Recordables();
  for (int r : recordables) {
    if (r < 0 || static_cast<size_t>(r) >= table.size()) continue;
    for (const SlotReaders& readers : kReaders)
      for (std::string_view name : readers.names)
        if (table[static_cast<size_t>(r)].name == name) read[readers.slot] = true;
  }
  return read;
}

}  // namespace hhlab
