#!/usr/bin/env python3
"""Computes the activation and inactivation recordings data/Meridel/: the
sodium current of a model cell under 41 voltage-clamp protocols.

These curves are SYNTHETIC, not recorded. The current is that of the
Hodgkin-Huxley-type sodium kinetics of Traub & Miles (1991), with the
threshold shift VT = -63 mV of Destexhe & Pare (1999):

  v = V[mV] - VT
  alpha_m = 0.32 (13 - v) / (exp((13 - v)/4) - 1)   beta_m = 0.28 (v - 40) / (exp((v - 40)/5) - 1)
  alpha_h = 0.128 exp((17 - v)/18)                  beta_h = 4 / (1 + exp((40 - v)/5))
  I_Na = gNa m^3 h (V - ENa),  gNa = 50 mS/cm^2, ENa = +50 mV, area 2e-6 cm^2

with Gaussian noise of 10 pA (fixed seed) standing in for the recording's
noise. Each protocol starts from the steady state at its holding potential
(an infinitely long prepulse) and steps to the test potential at 2 ms, where
it stays to the end of the trace; the gates relax exactly (exponentially) at
the clamped voltage, sampled every 0.05 ms from 0 to 14 ms.

  activation    a<mV>.d               hold -100 mV, test <mV> = +50 .. -50 mV by 5 mV
  inactivation  DataOf_QKT12/a<mV>.d  hold <mV> = -110 .. -15 mV by 5 mV, test 0 mV

Files hold two columns: time in ms and the membrane current in pA, inward
negative as an amplifier records it (a configuration reads them with
scx_Smpl = 0.001 and scy_Smpl = -1, the clamp current's sign).

Standard library only. Usage: tools/make_meridel_data.py [output folder]
(default: data/Meridel beside this script's parent folder).
"""

import math
import os
import random
import sys

VT = -63.0           # mV
G_NA = 50.0          # mS/cm^2
E_NA = 50.0          # mV
AREA = 2e-6          # cm^2
NOISE_PA = 10.0      # pA, standard deviation
SEED = 20260112
DT_MS = 0.05         # sampling interval
T_END_MS = 14.0
T_ON_MS = 2.0


def exp_ratio(x, k):
    """x / (exp(x/k) - 1) with its removable singularity at x = 0."""
    r = x / k
    if abs(r) < 1e-9:
        return k * (1.0 - r / 2.0)
    return x / math.expm1(r)


def rates(V):
    v = V - VT
    alpha_m = 0.32 * exp_ratio(13.0 - v, 4.0)
    beta_m = 0.28 * exp_ratio(v - 40.0, 5.0)
    alpha_h = 0.128 * math.exp((17.0 - v) / 18.0)
    beta_h = 4.0 / (1.0 + math.exp((40.0 - v) / 5.0))
    return (alpha_m, beta_m), (alpha_h, beta_h)


def relax(x, ab, t):
    """Gate x after t ms at the rates (alpha, beta): exact for a fixed voltage."""
    a, b = ab
    inf, tau = a / (a + b), 1.0 / (a + b)
    return inf + (x - inf) * math.exp(-t / tau)


def steady(ab):
    a, b = ab
    return a / (a + b)


def current_pA(V, m, h):
    mA = G_NA * 1e-3 * m ** 3 * h * (V - E_NA) * 1e-3 * AREA * 1e3  # mS->S, mV->V, A->mA
    return mA * 1e9


def trace(V_hold, V_test, rng):
    """(time ms, current pA) every DT_MS; the clamp steps at T_ON_MS."""
    rm_hold, rh_hold = rates(V_hold)
    rm_test, rh_test = rates(V_test)
    m0, h0 = steady(rm_hold), steady(rh_hold)
    rows = []
    n = int(round(T_END_MS / DT_MS))
    for j in range(n + 1):
        t = j * DT_MS
        if t < T_ON_MS:
            V, m, h = V_hold, m0, h0
        else:
            V, m, h = V_test, relax(m0, rm_test, t - T_ON_MS), relax(h0, rh_test, t - T_ON_MS)
        rows.append((t, current_pA(V, m, h) + rng.gauss(0.0, NOISE_PA)))
    return rows


def write(path, rows):
    with open(path, "w", newline="") as f:
        for t, i in rows:
            f.write("%.2f %.3f\r\n" % (t, i))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "data", "Meridel")
    os.makedirs(os.path.join(out, "DataOf_QKT12"), exist_ok=True)
    rng = random.Random(SEED)
    for k in range(-20, 21):
        if k <= 0:
            V_hold, V_test = -100.0, 5.0 * abs(k) - 50.0
            name = "a%d.d" % round(V_test)
        else:
            V_hold, V_test = 5.0 * k - 115.0, 0.0
            name = os.path.join("DataOf_QKT12", "a%d.d" % round(V_hold))
        write(os.path.join(out, name), trace(V_hold, V_test, rng))


if __name__ == "__main__":
    main()
