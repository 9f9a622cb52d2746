// The by-reference entries of the main widgets, the event loop, the options and the
// dialogs.
#include "kalvot.h"
#include "kernel/plot_context.h"
#include "widgets/by_reference.h"
#include "widgets/widget_state.h"

#include <cstdlib>

using namespace kalvot;

extern "C" {

// The pointers are checked before they are read. The keyword needs no check, because a null field
// becomes an empty string.
void SWGCLR(const float* red, const float* green, const float* blue, const char* keyword,
            int keywordLength) {
    if (!widgetArraysGiven(1, {red, green, blue}, "swgclr")) return;
    swgclr(*red, *green, *blue, Keyword(keyword, keywordLength).c_str());
}

// Trailing blanks of the title are kept, and anything past 132 characters is cut.
void SWGTIT(const char* title, int titleLength) {
    swgtit(BoundedText<titleLimit>(title, titleLength).c_str());
}

void SWGWIN(const int* x, const int* y, const int* width, const int* height) {
    if (!widgetArraysGiven(1, {x, y, width, height}, "swgwin")) return;
    swgwin(*x, *y, *width, *height);
}

// Opens a main widget; from then on every callback receives its arguments by reference.
void WGINI(const char* layout, int* id, int layoutLength) {
    PlotContext* ctx = enterRoutine(0, 3, "wgini");
    if (ctx == nullptr || !widgetArraysGiven(1, {id}, "wgini")) return;
    *id = wgini(Keyword(layout, layoutLength).c_str());
    // This has to follow wgini, as setCallbackConvention does nothing while the context has no
    // widget state.
    const uint8_t byReference = 0;
    setCallbackConvention(ctx, &byReference);
}

void SWGFNT(const char* name, const int* size, int nameLength) {
    if (!widgetArraysGiven(1, {size}, "swgfnt")) return;
    swgfnt(BoundedText<textLimit>(name, nameLength).c_str(), *size);
}

void SWGHLP(const char* text, int textLength) {
    // The help text may have any length, so it gets a buffer of its own size instead of a bounded
    // one.
    FieldText help(text, textLength, Blanks::Kept);
    if (!help) {
        widgetError("Not enough memory", "swghlp");
        return;
    }
    swghlp(help.c_str());
}

// Both keywords are cut to 4 characters. The temporaries live until the end of the full
// expression, so their pointers stay valid during the call; the other entries that pass
// temporaries depend on this too.
void SWGJUS(const char* justification, const char* kind, int justificationLength, int kindLength) {
    swgjus(Keyword(justification, justificationLength).c_str(), Keyword(kind, kindLength).c_str());
}

void WGFIN(void) {
    wgfin();
}

void SWGSPC(const float* horizontal, const float* vertical) {
    if (!widgetArraysGiven(1, {horizontal, vertical}, "swgspc")) return;
    swgspc(*horizontal, *vertical);
}

void SWGTYP(const char* type, const char* kind, int typeLength, int kindLength) {
    swgtyp(Keyword(type, typeLength).c_str(), Keyword(kind, kindLength).c_str());
}

void SWGOPT(const char* value, const char* option, int valueLength, int optionLength) {
    swgopt(Keyword(value, valueLength).c_str(), Keyword(option, optionLength).c_str());
}

// The whole message is passed on without the blanks that pad its field; if no buffer can be had,
// the error is reported and no dialog opens.
void DWGMSG(const char* message, int messageLength) {
    FieldText text(message, messageLength, Blanks::Trimmed);
    if (!text) {
        widgetError("Not enough memory", "dwgmsg");
        return;
    }
    dwgmsg(text.c_str());
}

void SENDOK(void) {
    sendok();
}

// The file chosen, or the name given when the dialog is cancelled, comes back into file;
// blanks when the dialog gives nothing.
void DWGFIL(const char* title, char* file, const char* mask, int titleLength, int fileLength,
            int maskLength) {
    BoundedText<labelLimit> dialogTitle(title, titleLength, Blanks::Trimmed);
    // The name is copied out first, because the same field later receives the result. At most 256
    // characters of it reach the dialog.
    BoundedText<textLimit> name(file, fileLength, Blanks::Trimmed);
    BoundedText<labelLimit> fileMask(mask, maskLength, Blanks::Trimmed);
    char* chosen = dwgfil(dialogTitle.c_str(), name.c_str(), fileMask.c_str());
    // A result longer than the field is cut to its length, and a null one fills it with blanks.
    copyBack(file, fileLength, chosen);
    // The dialog's result belongs to this entry once returned; freeing null is harmless.
    std::free(chosen);
}

// Both addresses must be given, as the parent is read and the new ID written through them.
void WGBAS(const int* parent, const char* layout, int* id, int layoutLength) {
    if (!widgetArraysGiven(1, {parent, id}, "wgbas")) return;
    *id = wgbas(*parent, Keyword(layout, layoutLength).c_str());
}

} // extern "C"
