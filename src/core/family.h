// Model families, resolved once from the HH_type string so that no step
// compares strings.
#pragma once

#include <string>
#include <string_view>

namespace hhlab {

enum class Family { Calmar, Destexhe, Migliore, Cummins, Chow, Lyle, Passive, Unknown };

// Exact, case-sensitive match of the family name; anything else is Unknown.
Family FamilyOf(std::string_view HH_type);
std::string_view FamilyName(Family f);

}  // namespace hhlab
