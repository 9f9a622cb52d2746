// The message box (dwgmsg, msgbox), the Yes/No question (dwgbut) and the status of the last
// dialog (dwgerr).
#include "kalvot.h"
#include "widgets/text_encoding.h"
#include "widgets/widget_state.h"
#include "widgets/win_api.h"

#include <algorithm>

namespace kalvot {

namespace {

// Shows text in a platform box with the given buttons: the list separator starts a new
// line, the caption is the title (empty when none was set). The box's answer, or 0 when the
// text cannot be converted (and no box is shown).
int showBox(WidgetState* s, const char* text, win::UINT buttons) {
    auto wide = toWideString(s, s->encoding, text);
    if (!wide) return 0;
    std::replace(wide->begin(), wide->end(), static_cast<wchar_t>(s->listSeparator), L'\n');
    if (!s->titleSet) s->title[0] = L'\0';
    if (s->dialogPosition == 1) buttons |= win::MB_TOPMOST;
    return win::MessageBoxW(nullptr, wide->c_str(), s->title, buttons);
}

void messageBox(const char* name, const char* text) {
    if (WidgetState* s = widgetContext(name)) showBox(s, text, win::MB_OK);
}

} // namespace

} // namespace kalvot

using namespace kalvot;

extern "C" {

void dwgmsg(const char* text) {
    messageBox("dwgmsg", text);
}

void msgbox(const char* text) {
    messageBox("msgbox", text);
}

int dwgbut(const char* text, int defaultAnswer) {
    WidgetState* s = widgetContext("dwgbut");
    if (s == nullptr) return -1;
    win::UINT buttons = win::MB_YESNO | (defaultAnswer == 0 ? win::MB_DEFBUTTON2 : 0);
    int answer = showBox(s, text, buttons);
    if (answer == 0) return -1;
    return answer == win::IDYES ? 1 : 0;
}

int dwgerr(void) {
    WidgetState* s = widgetContext("dwgerr");
    return s != nullptr ? s->dialogStatus : -1;
}

} // extern "C"
