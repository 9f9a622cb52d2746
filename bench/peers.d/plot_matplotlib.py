"""The benchmark plot written by matplotlib, for comparison with KALVOT's own program
(bench/plot_formats.c). Mode "plot": a frame with ticks, numeric labels, axis names and a title
around one curve of n points. Mode "line": the bare polyline of the same n points across the
page, nothing else. The data are y = sin(x) + 0.1 sin(40 x) at n evenly spaced x in [0, 10],
made before the clock starts. Prints "draw_seconds S": the time from the making of the figure
to the closing of the file; the rest of the process is the start of Python and matplotlib.

Usage: /usr/bin/python3 plot_matplotlib.py plot|line FORMAT N OUTFILE
FORMAT is one that savefig writes with matplotlib's own backends, ps, eps, pdf, svg, png or tif
(agg, through Pillow), or one that agg draws and matplotlib.image.imsave writes through Pillow:
ppm, bmp or gif.
"""
import sys
import time

import numpy as np
from matplotlib.backends.backend_agg import FigureCanvasAgg
from matplotlib.figure import Figure
from matplotlib.image import imsave

SAVEFIG_FORMATS = ("ps", "eps", "pdf", "svg", "png", "tif")
IMSAVE_FORMATS = ("ppm", "bmp", "gif")


def main(argv):
    if len(argv) != 5 or argv[1] not in ("plot", "line") or \
            argv[2] not in SAVEFIG_FORMATS + IMSAVE_FORMATS:
        sys.stderr.write("usage: plot_matplotlib.py plot|line %s N OUTFILE\n"
                         % "|".join(SAVEFIG_FORMATS + IMSAVE_FORMATS))
        return 2
    mode, fmt, n, out = argv[1], argv[2], int(argv[3]), argv[4]
    x = 10.0 * np.arange(n, dtype=np.float64) / (n - 1)
    y = np.sin(x) + 0.1 * np.sin(40.0 * x)

    start = time.perf_counter()
    # A4 landscape; 73 dots per inch make the raster 853 x 603 pixels, the raster KALVOT's image
    # files give that page.
    fig = Figure(figsize=(11.69, 8.27), dpi=73)
    if mode == "plot":
        ax = fig.add_subplot()
        ax.set_title("Benchmark curve")
        ax.set_xlabel("x")
        ax.set_ylabel("y = f(x)")
    else:
        ax = fig.add_axes((0.0, 0.0, 1.0, 1.0))
        ax.set_axis_off()
    ax.set_xlim(0.0, 10.0)
    ax.set_ylim(-1.3, 1.3)
    ax.plot(x, y, color="blue", linewidth=0.5)
    if fmt == "ps":
        fig.savefig(out, format=fmt, papertype="a4", orientation="landscape")
    elif fmt in IMSAVE_FORMATS:
        canvas = FigureCanvasAgg(fig)
        canvas.draw()
        imsave(out, canvas.buffer_rgba(), format=fmt)
    else:
        fig.savefig(out, format=fmt)
    print("draw_seconds %.6f" % (time.perf_counter() - start))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
