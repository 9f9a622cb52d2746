#!/usr/bin/python3
"""What starting a process and opening a plot costs, item by item, as whole processes.

Runs, interleaved, --reps times each: a C program that links nothing (the process itself), a
program that loads libkalvot and calls nothing (bench/library_load.c), and KALVOT's plot of
bench/plot_formats.c for each format and size; with --plplot, PLplot's program of
bench/peers.d for the formats it writes. Prints the median CPU time (user + system, from the
process's rusage), the median wall time and the minor page faults; the differences between the
rows are the cost of each step. CPU time and page faults hold up on a busy machine better than
wall time; quote figures from an otherwise idle one.

Usage: bench/startup.py [--build DIR] [--reps R] [--formats ps,png,...] [--sizes 1000,10000]
                        [--plplot PATH]
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PLPLOT_DEVICES = {"ps": "psc", "png": "pngcairo", "pdf": "pdf", "svg": "svg"}


def run(argv, cwd):
    start = time.perf_counter()
    with open(os.devnull, "w") as null:
        process = subprocess.Popen(argv, cwd=cwd, stdout=null, stderr=null)
        _, status, usage = os.wait4(process.pid, 0)
    wall = time.perf_counter() - start
    if status != 0:
        sys.exit("failed (status %d): %s" % (status, " ".join(argv)))
    return (usage.ru_utime + usage.ru_stime) * 1e3, wall * 1e3, usage.ru_minflt


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build/release"))
    parser.add_argument("--reps", type=int, default=41)
    parser.add_argument("--formats", default="ps,png,pdf,svg")
    parser.add_argument("--sizes", default="1000,10000")
    parser.add_argument("--plplot", default="")
    args = parser.parse_args()
    bench = os.path.join(os.path.abspath(args.build), "bench")

    scratch = tempfile.mkdtemp(prefix="kalvot-startup-")
    empty = os.path.join(scratch, "empty")
    with open(empty + ".c", "w") as source:
        source.write("int main(void) { return 0; }\n")
    subprocess.run(["cc", "-O2", empty + ".c", "-o", empty], check=True)

    rows = [("process: a C program linking nothing", [empty]),
            ("libkalvot loaded, nothing called", [os.path.join(bench, "library_load")])]
    for n in args.sizes.split(","):
        for fmt in args.formats.split(","):
            out = os.path.join(scratch, "plot." + fmt)
            rows.append(("KALVOT %s plot, %s points" % (fmt, n),
                         [os.path.join(bench, "plot_formats"), "plot", fmt, n, out]))
            if args.plplot and fmt in PLPLOT_DEVICES:
                rows.append(("PLplot %s plot, %s points" % (fmt, n),
                             [args.plplot, "plot", fmt, n, out, PLPLOT_DEVICES[fmt]]))

    results = {label: [] for label, _ in rows}
    for label, argv in rows:  # one run each to warm the caches
        run(argv, scratch)
    for _ in range(args.reps):
        for label, argv in rows:
            results[label].append(run(argv, scratch))

    print("%-40s %10s %10s %8s" % ("", "CPU ms", "wall ms", "faults"))
    for label, _ in rows:
        cpu, wall, faults = zip(*results[label])
        print("%-40s %10.2f %10.2f %8d" % (label, statistics.median(cpu), statistics.median(wall),
                                           statistics.median(faults)))


if __name__ == "__main__":
    main()
