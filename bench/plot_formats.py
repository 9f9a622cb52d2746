#!/usr/bin/python3
"""Times the same plot written by KALVOT and by the peer plotting programs, as whole processes.

Each program (bench/plot_formats.c for KALVOT, bench/peers.d/* for PLplot, gnuplot and
matplotlib) writes a frame with ticks, numeric labels, axis names, a title and one curve of N
points to a PostScript, PNG, PPM, PDF, SVG, WMF, CGM, GIF, BMP or TIFF file (no peer writes WMF
or BMP; gnuplot writes GIF, matplotlib TIFF through Pillow). For every
format and N the programs run in turn, once to warm up and then --reps times each, interleaved;
the table shows the median and the fastest wall time of the whole process, the drawing time the
program reports itself (from the opening of the plot to the closed file), the peak resident
memory (the process's own rusage), the file size and the ratio of the median to the fastest
peer's median. A second table gives the rate of a bare polyline written as PostScript, in points
per second: by the program's drawing time, and by the whole process at N points minus the whole
process at 2 points.

Not every program writes every point: matplotlib simplifies the path, and gnuplot and PLplot's
cairo writers drop points that fall on one device position; the file size shows it (PLplot's
own PostScript and SVG writers keep them all).

KALVOT's row reads "not built yet" until its program draws, and is left out when its binary
is absent. This is a benchmark, not a test: it checks only that every run writes a file.

Usage: bench/plot_formats.py [--reps R] [--sizes N,N] [--formats ps,png,ppm,pdf,svg,wmf,cgm,gif,bmp,tif]
                             [--programs NAME,...] [--line-points N] [--no-line | --line-only]
                             [--kalvot PATH] [--plplot PATH] [--keep DIR]
bench/peers installs the peers, builds the PLplot program and runs this script.
"""
import argparse
import os
import platform
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from dataclasses import dataclass, field

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PEERS_DIR = os.path.join(ROOT, "bench", "peers.d")
FORMAT_NAMES = {"ps": "PostScript", "png": "PNG", "ppm": "PPM", "pdf": "PDF", "svg": "SVG",
                "wmf": "WMF", "cgm": "CGM", "gif": "GIF", "bmp": "BMP", "tif": "TIFF"}
TIME = "/usr/bin/time"  # GNU time (Debian: time)
NOT_BUILT_YET = 77  # the exit status of KALVOT's program before its routines exist


@dataclass(eq=False)
class Program:
    name: str
    drivers: dict  # format -> the program's own name of its writer for that format
    command: object  # (mode, format, n, outfile, driver) -> argv
    is_peer: bool = True
    missing: str = ""  # why the program cannot run here, or ""


@dataclass
class Runs:
    walls: list = field(default_factory=list)
    draws: list = field(default_factory=list)
    peak_kib: int = 0  # from the first round
    file_bytes: int = 0
    failure: str = ""


def programs(args):
    def absent(path):
        return "" if os.access(path, os.X_OK) else "absent: " + os.path.relpath(path, ROOT)

    gnuplot = shutil.which("gnuplot")
    return [
        Program("KALVOT", {f: f.upper() for f in FORMAT_NAMES},
                lambda m, f, n, o, d: [args.kalvot, m, f, str(n), o],
                is_peer=False, missing=absent(args.kalvot)),
        Program("PLplot", {"ps": "psc", "png": "pngcairo", "pdf": "pdf", "svg": "svg"},
                lambda m, f, n, o, d: [args.plplot, m, f, str(n), o, d],
                missing=absent(args.plplot)),
        Program("PLplot", {"ps": "pscairo", "pdf": "pdfcairo", "svg": "svgcairo"},
                lambda m, f, n, o, d: [args.plplot, m, f, str(n), o, d],
                missing=absent(args.plplot)),
        Program("gnuplot", {"ps": "postscript", "png": "pngcairo", "ppm": "pbm", "pdf": "pdfcairo",
                            "svg": "svg", "cgm": "cgm", "gif": "gif"},
                lambda m, f, n, o, d: [gnuplot, "-c", os.path.join(PEERS_DIR, "plot_gnuplot.gp"),
                                       m, f, str(n), o, d],
                missing="" if gnuplot else "gnuplot not installed"),
        Program("gnuplot", {"png": "png"},
                lambda m, f, n, o, d: [gnuplot, "-c", os.path.join(PEERS_DIR, "plot_gnuplot.gp"),
                                       m, f, str(n), o, d],
                missing="" if gnuplot else "gnuplot not installed"),
        Program("matplotlib", {"ps": "ps", "png": "agg", "pdf": "pdf", "svg": "svg", "tif": "pil"},
                lambda m, f, n, o, d: ["/usr/bin/python3",
                                       os.path.join(PEERS_DIR, "plot_matplotlib.py"), m, f, str(n), o],
                missing=matplotlib_missing()),
    ]


def matplotlib_missing():
    probe = subprocess.run(["/usr/bin/python3", "-c", "import matplotlib, numpy"],
                           capture_output=True)
    return "" if probe.returncode == 0 else "python3-matplotlib not installed"


def label(program, fmt):
    return "%s (%s)" % (program.name, program.drivers[fmt])


def run_once(argv, scratch, fmt, memory):
    """Runs one process in an empty directory; returns wall seconds, peak KiB (with memory,
    else None), the drawing seconds it reports, the file size, an error text ("" when it wrote
    its file) and the file's path."""
    out = os.path.join(scratch, "plot." + fmt)
    peak_file = os.path.join(scratch, ".peak")
    if memory:
        # A child's peak resident size starts at its parent's: GNU time, a small parent, reads
        # it; the timed runs start straight from here, without time's own start in the wall.
        argv = [TIME, "-f", "%M", "-o", peak_file] + argv
    with open(os.path.join(scratch, ".stdout"), "w+", errors="replace") as so, \
            open(os.path.join(scratch, ".stderr"), "w+", errors="replace") as se:
        start = time.perf_counter()
        process = subprocess.run(argv, cwd=scratch, stdout=so, stderr=se)
        wall = time.perf_counter() - start
        so.seek(0)
        se.seek(0)
        stdout, stderr = so.read(), se.read()
    peak = None
    if memory:
        with open(peak_file) as lines:
            peak = int(lines.read().split()[-1])
    draw = None
    for line in stdout.splitlines():
        if line.startswith("draw_seconds "):
            draw = float(line.split()[1])
    size = os.path.getsize(out) if os.path.exists(out) else 0
    error = ""
    if process.returncode == NOT_BUILT_YET:
        error = "not built yet"
    elif process.returncode != 0 or size == 0 or draw is None:
        last = (stderr.strip().splitlines() or ["no message"])[-1]
        error = "failed (exit %d): %s" % (process.returncode, last[:100])
    return wall, peak, draw, size, error, out


def clear(scratch):
    for name in os.listdir(scratch):
        os.remove(os.path.join(scratch, name))


def measure(entries, mode, fmt, n, reps, scratch, keep):
    """A first round that reads the peak memory and warms the caches, then reps timed rounds
    over the entries in turn; returns {entry: Runs}."""
    results = {e: Runs() for e in entries}
    for round_ in range(reps + 1):
        for entry in entries:
            runs = results[entry]
            if runs.failure:
                continue
            program, driver = entry
            argv = program.command(mode, fmt, n, os.path.join(scratch, "plot." + fmt), driver)
            wall, peak, draw, size, error, out = run_once(argv, scratch, fmt, round_ == 0)
            if error:
                runs.failure = error
            elif round_ == 0:
                runs.peak_kib = peak
            else:
                runs.walls.append(wall)
                runs.draws.append(draw)
                runs.file_bytes = size
            if keep and not error:
                shutil.copyfile(out, os.path.join(
                    keep, "%s-%s-%s-%d.%s" % (program.name, driver, mode, n, fmt)))
            clear(scratch)
            print(".", end="", file=sys.stderr, flush=True)
    print(file=sys.stderr, flush=True)
    return results


def entries_for(all_programs, fmt):
    entries, notes = [], []
    for program in all_programs:
        if fmt not in program.drivers:
            continue
        if program.missing:
            notes.append("%s: %s" % (label(program, fmt), program.missing))
        else:
            entries.append((program, program.drivers[fmt]))
    return entries, notes


def fastest_peer(results, key):
    peers = [(key(r), e) for e, r in results.items() if e[0].is_peer and not r.failure]
    return min(peers, key=lambda p: p[0]) if peers else (None, None)


def print_plot_table(fmt, n, results, notes):
    median = lambda r: statistics.median(r.walls)
    best, _ = fastest_peer(results, median)
    print("\n%s, %s points" % (FORMAT_NAMES[fmt], format(n, ",")))
    print("  %-24s %9s %9s %10s %9s %10s %8s" % (
        "program (writer)", "median s", "min s", "drawing s", "peak MiB", "file KiB",
        "x fastest"))
    for (program, driver), r in results.items():
        name = "%s (%s)" % (program.name, driver)
        if r.failure:
            print("  %-24s %s" % (name, r.failure))
            continue
        print("  %-24s %9.3f %9.3f %10.3f %9.1f %10.0f %8.2f" % (
            name, median(r), min(r.walls), statistics.median(r.draws), r.peak_kib / 1024,
            r.file_bytes / 1024, median(r) / best if best else float("nan")))
    for note in notes:
        print("  %s" % note)
    sys.stdout.flush()


def print_line_table(n, results, baseline, notes):
    print("\nBare polyline as PostScript, %s points (rates in millions of points per second)"
          % format(n, ","))
    print("  %-24s %9s %9s %10s %12s %12s %9s %10s" % (
        "program (writer)", "median s", "2 points", "drawing s", "by drawing", "by process",
        "peak MiB", "file KiB"))
    rates = []
    for entry, r in results.items():
        program, driver = entry
        name = "%s (%s)" % (program.name, driver)
        base = baseline[entry]
        if r.failure or base.failure:
            print("  %-24s %s" % (name, r.failure or base.failure))
            continue
        wall, draw = statistics.median(r.walls), statistics.median(r.draws)
        start = statistics.median(base.walls)
        by_draw = n / draw / 1e6
        by_process = (n - 2) / (wall - start) / 1e6 if wall > start else float("nan")
        if program.is_peer:
            rates.append((by_draw, name))
        print("  %-24s %9.3f %9.3f %10.3f %12.2f %12.2f %9.1f %10.0f" % (
            name, wall, start, draw, by_draw, by_process, r.peak_kib / 1024,
            r.file_bytes / 1024))
    for note in notes:
        print("  %s" % note)
    if rates:
        rate, name = max(rates)
        print("  fastest peer by drawing time: %s, %.2f M points/s" % (name, rate))
    sys.stdout.flush()


def print_setting(args):
    def version(argv):
        try:
            done = subprocess.run(argv, capture_output=True, text=True)
            return (done.stdout or done.stderr).strip().splitlines()[0]
        except (OSError, IndexError):
            return "absent"

    cpu = "unknown CPU"
    if os.path.exists("/proc/cpuinfo"):
        with open("/proc/cpuinfo") as info:
            names = [l.split(":", 1)[1].strip() for l in info if l.startswith("model name")]
            cpu = names[0] if names else cpu
    print("%s, %d cores, load %.2f; %d runs each after one warm-up, median" % (
        cpu, os.cpu_count(), os.getloadavg()[0], args.reps))
    print("PLplot %s; %s; matplotlib %s" % (
        version(["pkg-config", "--modversion", "plplot"]), version(["gnuplot", "--version"]),
        version(["/usr/bin/python3", "-c", "import matplotlib; print(matplotlib.__version__)"])))
    print("%s %s" % (platform.system(), platform.release()))
    sys.stdout.flush()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--reps", type=int, default=5, help="timed runs of each program")
    parser.add_argument("--sizes", default="10000,1000000", help="points of the curve")
    parser.add_argument("--formats", default="ps,png,ppm,pdf,svg,wmf,cgm,gif,bmp,tif")
    parser.add_argument("--programs", default="", help="names to keep, e.g. KALVOT,PLplot")
    parser.add_argument("--line-points", type=int, default=1000000,
                        help="points of the bare PostScript polyline")
    group = parser.add_mutually_exclusive_group()
    group.add_argument("--no-line", action="store_true", help="skip the polyline rate")
    group.add_argument("--line-only", action="store_true", help="only the polyline rate")
    parser.add_argument("--kalvot", default=os.path.join(ROOT, "build/release/bench/plot_formats"))
    parser.add_argument("--plplot", default=os.path.join(ROOT, "build/peers/plot_plplot"))
    parser.add_argument("--keep", default="", help="copy every program's files here")
    args = parser.parse_args()
    formats = [f for f in args.formats.split(",") if f]
    sizes = [int(s) for s in args.sizes.split(",") if s]
    if any(f not in FORMAT_NAMES for f in formats) or args.reps < 1:
        parser.error("formats are ps, png, ppm, pdf, svg, wmf, cgm, gif, bmp, tif; reps at least 1")
    if args.keep:
        os.makedirs(args.keep, exist_ok=True)

    all_programs = programs(args)
    if args.programs:
        wanted = set(args.programs.split(","))
        all_programs = [p for p in all_programs if p.name in wanted]
    print_setting(args)
    scratch = tempfile.mkdtemp(prefix="plot_formats.")
    try:
        if not args.line_only:
            for fmt in formats:
                entries, notes = entries_for(all_programs, fmt)
                for n in sizes:
                    results = measure(entries, "plot", fmt, n, args.reps, scratch, args.keep)
                    print_plot_table(fmt, n, results, notes)
        if not args.no_line:
            entries, notes = entries_for(all_programs, "ps")
            baseline = measure(entries, "line", "ps", 2, args.reps, scratch, "")
            results = measure(entries, "line", "ps", args.line_points, args.reps, scratch,
                              args.keep)
            print_line_table(args.line_points, results, baseline, notes)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
