// Dynamic spike threshold of the threshold and integrate-and-fire neurons.
//
// The threshold (V above Vrest) depends on the rate of rise dV/dt and on the
// time since the last spike. For the "Lyle" and "Chow" families it is read
// from a table built from "set_VTh(dVdt)_Lyle.dat" / "set_VTh(dVdt)_Chow.dat"
// (the working folder's, else the shipped one): threshold (mV) against dV/dt on an abscissa
// j^2 VThStep, j = 0..NVTh, refined where dV/dt is small. Other families use
// a fixed 10 mV. The tables live in the session (Session::thr) and are built
// when a neuron that needs one is initialised, never inside a step.
#pragma once

#include <string>

#include "core/family.h"
#include "core/neuron_properties.h"
#include "core/session.h"
#include "core/threshold_tables.h"

namespace hhlab {

// Table index of a family: 1 "Lyle", 2 "Chow", 0 none.
int VThTableIndex(Family family);
// File of table k (1 or 2).
const char* VThFileName(int k);

// Builds table k from its file, found and read by ReadThresholdFile
// (io/threshold_file.h: the working folder first, then the shipped data
// folder). A missing file, or one that keeps no usable row, leaves the table
// unloaded (VThLoaded[k] = 0) and its values as they were; lines that do not
// hold six numbers are skipped and noted in the messages log, as is a file
// without a usable row. Throws an IO Error for a file that cannot be read.
// Returns true when the table is loaded.
bool LoadVThTable(Session& s, int k);
// Loads the table of the family if it has one and it is not loaded yet.
void EnsureVThTable(Session& s, Family family);

// Table threshold (V) at dVdt (V/s) and tsince (s since the last spike):
// 0.01 for a family without a table, 0 while its table is not loaded, 0.05
// while tsince is below the table's smallest time.
double VThOf(const ThresholdTables& thr, Family family, double dVdt, double tsince);
// FixThr when positive, otherwise the table threshold (dVdt at least 1e-5) plus ThrShift.
double VThreshold(const ThresholdTables& thr, Family family, const NeuronProperties& P, double dVdt,
                  double tsince);
// The threshold the neurons use: 0.1 V while the voltage is not rising
// (dVdt < 1e-8 V/s), otherwise VThreshold.
double ThreshOfState(const ThresholdTables& thr, Family family, const NeuronProperties& P,
                     double dVdt, double tsince);

}  // namespace hhlab
