#!/usr/bin/env python3
"""Computes the built-in data set data/Torvan/: conductance curves of the
squid giant axon under voltage clamp, from the kinetics of Hodgkin & Huxley
(1952): their rate functions (at 6.3 degC, no temperature factor) and maximal
conductances gNa = 120 and gK = 36 mS/cm^2, with rest at -60 mV.

These curves are computed, not recorded. Each file is what an ideal squid
axon would give under the protocol of its sample in the built-in sample table
(src/io/builtin_samples.cpp), sampled on the run's time grid (dt = 0.05 ms) as
the run driver applies the clamp: the command of step i is imposed at the end
of step i, so over the step from t(i-1) to t(i) the gates relax at the
command of t(i-1) (at rest for the first step), and the conductance of step i
is read with the relaxed gates. With this a model holding the same kinetics
reproduces each file sample by sample.

Files hold two columns: time in the file unit of the sample (scx_Smpl
seconds: 1 ms, 1.8 ms or 0.5 ms, as the file names' times are), and the
conductance in mS/cm^2, positive (the run's conductance read-out is negative
and scy_Smpl = -1 flips the files' sign).

Standard library only. Usage: tools/make_torvan_data.py [output folder]
(default: data/Torvan beside this script's parent folder).
"""

import math
import os
import sys

DT = 5e-5          # s, the default time step
VREST = -0.06      # V, rest of the squid-axon preset and the built-in configuration
VSHIFT = -60.0     # mV: the rate functions take v = V[mV] - VSHIFT (depolarisation from rest)
G_NA = 120.0       # mS/cm^2
G_K = 36.0         # mS/cm^2
MAX_STEPS = 1000000

# ---- Rate-function forms, evaluated as the engine evaluates them -------------

EXP20 = 485165195.4097903


def exp_clamp(x):
    if x < -20:
        return 0.0
    if x > 20:
        return EXP20
    return math.exp(x)


def exp_ratio(x, k):
    """x / (exp(x/k) - 1) with its removable singularity at x = 0."""
    r = x / k
    if abs(r) < 1e-6:
        return k * (1.0 - r / 2.0)
    return x / (exp_clamp(r) - 1.0)


def gate(alpha, beta):
    s = alpha + beta
    return 1.0 / s, alpha / s  # tau (ms), steady value


# Hodgkin & Huxley (1952), v = depolarisation from rest in mV, rates per ms.
def na_gates(v_volt):
    v = v_volt * 1000.0 - VSHIFT
    alpha_m = 0.1 * exp_ratio(25.0 - v, 10.0)
    beta_m = 4.0 * exp_clamp(-v / 18.0)
    alpha_h = 0.07 * exp_clamp(-v / 20.0)
    beta_h = 1.0 / (exp_clamp((30.0 - v) / 10.0) + 1.0)
    return gate(alpha_m, beta_m), gate(alpha_h, beta_h)


def k_gate(v_volt):
    v = v_volt * 1000.0 - VSHIFT
    alpha_n = 0.01 * exp_ratio(10.0 - v, 10.0)
    beta_n = 0.125 * exp_clamp(-v / 80.0)
    return gate(alpha_n, beta_n)


def relax(g, tau_inf):
    """Exponential Euler over DT: exact for a voltage held over the step."""
    tau, inf = tau_inf
    return g + (1.0 - exp_clamp(-1000.0 * DT / tau)) * (inf - g)


# ---- The clamp command as the run applies it --------------------------------

def clamp_command(t, p):
    """Command voltage at t: Vh in the window [t_IindShift, t_IindShift + t_Iind]
    (t_IindShift = 0 in the built-in configuration), or pulses of length t_Iind
    at multiples of 1/Freq_Iind (at most 11) when Freq_Iind > 0 and t_Iind < 5 ms."""
    freq, t_iind = p["Freq_Iind"], p["t_Iind"]
    if freq > 0 and t_iind < 0.005:
        k = math.trunc(t * freq)
        tk = k / freq
        return p["Vh"] if (tk < t < tk + t_iind and k <= 10) else VREST
    return p["Vh"] if 0.0 <= t <= t_iind else VREST


def n_steps(t_end):
    q = math.trunc(t_end / DT)
    return min(q, MAX_STEPS)


def conductance_curve(p, ion):
    """Rows 0..NSteps: (t, g) with t = i DT."""
    v = VREST
    if ion == "Na":
        (tm_m, h_m) = na_gates(v)
        m, h = tm_m[1], h_m[1]
    else:
        n = k_gate(v)[1]
    rows = []
    for i in range(0, n_steps(p["t_end"]) + 1):
        t = i * DT
        if i > 0:
            if ion == "Na":
                gm, gh = na_gates(v)
                m, h = relax(m, gm), relax(h, gh)
            else:
                n = relax(n, k_gate(v))
            v = clamp_command(t, p)
        g = G_NA * m * m * m * h if ion == "Na" else G_K * n ** 4
        rows.append((t, g))
    return rows


# ---- The protocols of the built-in sample table -----------------------------

def na_protocol(vh_from_rest, t_end, t_iind, freq, scx):
    return {"Vh": VREST + vh_from_rest, "t_end": t_end, "t_Iind": t_iind, "Freq_Iind": freq, "scx": scx}


def k_protocol(vh, t_end, t_iind, scx):
    return {"Vh": vh, "t_end": t_end, "t_Iind": t_iind, "Freq_Iind": 0.0, "scx": scx}


NA_FILES = {
    "gNa-40.d": na_protocol(0.02, 0.01, 0.05, 0.0, 0.001),
    "gNa-20.d": na_protocol(0.04, 0.01, 0.05, 0.0, 0.001),
    "gNa-0.d": na_protocol(0.06, 0.01, 0.05, 0.0, 0.001),
    "gNa+20.d": na_protocol(0.08, 0.01, 0.05, 0.0, 0.001),
    "gNa+0_step0_646ms.d": na_protocol(0.06, 0.005, 0.0011628, 0.0, 0.0018),
    "gNa+0_inf.d": na_protocol(0.06, 0.005, 0.05, 0.0, 0.0018),
    "gNa+0_2steps4_73ms_dt7_7ms.d": na_protocol(0.06, 0.007, 0.00237, 259.74025974, 0.0005),
    "gNa+0_2steps4_73ms_dt10_7ms.d": na_protocol(0.06, 0.01, 0.00237, 186.91588785, 0.0005),
    "gNa+0_2steps4_73ms_dt12_7ms.d": na_protocol(0.06, 0.01, 0.00237, 157.48031496, 0.0005),
}

K_FILES = {
    "gK-40_step4_68ms.d": k_protocol(-0.04, 0.01, 0.00468, 0.001),
    "gK-20_step4_68ms.d": k_protocol(-0.02, 0.01, 0.00468, 0.001),
    "gK+0_step4_68ms.d": k_protocol(0.0, 0.01, 0.00468, 0.001),
    "gK+20_step4_68ms.d": k_protocol(0.02, 0.01, 0.00468, 0.001),
    "gK+0_step0_78ms.d": k_protocol(0.0, 0.01, 0.001404, 0.0018),
    "gK+0_step2_12ms.d": k_protocol(0.0, 0.01, 0.003816, 0.0018),
}

# Sample 5 of both tables: holding at rest, compared with zero.
ZERO_FILE = ("zero.d", 0.01, 0.001)


def write_rows(path, rows, scx):
    # Times in their shortest exact form: the reader's j dt / scx_Smpl then
    # meets them bit for bit, so row j takes line j + 1 with no interpolation.
    with open(path, "w", newline="\n") as f:
        for t, g in rows:
            f.write("%r %.10g\n" % (t / scx, g))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, os.pardir, "data", "Torvan")
    os.makedirs(out, exist_ok=True)
    for ion, files in (("Na", NA_FILES), ("K", K_FILES)):
        for name, p in files.items():
            write_rows(os.path.join(out, name), conductance_curve(p, ion), p["scx"])
    name, t_end, scx = ZERO_FILE
    write_rows(os.path.join(out, name), [(i * DT, 0.0) for i in range(n_steps(t_end) + 1)], scx)
    print("wrote %d files to %s" % (len(NA_FILES) + len(K_FILES) + 1, os.path.normpath(out)))


if __name__ == "__main__":
    main()
