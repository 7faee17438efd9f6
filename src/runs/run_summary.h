// The measures of the last run as the workbench reports them, in one place
// for the command line's summary and the window's results panel.
#pragma once

#include <string>
#include <vector>

#include "core/session.h"

namespace hhlab {

// "RmsDev  = ...", "nSpikes = ...", "Freq    = ... Hz", "ISI", "Vpeak",
// "WidthAP" and "Vrest", in the units a physiologist reads (ms, mV).
std::vector<std::string> RunSummaryLines(const Session& s, double RmsDev);

}  // namespace hhlab
