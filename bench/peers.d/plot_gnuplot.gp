# The benchmark plot written by gnuplot, for comparison with KALVOT's own program
# (bench/plot_formats.c). Mode "plot": a frame with ticks, numeric labels, axis names and a
# title around one curve of n points. Mode "line": the bare polyline of the same n points across
# the page, nothing else. The data are y = sin(x) + 0.1 sin(40 x) at n evenly spaced x in
# [0, 10], sampled by gnuplot itself while it plots. Prints "draw_seconds S": the time from
# the opening of the output to its closing.
#
# Usage: gnuplot -c plot_gnuplot.gp plot|line ps|png|ppm|pdf|svg|cgm N OUTFILE [TERMINAL]
# TERMINAL is a gnuplot terminal name; by default postscript, pngcairo, pbm (which writes PPM in
# colour), pdfcairo, svg and cgm.

mode = ARG1
format = ARG2
n = int(ARG3)
out = ARG4
terminal = ARGC >= 5 ? ARG5 : \
    format eq "ps" ? "postscript" : format eq "svg" ? "svg" : format eq "ppm" ? "pbm" : \
    format eq "cgm" ? "cgm" : format eq "gif" ? "gif" : \
    format . "cairo"

# A4 landscape: 29.7 x 21 cm on the page formats, 1123 x 794 pixels on PNG, 842 x 595 SVG units,
# 842 points wide on CGM.
if (terminal eq "postscript") {
    set terminal postscript landscape color solid size 29.7cm, 21cm
}
if (terminal eq "pdfcairo") {
    set terminal pdfcairo size 29.7cm, 21cm
}
if (terminal eq "pngcairo" || terminal eq "png" || terminal eq "gif") {
    eval "set terminal " . terminal . " size 1123, 794"
}
if (terminal eq "pbm") {
    set terminal pbm color size 1123, 794
}
if (terminal eq "svg") {
    set terminal svg size 842, 595
}
if (terminal eq "cgm") {
    set terminal cgm color solid width 842
}
if (GPVAL_TERM ne terminal) {
    print "plot_gnuplot.gp: unknown terminal " . terminal
    exit status 2
}

f(x) = sin(x) + 0.1 * sin(40.0 * x)
set samples n
set xrange [0:10]
set yrange [-1.3:1.3]
unset key
if (mode eq "plot") {
    set title "Benchmark curve"
    set xlabel "x"
    set ylabel "y = f(x)"
}
if (mode ne "plot") {
    unset border
    unset tics
    set margins 0, 0, 0, 0
}

start = time(0.0)
set output out
plot f(x) with lines linecolor rgb "blue"
unset output
set print "-"
print sprintf("draw_seconds %.6f", time(0.0) - start)
