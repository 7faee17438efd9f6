#!/usr/bin/env python3
"""Writes data/Torvan/Na_K_Torvan.id: the built-in configuration with both
Hodgkin-Huxley approximations solved by hhlab itself on the built-in curves.

First the potassium approximation (gK n^4: a1K..b3K, VK, gK against the 7 K
curves), then the sodium one (gNaR m^3 h: a1NaR..d3NaR, VNaR, gNaR against
the 10 Na curves) starting from the fitted K coefficients; the file saved by
the second fit holds both sets of coefficients and the sodium curves'
protocol, and opens with `hhlab run -p`.

Usage: tools/make_na_k_torvan.py HHLAB_EXECUTABLE [output file]
(default: data/Torvan/Na_K_Torvan.id, beside the curves it names).
"""

import json
import os
import subprocess
import sys


def approx(exe, args):
    out = subprocess.run([exe, "approx", "--json"] + args, check=True, capture_output=True, text=True).stdout
    return json.loads(out.strip().splitlines()[-1])


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    exe = os.path.abspath(sys.argv[1])
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    target = os.path.abspath(sys.argv[2]) if len(sys.argv) > 2 else os.path.join(root, "data", "Torvan", "Na_K_Torvan.id")
    k = approx(exe, ["--ion", "K"])
    print("K:  start %.6g, best %.6g after %d evaluations (%s)" % (k["start"], k["best"], k["evaluations"], k["outcome"]))
    sets = []
    for name, value in k["parameters"].items():
        sets += ["--set", "%s=%r" % (name, value)]
    na = approx(exe, ["--ion", "Na", "--save", target, "--dir", os.path.dirname(target)] + sets)
    print("Na: start %.6g, best %.6g after %d evaluations (%s)" % (na["start"], na["best"], na["evaluations"], na["outcome"]))
    print("saved", na["saved"])


if __name__ == "__main__":
    main()
