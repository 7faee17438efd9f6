"""The squid-axon (Calmar) neuron of hhlab in NEURON, for bench/neuron_compare.sh.

One compartment with NEURON's built-in `hh` mechanism, matched to hhlab's
Calmar preset:
  - geometry: a cylinder with L = diam, area 2.73e-5 cm^2 (hhlab's Square),
    nseg = 1, cm = 1 uF/cm^2 (hhlab's Cm = 0.001 mF/cm^2);
  - conductances: gNa 120, gK 36, gL 0.3 mS/cm^2 (gnabar 0.12, gkbar 0.036,
    gl 0.0003 S/cm^2);
  - kinetics: hhlab writes the 1952 rates in u = V + 60 mV, `hh` in
    v + 65 mV, so NEURON's v is hhlab's V - 5 mV: every reversal potential is
    shifted by -5 mV (ena 45, ek -82, el -55 mV for VNa 50, VK -77, VL -50 mV),
    and the spike threshold of 0 mV becomes -5 mV;
  - celsius = 6.3, where `hh` has no temperature factor (hhlab's rates have none);
  - stimulus: an IClamp of AMP nA from t = 0 for the whole run;
  - fixed step DT ms (implicit Euler, NEURON's default), no variable step.
The membrane starts at the resting potential NEURON finds for these values
(v_init from a 1 s settling run without input, not timed). Only the
continuerun() call is timed. Prints one line: "seconds SECONDS spikes N".
Usage: python3 neuron_calmar.py T_END_MS AMP_NA DT_MS
"""
import math
import sys
import time

from neuron import h

h.load_file("stdrun.hoc")


def main():
    t_end, amp, dt = (float(a) for a in sys.argv[1:4])
    soma = h.Section(name="soma")
    area_um2 = 2.73e-5 * 1e8
    soma.L = soma.diam = math.sqrt(area_um2 / math.pi)
    soma.nseg = 1
    soma.cm = 1.0
    soma.insert("hh")
    seg = soma(0.5)
    seg.hh.gnabar, seg.hh.gkbar, seg.hh.gl = 0.12, 0.036, 0.0003
    seg.hh.el = -50.0 - 5.0
    soma.ena, soma.ek = 50.0 - 5.0, -77.0 - 5.0
    h.celsius = 6.3
    h.cvode_active(0)
    h.dt = dt
    h.steps_per_ms = 1.0 / dt

    # Resting potential of these values: settle without input.
    h.finitialize(-65.0)
    h.continuerun(1000.0)
    v_rest = seg.v

    stim = h.IClamp(seg)
    stim.delay, stim.dur, stim.amp = 0.0, 1e9, amp
    spikes = h.APCount(seg)
    spikes.thresh = -5.0
    h.tstop = t_end
    h.finitialize(v_rest)
    start = time.perf_counter()
    h.continuerun(t_end)
    seconds = time.perf_counter() - start
    print(f"seconds {seconds:.6f} spikes {int(spikes.n)} vrest_mV {v_rest + 5.0:.3f}")


if __name__ == "__main__":
    main()
