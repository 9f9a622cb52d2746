// User alphabets inside a message: a shift character switches to one of the alphabets 1 to 6
// for the following characters, or to the instruction alphabet (7), whose letters are layout
// commands (tabs, marks, raise, height, width, slant, colour, symbols, lines) rather than
// glyphs; the shift's end character switches back. detectAlphabetShift (font_hooks.h) reads
// every code before drawCharacter draws it.
#pragma once

struct PlotContext;

namespace kalvot {

// The instruction alphabet's number.
inline constexpr int instructionAlphabet = 7;

// Parameter characters a command holds after its letter.
inline constexpr int maxInstructionParameters = 20;

// Runs the command of length characters in buffer (its letter, then its parameter characters)
// at the text position. An invalid command warns 43 to 46 with the command as detail and
// changes nothing.
void runInstructionCommand(PlotContext* ctx, const char* buffer, int length);

} // namespace kalvot
