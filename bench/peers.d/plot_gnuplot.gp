# The benchmark plot written by gnuplot, for comparison with KALVOT's own program
# (bench/plot_formats.c). Mode "plot": a frame with ticks, numeric labels, axis names and a
# title around one curve of n points. Mode "line": the bare polyline of the same n points across
# the page, nothing else. The data are y = sin(x) + 0.1 sin(40 x) at n evenly spaced x in
# [0, 10], sampled by gnuplot itself while it plots. Prints "draw_seconds S": the time from
# the opening of the output to its closing.
#
# Usage: gnuplot -c plot_gnuplot.gp plot|line FORMAT N OUTFILE [TERMINAL]
# TERMINAL is a gnuplot terminal: postscript, "postscript eps", epscairo, pdfcairo, svg, pngcairo,
# png, pbm (which writes PPM in colour), gif, cgm, hpgl, emf or canvas (an HTML page whose
# JavaScript draws the plot). By default the FORMAT (ps, eps, pdf, svg, png, ppm, gif, cgm,
# hpgl) picks postscript, "postscript eps", pdfcairo, svg, pngcairo, pbm, gif, cgm and hpgl.

mode = ARG1
format = ARG2
n = int(ARG3)
out = ARG4
terminal = ARGC >= 5 ? ARG5 : \
    format eq "ps" ? "postscript" : format eq "eps" ? "postscript eps" : \
    format eq "ppm" ? "pbm" : format eq "pdf" || format eq "png" ? format . "cairo" : format

# A4 landscape: 29.7 x 21 cm on the page formats; 853 x 603 pixels on the raster ones, the raster
# KALVOT's image files give that page (pbm rounds it up to 856 x 608); 1123 x 794 units on EMF
# and the canvas, 842 x 595 SVG units, 842 points wide on CGM. The HP-GL plotter's page is
# fixed.
if (terminal eq "postscript") {
    set terminal postscript landscape color solid size 29.7cm, 21cm
}
if (terminal eq "postscript eps") {
    set terminal postscript eps color solid size 29.7cm, 21cm
}
if (terminal eq "pdfcairo" || terminal eq "epscairo") {
    eval "set terminal " . terminal . " size 29.7cm, 21cm"
}
if (terminal eq "pngcairo" || terminal eq "png" || terminal eq "gif") {
    eval "set terminal " . terminal . " size 853, 603"
}
if (terminal eq "pbm") {
    set terminal pbm color size 853, 603
}
if (terminal eq "emf") {
    set terminal emf color solid size 1123, 794
}
if (terminal eq "canvas") {
    set terminal canvas size 1123, 794
}
if (terminal eq "svg") {
    set terminal svg size 842, 595
}
if (terminal eq "cgm") {
    set terminal cgm color solid width 842
}
if (terminal eq "hpgl") {
    set terminal hpgl
}
if (GPVAL_TERM ne word(terminal, 1)) {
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
