#!/usr/bin/python3
"""Times the same plot written by KALVOT and by the peer plotting programs, as whole processes.

Each program (bench/plot_formats.c for KALVOT, bench/peers.d/* for PLplot, gnuplot and
matplotlib) writes a frame with ticks, numeric labels, axis names, a title and one curve of N
points in one output format: PostScript, EPS, PDF, SVG, PNG, PPM, BMP, GIF, TIFF, CGM, WMF, HP-GL,
KALVOT's own metafile (GKSMET) or a Java applet's source. Every peer writer that Debian packages
for the format takes part:
  PostScript  PLplot psc, pscairo; gnuplot postscript; matplotlib ps
  EPS         PLplot epscairo; gnuplot postscript eps, epscairo; matplotlib eps
  PDF         PLplot pdf (libharu), pdfcairo; gnuplot pdfcairo; matplotlib pdf
  SVG         PLplot svg, svgcairo; gnuplot svg; matplotlib svg
  PNG         PLplot pngcairo, pngqt; gnuplot pngcairo, png (libgd); matplotlib agg
  PPM         PLplot ppmqt; gnuplot pbm color; matplotlib agg + imsave (Pillow)
  BMP         PLplot bmpqt; matplotlib agg + imsave (Pillow)
  GIF         gnuplot gif (libgd); matplotlib agg + imsave (Pillow)
  TIFF        PLplot tiffqt; matplotlib agg (savefig, through Pillow)
  CGM         gnuplot cgm
  HP-GL       gnuplot hpgl
  WMF, GKSMET and Java: no peer writes them. Rows marked "nearest relative" time a peer writing a
  related format instead, and say which: EMF (gnuplot emf) for WMF, CGM (gnuplot cgm) for
  GKSMET, an HTML canvas page whose JavaScript draws the plot (gnuplot canvas) for Java. Their
  ratio is shown apart from the ratio to the peers that write the format itself.
(PLplot's CGM, GIF and HP-GL drivers and gnuplot's TIFF are not in Debian's packages.)

For every format and N the programs run in turn, once to warm up and then --reps times each,
interleaved; the table shows the median and the fastest wall time of the whole process, the
median processor time it took (user and system, all its threads), the drawing time the program
reports itself (from the opening of the plot to the closed file), the
peak resident memory (GNU time's maximum resident set), the file size and the ratio of the
median to the fastest peer's median. A summary at the end gives, per format and N, KALVOT's time
and memory, each peer's fastest writer's time and memory, and the ratio to the fastest peer. A
second table gives the rate of a bare polyline written as PostScript, in points per second: by
the program's drawing time, and by the whole process at N points minus the whole process at 2
points.

Not every program writes every point: matplotlib simplifies the path, and gnuplot and PLplot's
cairo writers drop points that fall on one device position; the file size shows it (PLplot's
own PostScript and SVG writers keep them all).

KALVOT's row reads "not built yet" until its program draws, and is left out when its binary
is absent. This is a benchmark, not a test: it checks only that every run writes a file.

Usage: bench/plot_formats.py [--reps R] [--sizes N,N] [--formats ps,eps,...]
                             [--programs NAME,...] [--no-relatives] [--line-points N]
                             [--no-line | --line-only] [--kalvot PATH] [--plplot PATH] [--keep DIR]
bench/peers installs the peers, builds the PLplot program and runs this script.
"""
import argparse
import os
import platform
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from dataclasses import dataclass, field

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PEERS_DIR = os.path.join(ROOT, "bench", "peers.d")
FORMAT_NAMES = {"ps": "PostScript", "eps": "EPS", "pdf": "PDF", "svg": "SVG", "png": "PNG",
                "ppm": "PPM", "bmp": "BMP", "gif": "GIF", "tif": "TIFF", "cgm": "CGM",
                "wmf": "WMF", "hpgl": "HP-GL", "gksm": "GKSMET", "java": "Java"}
# The formats that a nearest-relative row writes instead: name and file extension.
RELATIVE_NAMES = {"emf": "EMF", "cgm": "CGM", "html": "HTML canvas"}
TIME = "/usr/bin/time"  # GNU time (Debian: time)
NOT_BUILT_YET = 77  # the exit status of KALVOT's program before its routines exist


@dataclass(eq=False)
class Program:
    name: str
    drivers: dict  # format -> the program's own name of its writer for that format
    command: object  # (mode, format, n, outfile, driver) -> argv
    is_peer: bool = True
    missing: str = ""  # why the program cannot run here, or ""
    # format -> (writer, extension of RELATIVE_NAMES): a related format this peer writes in
    # place of one it does not
    relatives: dict = field(default_factory=dict)


@dataclass(eq=False)
class Entry:
    """One writer in one table: a program, its writer, the extension of the file it writes and,
    on a nearest-relative row, that extension (else "")."""
    program: Program
    driver: str
    extension: str
    relative: str = ""

    def name(self):
        return "%s (%s)" % (self.program.name, self.driver)


@dataclass
class Runs:
    walls: list = field(default_factory=list)
    cpus: list = field(default_factory=list)  # user + system seconds
    draws: list = field(default_factory=list)
    peak_kib: int = 0  # from the first round
    file_bytes: int = 0
    failure: str = ""

    def median(self):
        return statistics.median(self.walls)


def programs(args):
    def absent(path):
        return "" if os.access(path, os.X_OK) else "absent: " + os.path.relpath(path, ROOT)

    gnuplot = shutil.which("gnuplot")
    plplot = lambda m, f, n, o, d: [args.plplot, m, f, str(n), o, d]
    gnuplot_script = lambda m, f, n, o, d: [
        gnuplot, "-c", os.path.join(PEERS_DIR, "plot_gnuplot.gp"), m, f, str(n), o, d]
    matplotlib = lambda m, f, n, o, d: [
        "/usr/bin/python3", os.path.join(PEERS_DIR, "plot_matplotlib.py"), m, f, str(n), o]
    no_plplot, no_gnuplot = absent(args.plplot), "" if gnuplot else "gnuplot not installed"
    no_matplotlib = matplotlib_missing()
    return [
        Program("KALVOT", {f: "TIFF" if f == "tif" else f.upper() for f in FORMAT_NAMES},
                lambda m, f, n, o, d: [args.kalvot, m, f, str(n), o],
                is_peer=False, missing=absent(args.kalvot)),
        Program("PLplot", {"ps": "psc", "eps": "epscairo", "pdf": "pdf", "svg": "svg",
                           "png": "pngcairo", "ppm": "ppmqt", "bmp": "bmpqt", "tif": "tiffqt"},
                plplot, missing=no_plplot),
        Program("PLplot", {"ps": "pscairo", "pdf": "pdfcairo", "svg": "svgcairo", "png": "pngqt"},
                plplot, missing=no_plplot),
        Program("gnuplot", {"ps": "postscript", "eps": "postscript eps", "pdf": "pdfcairo",
                            "svg": "svg", "png": "pngcairo", "ppm": "pbm", "gif": "gif",
                            "cgm": "cgm", "hpgl": "hpgl"},
                gnuplot_script, missing=no_gnuplot,
                relatives={"wmf": ("emf", "emf"), "gksm": ("cgm", "cgm"),
                           "java": ("canvas", "html")}),
        Program("gnuplot", {"eps": "epscairo", "png": "png"}, gnuplot_script, missing=no_gnuplot),
        Program("matplotlib", {"ps": "ps", "eps": "eps", "pdf": "pdf", "svg": "svg", "png": "agg",
                               "tif": "agg", "ppm": "agg+imsave", "bmp": "agg+imsave",
                               "gif": "agg+imsave"},
                matplotlib, missing=no_matplotlib),
    ]


def matplotlib_missing():
    probe = subprocess.run(["/usr/bin/python3", "-c", "import matplotlib, numpy"],
                           capture_output=True)
    return "" if probe.returncode == 0 else "python3-matplotlib not installed"


def run_once(argv, scratch, out, memory):
    """Runs one process in an empty directory; returns wall seconds, processor seconds (user and
    system), peak KiB (with memory, else None), the drawing seconds it reports, the file size and
    an error text ("" when it wrote its file out)."""
    peak_file = os.path.join(scratch, ".peak")
    if memory:
        # A child's peak resident size starts at its parent's: GNU time, a small parent, reads
        # it; the timed runs start straight from here, without time's own start in the wall.
        argv = [TIME, "-f", "%M", "-o", peak_file] + argv
    with open(os.path.join(scratch, ".stdout"), "w+", errors="replace") as so, \
            open(os.path.join(scratch, ".stderr"), "w+", errors="replace") as se:
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        start = time.perf_counter()
        process = subprocess.run(argv, cwd=scratch, stdout=so, stderr=se)
        wall = time.perf_counter() - start
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
        cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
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
    return wall, cpu, peak, draw, size, error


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
            out = os.path.join(scratch, "plot." + entry.extension)
            argv = entry.program.command(mode, fmt, n, out, entry.driver)
            wall, cpu, peak, draw, size, error = run_once(argv, scratch, out, round_ == 0)
            if error:
                runs.failure = error
            elif round_ == 0:
                runs.peak_kib = peak
            else:
                runs.walls.append(wall)
                runs.cpus.append(cpu)
                runs.draws.append(draw)
                runs.file_bytes = size
            if keep and not error and round_ == 0:
                shutil.copyfile(out, os.path.join(keep, "%s-%s-%s-%d.%s" % (
                    entry.program.name, entry.driver.replace(" ", "-"), mode, n,
                    entry.extension)))
            clear(scratch)
            print(".", end="", file=sys.stderr, flush=True)
    print(file=sys.stderr, flush=True)
    return results


def entries_for(all_programs, fmt, relatives=True):
    """The writers of fmt, then the nearest relatives' writers (with relatives); and a note for
    each that cannot run here."""
    entries, notes = [], []
    for program in all_programs:
        if fmt in program.drivers:
            entry = Entry(program, program.drivers[fmt], fmt)
        elif relatives and fmt in program.relatives:
            driver, extension = program.relatives[fmt]
            entry = Entry(program, driver, extension, relative=extension)
        else:
            continue
        if program.missing:
            notes.append("%s: %s" % (entry.name(), program.missing))
        else:
            entries.append(entry)
    return entries, notes


def fastest_peer(results, relative=False):
    """(median, entry) of the fastest peer that writes the format itself (or, with relative, of
    the fastest nearest relative); (None, None) when there is none."""
    peers = [(r.median(), e) for e, r in results.items()
             if e.program.is_peer and bool(e.relative) == relative and not r.failure]
    return min(peers, key=lambda p: p[0]) if peers else (None, None)


def ratio_text(value, best):
    return "%.2f" % (value / best) if best else "-"


def no_peer_text(fmt, peer_formats):
    """Why a table has no peer's time: no peer writes the format, or none ran here."""
    return "no peer ran" if fmt in peer_formats else "no peer writes it"


def print_plot_table(fmt, n, results, notes, peer_formats):
    best, _ = fastest_peer(results)
    best_relative, _ = fastest_peer(results, relative=True)
    print("\n%s, %s points" % (FORMAT_NAMES[fmt], format(n, ",")))
    print("  %-28s %9s %9s %9s %10s %9s %10s %9s" % (
        "program (writer)", "median s", "min s", "CPU s", "drawing s", "peak MiB", "file KiB",
        "x fastest"))
    for entry, r in results.items():
        name = entry.name()
        if r.failure:
            print("  %-28s %s" % (name, r.failure))
            continue
        line = "  %-28s %9.3f %9.3f %9.3f %10.3f %9.1f %10.0f %9s" % (
            name, r.median(), min(r.walls), statistics.median(r.cpus),
            statistics.median(r.draws), r.peak_kib / 1024,
            r.file_bytes / 1024, "" if entry.relative else ratio_text(r.median(), best))
        if entry.relative:
            line += "  nearest relative: writes %s, not %s" % (
                RELATIVE_NAMES[entry.relative], FORMAT_NAMES[fmt])
        elif not entry.program.is_peer and best is None:
            line += "  " + no_peer_text(fmt, peer_formats)
        if not entry.program.is_peer and best_relative is not None:
            line += "  (%s x the fastest nearest relative)" % ratio_text(r.median(), best_relative)
        print(line)
    for note in notes:
        print("  %s" % note)
    sys.stdout.flush()


def print_summary(tables, peer_names, peer_formats):
    """One row per format and N: KALVOT's median and peak memory, each peer's fastest writer of
    the format (a nearest relative marked *), and the ratio to the fastest peer."""
    print("\nSummary: median seconds of the whole process / peak MiB; ratio = KALVOT / the fastest"
          " peer writing the format")
    cell = "%-30s"
    print("  %-10s %9s %-16s %8s " % ("format", "points", "KALVOT", "ratio") +
          " ".join(cell % p for p in peer_names))
    relatives = set()
    for fmt, n, results in tables:
        ours = [r for e, r in results.items() if not e.program.is_peer]
        if ours and not ours[0].failure:
            kalvot = "%.3f / %.1f" % (ours[0].median(), ours[0].peak_kib / 1024)
        else:
            kalvot = ours[0].failure.split(":")[0] if ours else "-"
        best, _ = fastest_peer(results)
        best_relative, relative_entry = fastest_peer(results, relative=True)
        ratio = ratio_text(ours[0].median(), best) if ours and not ours[0].failure else "-"
        cells = []
        for peer in peer_names:
            own = [(r.median(), e, r) for e, r in results.items()
                   if e.program.name == peer and not r.failure]
            exact = [c for c in own if not c[1].relative]
            pick = min(exact or own, key=lambda c: c[0], default=None)
            if pick is None:
                cells.append(cell % "-")
                continue
            _, entry, r = pick
            mark = "*" if entry.relative else ""
            if entry.relative:
                relatives.add((FORMAT_NAMES[fmt], entry.name(), RELATIVE_NAMES[entry.relative]))
            cells.append(cell % ("%.3f / %.1f %s%s" % (r.median(), r.peak_kib / 1024,
                                                      entry.driver, mark)))
        line = "  %-10s %9s %-16s %8s " % (FORMAT_NAMES[fmt], format(n, ","), kalvot, ratio) + \
            " ".join(cells)
        if best is None:
            line += "  " + no_peer_text(fmt, peer_formats)
            if ours and not ours[0].failure and best_relative:
                line += "; %s x the nearest relative %s" % (
                    ratio_text(ours[0].median(), best_relative), relative_entry.name())
        print(line.rstrip())
    for fmt_name, name, relative in sorted(relatives):
        print("  * nearest relative, not the format: %s writes %s in place of %s" % (
            name, relative, fmt_name))
    sys.stdout.flush()


def print_line_table(n, results, baseline, notes):
    print("\nBare polyline as PostScript, %s points (rates in millions of points per second)"
          % format(n, ","))
    print("  %-24s %9s %9s %10s %12s %12s %9s %10s" % (
        "program (writer)", "median s", "2 points", "drawing s", "by drawing", "by process",
        "peak MiB", "file KiB"))
    rates = []
    for entry, r in results.items():
        name = entry.name()
        base = baseline[entry]
        if r.failure or base.failure:
            print("  %-24s %s" % (name, r.failure or base.failure))
            continue
        wall, draw = statistics.median(r.walls), statistics.median(r.draws)
        start = statistics.median(base.walls)
        by_draw = n / draw / 1e6
        by_process = (n - 2) / (wall - start) / 1e6 if wall > start else float("nan")
        if entry.program.is_peer:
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
    allowed = sorted(os.sched_getaffinity(0))
    print("%s, %d cores, %d of them allowed (%s), load %.2f; %d runs each after one warm-up, "
          "median" % (cpu, os.cpu_count(), len(allowed), ",".join(map(str, allowed)),
                      os.getloadavg()[0], args.reps))
    print("PLplot %s; %s; matplotlib %s" % (
        version(["pkg-config", "--modversion", "plplot"]), version(["gnuplot", "--version"]),
        version(["/usr/bin/python3", "-c", "import matplotlib; print(matplotlib.__version__)"])))
    print("%s %s" % (platform.system(), platform.release()))
    sys.stdout.flush()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--reps", type=int, default=5, help="timed runs of each program")
    parser.add_argument("--sizes", default="10000,1000000", help="points of the curve")
    parser.add_argument("--formats", default=",".join(FORMAT_NAMES),
                        help="of " + ", ".join(FORMAT_NAMES))
    parser.add_argument("--programs", default="", help="names to keep, e.g. KALVOT,PLplot")
    parser.add_argument("--no-relatives", action="store_true",
                        help="leave out the nearest-relative rows")
    parser.add_argument("--line-points", type=int, default=1000000,
                        help="points of the bare PostScript polyline")
    group = parser.add_mutually_exclusive_group()
    group.add_argument("--no-line", action="store_true", help="skip the polyline rate")
    group.add_argument("--line-only", action="store_true", help="only the polyline rate")
    parser.add_argument("--kalvot", default=os.path.join(ROOT, "build/release/bench/plot_formats"))
    parser.add_argument("--plplot", default=os.path.join(ROOT, "build/peers/plot_plplot"))
    parser.add_argument("--keep", default="", help="copy every program's files here")
    args = parser.parse_args()
    # The programs run in a scratch directory.
    args.kalvot, args.plplot = os.path.abspath(args.kalvot), os.path.abspath(args.plplot)
    formats = [f for f in args.formats.split(",") if f]
    sizes = [int(s) for s in args.sizes.split(",") if s]
    if any(f not in FORMAT_NAMES for f in formats) or args.reps < 1:
        parser.error("formats are %s; reps at least 1" % ", ".join(FORMAT_NAMES))
    if args.keep:
        os.makedirs(args.keep, exist_ok=True)

    all_programs = programs(args)
    peer_formats = {f for p in all_programs if p.is_peer for f in p.drivers}
    if args.programs:
        wanted = set(args.programs.split(","))
        all_programs = [p for p in all_programs if p.name in wanted]
    print_setting(args)
    scratch = tempfile.mkdtemp(prefix="plot_formats.")
    try:
        if not args.line_only:
            tables = []
            for fmt in formats:
                entries, notes = entries_for(all_programs, fmt, not args.no_relatives)
                for n in sizes:
                    results = measure(entries, "plot", fmt, n, args.reps, scratch, args.keep)
                    print_plot_table(fmt, n, results, notes, peer_formats)
                    tables.append((fmt, n, results))
            peer_names = []
            for program in all_programs:
                if program.is_peer and program.name not in peer_names:
                    peer_names.append(program.name)
            print_summary(tables, peer_names, peer_formats)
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
