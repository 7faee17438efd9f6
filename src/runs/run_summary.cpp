/*
 * Formats the deviation and the spike measures of the last run as labelled lines; values held in
 * seconds or volts are multiplied by 1000 to read in ms or mV.
 */
#include "runs/run_summary.h"

#include "core/number_text.h"

namespace hhlab {

std::vector<std::string> RunSummaryLines(const Session& s, double RmsDev) {
  const Measurement& m = s.meas;
  return {"RmsDev  = " + FormatExp(RmsDev, 13),
          "nSpikes = " + std::to_string(m.nSpikes),
          "Freq    = " + FormatFixed(m.Freq, 0, 3) + " Hz",
          "ISI     = " + FormatFixed(m.ISI * 1000, 0, 3) + " ms",
          "Vpeak   = " + FormatFixed(m.Vpeak * 1000, 0, 3) + " mV",
          "WidthAP = " + FormatFixed(m.WidthAP * 1000, 0, 3) + " ms",
          "Vrest   = " + FormatFixed(s.NP.Vrest * 1000, 0, 3) + " mV"};
}

}  // namespace hhlab
