// The calculator's calls of the widget toolkit, through its by-reference entries: each
// helper passes its numbers by address and its texts as fixed-length fields with their
// lengths, and returns what the entry stores through its last argument. The one call of the
// toolkit's own is escapePresses, which no entry offers.
#pragma once

#include "kalvot.h"
#include "kernel/fixed_text.h"
#include "widgets/widget_procs.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace enf::widgets {

using kalvot::ConstFixedText;
using kalvot::FixedText;

using Callback = void (*)(int* id);

inline void title(ConstFixedText text) {
    SWGTIT(text.data(), text.length());
}
inline void place(int x, int y, int width, int height) {
    SWGWIN(&x, &y, &width, &height);
}
inline int mainWidget(ConstFixedText layout) {
    int id = 0;
    WGINI(layout.data(), &id, layout.length());
    return id;
}
inline void font(ConstFixedText name, int size) {
    SWGFNT(name.data(), &size, name.length());
}
inline void colour(float red, float green, float blue, ConstFixedText part) {
    SWGCLR(&red, &green, &blue, part.data(), part.length());
}
inline void help(ConstFixedText text) {
    SWGHLP(text.data(), text.length());
}
inline void justify(ConstFixedText justification, ConstFixedText kind) {
    SWGJUS(justification.data(), kind.data(), justification.length(), kind.length());
}
inline void spacing(float horizontal, float vertical) {
    SWGSPC(&horizontal, &vertical);
}
inline void type(ConstFixedText type, ConstFixedText kind) {
    SWGTYP(type.data(), kind.data(), type.length(), kind.length());
}
inline void option(ConstFixedText value, ConstFixedText name) {
    SWGOPT(value.data(), name.data(), value.length(), name.length());
}

// A text of the user's data (a column name of the input file, a file's path) as a label or a
// button takes it to show it as written: a '&' in a control's text marks the letter after it
// as the mnemonic, and "&&" shows one '&', so each '&' is doubled. The data keeps its bytes.
inline std::string asWritten(std::string_view text) {
    std::string shown;
    shown.reserve(text.size() + static_cast<size_t>(std::count(text.begin(), text.end(), '&')));
    for (const char c : text) {
        shown += c;
        if (c == '&') shown += '&';
    }
    return shown;
}

inline int label(int parent, ConstFixedText text) {
    int id = 0;
    WGLAB(&parent, text.data(), &id, text.length());
    return id;
}
inline int pushButton(int parent, ConstFixedText text) {
    int id = 0;
    WGPBUT(&parent, text.data(), &id, text.length());
    return id;
}
inline int textField(int parent, ConstFixedText text) {
    int id = 0;
    WGTXT(&parent, text.data(), &id, text.length());
    return id;
}
inline int radioBox(int parent, ConstFixedText list, int selected) {
    int id = 0;
    WGBOX(&parent, list.data(), &selected, &id, list.length());
    return id;
}
inline int checkBox(int parent, ConstFixedText label, int state) {
    int id = 0;
    WGBUT(&parent, label.data(), &state, &id, label.length());
    return id;
}
// A container inside parent, laid out by layout ("FORM": each child placed by SWGWIN).
inline int container(int parent, ConstFixedText layout) {
    int id = 0;
    WGBAS(&parent, layout.data(), &id, layout.length());
    return id;
}
inline int okButton(int parent) {
    int id = 0;
    WGOK(&parent, &id);
    return id;
}
inline int quitButton(int parent) {
    int id = 0;
    WGQUIT(&parent, &id);
    return id;
}
// Escape presses this button of the screen, which has no Cancel: its OK when it applies nothing.
inline void escapePresses(int id) {
    kalvot::escapePresses(id);
}

inline void callback(int id, Callback routine) {
    SWGCBK(&id, routine);
}
// "ACTIVE", "INACTIVE" or "INVISIBLE".
inline void status(int id, ConstFixedText value) {
    SWGATT(&id, value.data(), "STATUS", value.length(), 6);
}
inline void setText(int id, ConstFixedText text) {
    SWGTXT(&id, text.data(), text.length());
}
inline void readText(int id, FixedText text) {
    GWGTXT(&id, text.data(), text.length());
}
inline int selection(int id) {
    int selected = 0;
    GWGBOX(&id, &selected);
    return selected;
}
// 1 when the check box is ticked, else 0.
inline int checkState(int id) {
    int state = 0;
    GWGBUT(&id, &state);
    return state;
}
inline void message(ConstFixedText text) {
    DWGMSG(text.data(), text.length());
}
// The chosen path comes back into file, blank-padded; blank when the dialog is cancelled.
inline void chooseFile(ConstFixedText label, FixedText file, ConstFixedText mask) {
    DWGFIL(label.data(), file.data(), mask.data(), label.length(), file.length(), mask.length());
}
inline void run() {
    WGFIN();
}
inline void closeAsOk() {
    SENDOK();
}

} // namespace enf::widgets
