/*
 * Maps family names to the Family enum and back by a linear scan of one seven-entry table, so both
 * directions use the same spellings.
 */
#include "core/family.h"

#include <array>
#include <utility>

namespace hhlab {

namespace {
constexpr std::array<std::pair<std::string_view, Family>, 7> kFamilies{{
    {"Calmar", Family::Calmar},
    {"Destexhe", Family::Destexhe},
    {"Migliore", Family::Migliore},
    {"Cummins", Family::Cummins},
    {"Chow", Family::Chow},
    {"Lyle", Family::Lyle},
    {"Passive", Family::Passive},
}};
}  // namespace

Family FamilyOf(std::string_view HH_type) {
  for (const auto& [name, family] : kFamilies)
    if (name == HH_type) return family;
  return Family::Unknown;
}

std::string_view FamilyName(Family f) {
  for (const auto& [name, family] : kFamilies)
    if (family == f) return name;
  // Unknown has no table entry, so FamilyName(Family::Unknown) lands here.
  return "Unknown";
}

}  // namespace hhlab
