// Java applet source (device 701, "java"): a class whose paint method draws the plot with
// drawLine, setColor and clearRect in device pixels. The file is named after the class, as
// javac requires of a public class. paint holds the first 1000 drawing statements; a longer
// drawing goes on in static methods of 1000 statements, a thousand of them to a nested class,
// which paint calls in order, so that any plot compiles.
#pragma once

struct PlotContext;

namespace kalvot {

// Makes the file part of a plot-file name (after the last "/", "\" or ":", up to its
// extension) a Java identifier of at most 60 characters, in place: characters other than
// letters, digits, "_" and "$" become "_", and "_" goes before a leading digit.
void makeJavaFileName(char* name, int capacity);
// The class name of a plot file: its file part up to the first ".".
void javaClassName(const char* fileName, char* className, int capacity);

void javaStart(PlotContext* ctx);
void javaPoint(PlotContext* ctx, int x, int y, int penCode);
void javaColour(PlotContext* ctx, int red, int green, int blue);
// A filled rectangle in the current colour: its upper-left pixel, width and height.
void javaFillRectangle(PlotContext* ctx, int x, int y, int width, int height);
void javaErase(PlotContext* ctx);
void javaEnd(PlotContext* ctx);

} // namespace kalvot
