// One table of parameter metadata: every name a parameter file, the command
// line's --set or the parameter window may use, where its value lives in the
// Session, its unit, how the windows show it and whether files may set it.
// A name lives here and nowhere else.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/session.h"

namespace hhlab {

enum class ParamKind {
  Number,   // double
  Integer,  // 32-bit signed integer
  Text,     // string
  Action,   // no value of its own: setting it runs an operation
};

// The record of the Session that holds the value.
enum class ParamHome { NP, Run, Samples, Session };

// Physical range a value must keep wherever it enters: parameter files, --set,
// the windows' fields, a restored backup (param_check.h evaluates it). Text
// checks name the accepted words.
enum class ParamCheck {
  Any,          // any finite number
  Positive,     // > 0
  NonNegative,  // >= 0
  NonZero,      // != 0 (a divisor)
  Flag,         // 0 or 1
  OneOrTwo,     // 1 or 2 (which of a pair is fixed)
  ClampMode,    // 1, 2 or 3
  AtLeastOne,   // integer >= 1
  SampleCount,  // 1..20
  Family,       // "Calmar", "Destexhe", "Migliore", "Cummins", "Chow", "Lyle", "Passive"
  Order,        // "1-point", "2-points"
  NaRType,      // "Cummins", "Zastek"
};

// Reading and writing the value. Only the pair of the entry's kind is set.
struct ParamAccess {
  double (*getNumber)(const Session&) = nullptr;
  void (*setNumber)(Session&, double) = nullptr;
  int32_t (*getInteger)(const Session&) = nullptr;
  void (*setInteger)(Session&, int32_t) = nullptr;
  std::string (*getText)(const Session&) = nullptr;
  void (*setText)(Session&, std::string_view) = nullptr;
  void (*run)(Session&) = nullptr;
};

struct ParamInfo {
  std::string_view name;
  ParamKind kind;
  ParamHome home;
  bool inFiles;                  // parameter files may set it
  std::string_view unit;         // engine unit, empty when dimensionless
  double displayFactor;          // window value = stored value * displayFactor
  std::string_view displayUnit;  // unit the windows show
  ParamCheck check;
  std::string_view description;
  ParamAccess access;
};

// Every entry, parameter-file keys first.
std::span<const ParamInfo> ParamTable();

// Exact, case-sensitive lookup; nullptr for an unknown name.
const ParamInfo* FindParam(std::string_view name);

// Up to `count` valid names closest to an unknown one by edit distance
// (ignoring case), nearest first; empty when nothing is reasonably close.
std::vector<std::string> ClosestParamNames(std::string_view name, size_t count = 3);

// The stored value as text ("." decimal point, shortest round-trip form).
std::string ParamValueText(const ParamInfo& p, const Session& s);

}  // namespace hhlab
