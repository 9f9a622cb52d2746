// wgcmd: a push button that starts a command line when pressed.
#include "kalvot.h"
#include "widgets/leaf_widget.h"
#include "widgets/text_encoding.h"
#include "widgets/widget_state.h"
#include "widgets/win_api.h"

#include <cstring>

using namespace kalvot;

// Both texts are converted, the parent checked and the command copied before addLeafRecord runs,
// so a failure in any of these returns -1 without adding a record.
extern "C" int wgcmd(int parent, const char* label, const char* command) {
    WidgetState* s = widgetContext("wgcmd");
    if (s == nullptr) return -1;
    auto text = toWideString(s, s->encoding, label);
    if (!text) return -1;
    auto wideCommand = toWideString(s, s->encoding, command);
    if (!wideCommand || checkLeafParent(s, parent) != 0) return -1;
    // The record owns the command, released with its data.
    TextBuffer stored = newTextBuffer(static_cast<int>(wideCommand->size()));
    if (!stored) {
        widgetError("Not enough memory", "wgcmd");
        return -1;
    }
    std::memcpy(stored.get(), wideCommand->c_str(), wideCommand->size() * sizeof(wchar_t));
    int i = addLeafRecord(s, parent, TypeCommandButton);
    // release() gives up the buffer without freeing it: the record now holds its address as an
    // integer, and stored no longer deletes it on return.
    s->records[i].value = reinterpret_cast<intptr_t>(stored.release());
    s->records[i].data = 0;
    // One and a half character heights, in whole pixels: a charHeight of 15 gives 22.
    createLeafWindow(s, i, L"button", text->c_str(),
                     win::WS_CHILD | win::WS_VISIBLE | win::BS_PUSHBUTTON, s->charHeight * 3 / 2);
    applyWidgetFont(s);
    return i + 1;
}
