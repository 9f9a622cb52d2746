// The CGM binary metafile (device 211, "cgm"): one metafile with one picture whose body holds
// polylines and line colours, in the binary encoding of ISO 8632-3. Every word is 16 bits, high
// byte first; an element is a header word (class, element id and parameter length in bytes,
// length 31 announcing a length word) and its parameters, padded to an even length. The bytes go
// through the plot file's 80-byte records; the last record is padded with blanks.
#pragma once

struct PlotContext;

namespace kalvot {

// The start of the plot: 24-bit colours, device units of 1/20 mm at plot scale 1, the header.
void cgmStart(PlotContext* ctx);

// Mode 1: the metafile's header, the header of its picture, and the polyline buffer opened.
// Without memory for the buffer: warning 53 and level 0.
void cgmHeader(PlotContext* ctx, int mode);

// The polyline buffer; x and y in device units, rounded and kept as 16 bits. op: 0 opens the
// buffer; 2 draws to the point; 3 moves to it; 9 writes out the polyline and keeps its last point,
// where the next draw starts; 999 writes out the polyline and releases the buffer. A full buffer
// of 50 points is written out and goes on from its last point.
void cgmPolyline(PlotContext* ctx, float x, float y, int op);

// A string parameter in the long form: the length word, the count byte, the characters and a
// zero byte that pads an even count. The count byte holds at most 254 characters (255 would
// announce a long string): a longer text keeps its last 254.
void cgmString(PlotContext* ctx, const char* text);

// LINE COLOUR in direct colour, after the pending polyline is written out.
void cgmLineColour(PlotContext* ctx, int red, int green, int blue);

// The end of the plot: the polyline written out and released, END PICTURE and END METAFILE.
void cgmEnd(PlotContext* ctx);

} // namespace kalvot
