// mainWidgetProc: painting, closing, menu commands, control notifications, scrolling,
// control colours and the mouse of the toolkit's main widget windows.
#include "kernel/plot_context.h"
#include "platform/process.h"
#include "widgets/file_dialog.h"
#include "widgets/leaf_widget.h"
#include "widgets/main_widget.h"
#include "widgets/progress_bar.h"
#include "widgets/scale.h"
#include "widgets/screen_services.h"
#include "widgets/separator.h"
#include "widgets/table.h"
#include "widgets/text_encoding.h"
#include "widgets/widget_procs.h"
#include "widgets/widget_state.h"
#include "widgets/win_api.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

namespace kalvot {

namespace {

win::LRESULT defaultHandling(win::HWND w, win::UINT m, win::WPARAM a, win::LPARAM b) {
    return win::DefWindowProcW(w, m, a, b);
}

// In a command message the low word carries the id and the high word the notification code:
// 0x00010005 gives 5 here and 1 from highWord.
int lowWord(win::WPARAM v) {
    return static_cast<int>(v & 0xFFFF);
}
// The result lies in 0 to 65535, so a signed quantity such as the wheel's turn must be cast back
// to int16_t: 0xFF88 then reads as -120.
int highWord(win::WPARAM v) {
    return static_cast<int>((v >> 16) & 0xFFFF);
}

// Only the innermost main widget may take an OK path: an outer one destroyed under a
// running nested loop would leave its own loop waiting on a window that is gone.
bool isInnermost(const WidgetState* s, int main) {
    // findMainWidget gives -1 for a window that belongs to no main widget; such a window counts as
    // not innermost.
    return main >= 0 && main == currentMainIndex(s);
}

void paint(WidgetState* s, win::HWND w) {
    win::PAINTSTRUCT ps{};
    // BeginPaint also marks the window's area as up to date; without the pair of calls Windows
    // would go on sending paint messages.
    win::BeginPaint(w, &ps);
    if (s->drawWidgetPresent) refreshWindows(currentPlotContext());
    paintProgressBar(s, -1);
    paintTableGrid(s, -1);
    paintSeparators(s, -1);
    win::EndPaint(w, &ps);
}

// A push button drawn by the toolkit: its text at the record's alignment, a raised or
// pressed frame of two pixels, and the focus rectangle.
void drawButton(WidgetState* s, const win::DRAWITEMSTRUCT* item) {
    int index = recordIndexOf(static_cast<int>(item->CtlID));
    if (index < 0 || index >= s->recordCount) return;
    win::HDC dc = item->hDC;
    win::RECT r = item->rcItem;
    if (item->itemAction & win::ODA_DRAWENTIRE) {
        // Only the top edge moves, by half the height left over by one line of text: a button 30
        // high with characters 16 high shifts by 7. The top is put back below, because the frame
        // and the focus rectangle are measured from the same r.
        int shift = (r.bottom - s->charHeight) / 2;
        r.top += shift;
        // The buffer starts zeroed, so a button without a text draws an empty string.
        wchar_t text[textBufferLength + 1] = {};
        win::GetWindowTextW(item->hwndItem, text, textBufferLength);
        const win::UINT align[] = {win::DT_LEFT, win::DT_CENTER, win::DT_RIGHT};
        // The alignment picks from the table above: 0 left, 1 centred, 2 right, and larger values
        // count as right.
        win::DrawTextW(dc, text, -1, &r,
                       align[std::min<int>(s->records[index].alignmentOrFixed, 2)]);
        r.top -= shift;
    }
    // Pressing and releasing change the frame alone, so a selection change repaints these edges
    // and leaves the text as it is.
    if (item->itemAction & (win::ODA_DRAWENTIRE | win::ODA_SELECT)) {
        bool pressed = (item->itemState & win::ODS_SELECTED) != 0;
        win::HBRUSH light = win::CreateSolidBrush(win::GetSysColor(win::COLOR_BTNHIGHLIGHT));
        win::HBRUSH dark = win::CreateSolidBrush(win::GetSysColor(win::COLOR_BTNSHADOW));
        // Swapping light and dark between the two pairs of edges turns the raised look into the
        // pressed one.
        win::HBRUSH topLeft = pressed ? dark : light;
        win::HBRUSH bottomRight = pressed ? light : dark;
        win::RECT top{r.left, r.top, r.right, r.top + 2};
        win::RECT left{r.left, r.top, r.left + 2, r.bottom};
        win::RECT bottom{r.left, r.bottom - 2, r.right, r.bottom};
        win::RECT right{r.right - 2, r.top, r.right, r.bottom};
        win::FillRect(dc, &top, topLeft);
        win::FillRect(dc, &left, topLeft);
        // Bottom and right are filled last, so their colour wins in the two corners they share
        // with the left and top edges.
        win::FillRect(dc, &bottom, bottomRight);
        win::FillRect(dc, &right, bottomRight);
        // Both brushes are made anew at every frame drawing and must be deleted here, or the
        // process would run up GDI objects with each click.
        win::DeleteObject(light);
        win::DeleteObject(dark);
    }
    // DrawFocusRect inverts pixels, so a second call at the same place takes the rectangle away:
    // gaining and losing the focus share this step. The inset of 3 keeps it clear of the two-pixel
    // frame.
    if (item->itemAction & win::ODA_FOCUS) {
        win::RECT f{r.left + 3, r.top + 3, r.right - 3, r.bottom - 3};
        win::DrawFocusRect(dc, &f);
    }
}

// The window may be a main widget's client window or its scrolling frame, as findMainWidget
// matches both. Destroying it brings WM_DESTROY, and destroyed then records the closing and ends
// the loop.
win::LRESULT closeWindow(WidgetState* s, win::HWND w, win::UINT m, win::WPARAM a, win::LPARAM b) {
    int main = findMainWidget(s, w);
    if (main < 0) return defaultHandling(w, m, a, b);
    if (s->records[main].secondValue == 1) {
        // The close box acts as OK: only for the innermost main widget.
        if (!isInnermost(s, main)) return 0;
        // The values must be read while the controls still have windows, since the texts go with
        // them. Clearing exitOnDestroy keeps destroyed from ending the program, so control returns
        // to the caller of the loop.
        readWidgetValues(s);
        s->exitOnDestroy = 0;
    }
    // With scrolling, the frame is what has to go: Windows destroys the client window along with
    // it, while destroying the client alone would leave an empty frame.
    if (s->records[main].parent != 0) {
        win::DestroyWindow(reinterpret_cast<win::HWND>(s->records[main].parent));
        return 0;
    }
    // The default handling of WM_CLOSE destroys the window.
    return defaultHandling(w, m, a, b);
}

// Whether window is a table's: its going away ends no loop.
bool isTableWindow(win::HWND w) {
    // Tables are registered with the same window procedure as main widgets, so their destruction
    // arrives in destroyed too and has to be told apart by class name. "TableWidget" has 11
    // characters and fits the buffer.
    wchar_t name[16] = {};
    win::GetClassNameW(w, name, 16);
    return std::wstring_view(name) == L"TableWidget";
}

// A main widget or draw widget with a background of its own made its brush that of its whole
// window class. The brush is deleted when the main widget ends, so while its windows still exist
// the class gets back the background it was registered with: later windows of the class must not
// paint with a deleted brush.
void restoreClassBackgrounds(WidgetState* s, int main) {
    // This must stay the same value that registerClass gives as the class background.
    const auto registered =
        reinterpret_cast<win::LONG_PTR>(static_cast<intptr_t>(win::COLOR_BTNFACE + 1));
    for (int i = main; i < s->recordCount; ++i) {
        // The next main record starts the widgets of a nested main widget, which are not this
        // one's to restore.
        if (i > main && s->records[i].type == TypeMain) break;
        win::HBRUSH brush = s->brushes[i];
        // The windows are being destroyed: they no longer count as live, but their classes can
        // still be reached through them.
        win::HWND window = s->windows[i];
        if (brush == nullptr || window == nullptr) continue;
        // The class is changed back only if it still holds this very brush: a widget made later
        // may have put its own there.
        if (win::GetClassLongPtrW(window, win::GCLP_HBRBACKGROUND) ==
            reinterpret_cast<win::LONG_PTR>(brush))
            win::SetClassLongPtrW(window, win::GCLP_HBRBACKGROUND, registered);
    }
}

void destroyed(WidgetState* s, win::HWND w) {
    if (isTableWindow(w)) return;
    int main = findMainWidget(s, w);
    if (main >= 0) {
        // This comes before the closing is recorded, while the windows can still be asked for
        // their class.
        restoreClassBackgrounds(s, main);
        int depth = s->records[main].depth;
        // Depths count from 1 and the array from 0. For a scrolled main widget both the frame and
        // the client window come through here, and setting the mark twice does no harm.
        if (depth >= 1 && depth <= maxNesting) s->mainClosed[depth - 1] = 1;
    }
    // abandonMainWidget sets quietDestroy and clears exitOnDestroy around its own destroying, so
    // taking away a half-made main widget passes both of these lines without effect.
    if (!s->quietDestroy) win::PostQuitMessage(0);
    if (s->exitOnDestroy) win::exitProcess(0);
}

void runCommandButton(WidgetState* s, int index) {
    const WidgetRecord& r = s->records[index];
    auto command = fromWideString(s, r.encoding, reinterpret_cast<const wchar_t*>(r.value));
    // Without a converted command nothing is started, yet the caller still dispatches the button's
    // callback.
    if (!command) return;
    // WinExec reports success by a value above 31.
    if (win::WinExec(command->c_str(), static_cast<win::UINT>(toolkitStatics().showCommand)) < 32) {
        std::string message = "Command " + *command + " failed";
        // The fixed words take 15 of the 80 characters, so a command longer than 65 pushes the end
        // of the message out.
        message.resize(std::min<size_t>(message.size(), 80));
        widgetError(message.c_str(), "wgcmd");
    }
}

// Items of one group share in secondValue the index of the group's first record. With the first at
// 12, choosing record 14 gives position 3, and every item of the group stores that 3, so the
// choice can be read from whichever item is asked.
void chooseRadioItem(WidgetState* s, int index) {
    intptr_t first = s->records[index].secondValue;
    intptr_t position = index - first + 1;
    for (int k = 0; k < s->recordCount; ++k) {
        WidgetRecord& r = s->records[k];
        if (r.type != TypeRadioItem || r.secondValue != first) continue;
        win::SendMessageW(s->windows[k], win::BM_SETCHECK, k == index ? 1 : 0, 0);
        r.value = position;
    }
}

// A text field's notifications: a change that breaks its verify mask is undone with a
// beep; the toolkit's own changes reach no callback.
win::LRESULT textNotification(WidgetState* s, int index, int code, win::HWND control) {
    if (s->settingText) return 0;
    WidgetRecord& r = s->records[index];
    // EN_UPDATE comes before the changed text is drawn and EN_CHANGE after it, so checking the
    // mask here undoes a bad character before the callback step is reached.
    if (code == win::EN_UPDATE) {
        wchar_t text[textBufferLength + 1] = {};
        win::GetWindowTextW(control, text, textBufferLength);
        auto* accepted = reinterpret_cast<wchar_t*>(r.value);
        // In a file field secondValue holds a pointer to the file mask (chooseFile reads it so),
        // not the number of a verify mask, and must not reach verifyMask.
        bool masked = r.type != TypeFileText;
        if (masked && verifyMask(static_cast<int>(r.secondValue), text) != 0) {
            refuseTypedText(s, control, accepted != nullptr ? accepted : L"");
        } else if (accepted != nullptr) {
            // The text just let through becomes the one that the next refused change falls back
            // to.
            copyWide(accepted, text, textBufferLength);
        }
        return 0;
    }
    if (code == win::EN_CHANGE) {
        // The flag swallows one change notification and clears itself, so the following change
        // reaches its callback again.
        if (s->skipNextChange) {
            s->skipNextChange = 0;
            return 0;
        }
        if (s->callOption == 1 || s->callOption == 2) dispatchCallback(s, index);
    }
    return 0;
}

// A file widget's menu entry: the file dialog on its text field (the next record) with the
// field's mask; a chosen file is shown in the field and reaches the field's callbacks.
void chooseFile(WidgetState* s, int index, win::HWND w) {
    int field = index + 1;
    if (field >= s->recordCount || s->records[field].type != TypeFileText) return;
    WidgetRecord& r = s->records[field];
    // This is the field's own value buffer: the dialog works on it directly, and it is what the
    // field shows afterwards.
    auto* name = reinterpret_cast<wchar_t*>(r.value);
    auto* mask = reinterpret_cast<const wchar_t*>(r.secondValue);
    if (name == nullptr) return;
    Buffer<wchar_t> filter = fileFilter(s, mask != nullptr ? mask : L"");
    if (filter == nullptr) return;
    win::BOOL chosen = 0;
    {
        // The lending object ends with this block, before the callback runs, and the filter
        // declared outside the block outlives it.
        LentFilter lent(s->fileDialog, filter.get());
        chosen = runFileDialog(s, name, w);
    }
    if (!chosen) return;
    // If the field's window is gone, only showing the name is skipped; the callback still runs.
    if (win::HWND text = liveWindow(s, field)) setTextQuietly(s, text, name);
    dispatchCallback(s, field);
}

// The fixed menu ids are tested first; what is left is taken as a control's id and turned into a
// record index. Cases that return early skip the reset of inDropDown at the end.
win::LRESULT command(WidgetState* s, win::HWND w, win::WPARAM a, win::LPARAM b) {
    int id = lowWord(a);
    int code = highWord(a);
    if (id == commandQuit) {
        // The close message is sent, not posted, so closing is over before the exit. The program
        // ends even where closeWindow refuses, as for an outer main widget whose close box acts as
        // OK.
        win::SendMessageW(w, win::WM_CLOSE, 0, 0);
        win::exitProcess(0);
    }
    if (id == commandOk) {
        if (!isInnermost(s, findMainWidget(s, w))) return 0;
        // Reading comes before closing for the same reason as in closeWindow, and clearing
        // exitOnDestroy lets the program go on after the window is destroyed.
        readWidgetValues(s);
        s->exitOnDestroy = 0;
        win::SendMessageW(w, win::WM_CLOSE, 0, 0);
        return 0;
    }
    if (id == commandHelp) {
        if (s->helpText) win::MessageBoxW(nullptr, s->helpText->c_str(), s->title, win::MB_OK);
        return 0;
    }
    int index = recordIndexOf(id);
    if (index < 0 || index >= s->recordCount) return 0;
    auto control = reinterpret_cast<win::HWND>(b);
    WidgetRecord& r = s->records[index];
    switch (r.type) {
    case TypeCheckBox:
        r.value = win::SendMessageW(s->windows[index], win::BM_GETCHECK, 0, 0) == 1 ? 1 : 0;
        dispatchCallback(s, index);
        break;
    case TypePushButton:
        r.value = 1;
        dispatchCallback(s, index);
        break;
    case TypeList:
        // A list also reports focus changes and double clicks; these leave the value alone and
        // reach no callback.
        if (code != win::LBN_SELCHANGE) return 0;
        // Windows counts entries from 0 and answers -1 for no selection, so adding 1 stores 1 for
        // the first entry and 0 for none.
        r.value = win::SendMessageW(s->windows[index], win::LB_GETCURSEL, 0, 0) + 1;
        dispatchCallback(s, index);
        break;
    case TypeDropDown:
        if (code == win::CBN_SELCHANGE) {
            // The mark stands while the callback runs, so that a sendok made inside it is
            // deferred.
            s->inDropDown = 1;
            r.value = win::SendMessageW(s->windows[index], win::CB_GETCURSEL, 0, 0) + 1;
            dispatchCallback(s, index);
        }
        break;
    case TypeOkButton:
    case TypeDialogOk:
        // The innermost rule binds the OK button alone; a dialog's OK passes without it.
        if (r.type == TypeOkButton && !isInnermost(s, findMainWidget(s, w))) return 0;
        readWidgetValues(s);
        s->exitOnDestroy = 0;
        // This mark is what tells OK from Cancel afterwards: the Cancel case closes in the same
        // way but neither sets it nor reads the values.
        s->dialogOk = 1;
        win::SendMessageW(w, win::WM_CLOSE, 0, 0);
        return 0;
    case TypeDialogCancel:
        s->exitOnDestroy = 0;
        win::SendMessageW(w, win::WM_CLOSE, 0, 0);
        return 0;
    case TypeQuitButton:
        win::SendMessageW(w, win::WM_CLOSE, 0, 0);
        win::exitProcess(0);
    case TypeCommandButton:
        runCommandButton(s, index);
        dispatchCallback(s, index);
        break;
    case TypeRadioItem:
        chooseRadioItem(s, index);
        dispatchCallback(s, index);
        break;
    case TypeText:
    case TypeLabelledText:
    case TypeDialogText:
    case TypeFileText:
        return textNotification(s, index, code, control);
    case TypeFileEntry:
        chooseFile(s, index, w);
        return 0;
    case TypeTable:
        return tableCellCommand(s, index, code, control);
    default:
        dispatchCallback(s, index);
        break;
    }
    // Cleared whatever the notification, so that no later sendok is deferred by it.
    s->inDropDown = 0;
    return 0;
}

// A scale moved: its value, the value label that follows it, and its callback as the
// tracking option says.
void moveScale(WidgetState* s, int index, win::HWND bar, int request, int position, int maximum) {
    // A scroll bar control does not keep its new thumb position by itself; without this call the
    // thumb would spring back after a drag.
    win::SetScrollPos(bar, win::SB_CTL, position, win::TRUE);
    if (index + 1 < s->recordCount) {
        float value = scaleValue(s, index, position, maximum);
        s->records[index].value = storeFloat(value);
        showScaleValue(s, index, value);
    }
    bool call = false;
    // Dragging the thumb sends SB_THUMBTRACK repeatedly, then SB_THUMBPOSITION, then SB_ENDSCROLL.
    // A drag with three track messages thus calls back once under option 0, four times under 1,
    // and once, at the very end, under other values.
    switch (s->scaleTracking) {
    case 0:
        call = request != win::SB_THUMBTRACK && request != win::SB_ENDSCROLL;
        break;
    case 1:
        call = request != win::SB_ENDSCROLL;
        break;
    default:
        call = request == win::SB_ENDSCROLL;
        break;
    }
    if (call) dispatchCallback(s, index);
}

// Requests come from three places: a scale, known by the control handle in b; a table window,
// known by its id and handle; and the frame of a scrolled main widget. The bars of a window itself
// send no control handle.
win::LRESULT scroll(WidgetState* s, win::HWND w, win::UINT m, win::WPARAM a, win::LPARAM b) {
    int request = lowWord(a);
    int track = highWord(a);
    auto control = reinterpret_cast<win::HWND>(b);
    if (control != nullptr) {
        int index = recordIndexOf(win::GetDlgCtrlID(control));
        // The id alone does not prove that the control is this record's window, so the handles are
        // compared as well.
        if (index < 0 || index >= s->recordCount || s->windows[index] != control) return 0;
        int type = s->records[index].type;
        if (type != TypeScaleHorizontal && type != TypeScaleVertical) return 0;
        int lo = 0, hi = 0;
        win::GetScrollRange(control, win::SB_CTL, &lo, &hi);
        int position = scrollPosition(request, win::GetScrollPos(control, win::SB_CTL), track, hi);
        moveScale(s, index, control, request, position, hi);
        return 0;
    }
    int bar = m == win::WM_HSCROLL ? win::SB_HORZ : win::SB_VERT;
    int index = recordIndexOf(win::GetDlgCtrlID(w));
    if (TableData* t = tableAt(s, index); t != nullptr && s->windows[index] == w) {
        // A reference into the table's data: the new position is stored there before
        // scrollTableCells is called. Table positions run from 0 to 100.
        int& position = bar == win::SB_HORZ ? t->horizontalPosition : t->verticalPosition;
        position = scrollPosition(request, position, track, 100);
        win::SetScrollPos(w, bar, position, win::TRUE);
        scrollTableCells(s, index);
        return 0;
    }
    int main = findMainWidget(s, w);
    // A main widget without scrolling has parent 0 and falls through, as does the client window
    // inside a frame.
    if (main >= 0 && s->records[main].parent == reinterpret_cast<intptr_t>(w)) {
        int lo = 0, hi = 0;
        win::GetScrollRange(w, bar, &lo, &hi);
        int position = scrollPosition(request, win::GetScrollPos(w, bar), track, hi);
        // The position must be set first, because scrollMainWidget places the contents by the
        // frame's scroll bars.
        win::SetScrollPos(w, bar, position, win::TRUE);
        scrollMainWidget(s, main);
    }
    return 0;
}

// The colours of a widget or table cell of its own: colour flags, background and text
// colour, and the brush of its background.
struct OwnColours {
    uint8_t flags;
    win::COLORREF back, fore;
    win::HBRUSH brush;
};

// The own colours of the control: a widget's, or a table cell's; none for a control that is
// no record of the table.
std::optional<OwnColours> coloursOf(const WidgetState* s, win::HWND control) {
    int index = recordIndexOf(win::GetDlgCtrlID(control));
    if (index < 0 || index >= s->recordCount) return std::nullopt;
    if (s->windows[index] == control)
        return OwnColours{s->records[index].colourFlags, s->backColours[index],
                          s->foreColours[index], s->brushes[index]};
    // A cell's id leads to its table's record, whose window is another one; the cell itself is
    // then looked up by its handle.
    const TableData* t = tableAt(s, index);
    const TableCell* cell = t != nullptr ? findTableCell(t, control) : nullptr;
    if (cell == nullptr) return std::nullopt;
    return OwnColours{cell->colourFlags, cell->backgroundColour, cell->textColour, cell->brush};
}

// The returned brush fills the control and SetBkColor fills behind the letters, so each branch
// keeps the two in the same colour; otherwise the text would stand on patches.
win::LRESULT controlColour(WidgetState* s, win::HWND w, win::UINT m, win::WPARAM a, win::LPARAM b) {
    auto control = reinterpret_cast<win::HWND>(b);
    auto dc = reinterpret_cast<win::HDC>(a);
    std::optional<OwnColours> own = coloursOf(s, control);
    // Flags of 0 mean no colours of its own, and the system's stay.
    if (!own || own->flags == 0) return defaultHandling(w, m, a, b);
    uint8_t flags = own->flags;
    if ((flags & OwnBackColour) && (flags & OwnForeColour)) {
        win::SetBkColor(dc, own->back);
        win::SetTextColor(dc, own->fore);
        return reinterpret_cast<win::LRESULT>(own->brush);
    }
    if (flags & OwnForeColour) {
        win::SetTextColor(dc, own->fore);
        if (m == win::WM_CTLCOLORSTATIC) {
            win::COLORREF face = win::GetSysColor(win::COLOR_BTNFACE);
            win::SetBkColor(dc, face);
            ToolkitStatics& t = toolkitStatics();
            // The brush is made at first need and kept for the process: this message comes at
            // every repaint, and a brush made for each would pile up.
            if (t.buttonFaceBrush == nullptr) t.buttonFaceBrush = win::CreateSolidBrush(face);
            return reinterpret_cast<win::LRESULT>(t.buttonFaceBrush);
        }
        // Controls other than static ones get white behind their own text colour. A stock brush is
        // not ours to delete.
        win::SetBkColor(dc, 0x00FFFFFF);
        return reinterpret_cast<win::LRESULT>(win::GetStockObject(win::WHITE_BRUSH));
    }
    // What remains has no text colour of its own, so the system's window text colour goes on its
    // background.
    win::SetBkColor(dc, own->back);
    win::SetTextColor(dc, win::GetSysColor(win::COLOR_WINDOWTEXT));
    return reinterpret_cast<win::LRESULT>(own->brush);
}

// The draw widget whose window is window, or -1.
int drawWidgetOf(const WidgetState* s, win::HWND window) {
    for (int k = 0; k < s->recordCount; ++k)
        if (s->records[k].type == TypeDraw && s->windows[k] == window) return k;
    return -1;
}

win::LRESULT wheel(WidgetState* s, win::HWND w, win::UINT m, win::WPARAM a, win::LPARAM b) {
    // The message gives screen coordinates, which are negative on a display left of or above the
    // main one: the cast makes 0xFFF6 into -10, where a plain word would give 65526.
    win::POINT cursor{static_cast<int16_t>(b & 0xFFFF), static_cast<int16_t>((b >> 16) & 0xFFFF)};
    for (int k = 0; k < s->recordCount; ++k) {
        if (s->records[k].type != TypeDraw || liveWindow(s, k) == nullptr) continue;
        win::RECT r{};
        win::GetWindowRect(s->windows[k], &r);
        // The first live draw widget under the cursor takes the turn, its edges included; with
        // none there, the message gets the default handling.
        if (cursor.x < r.left || cursor.x > r.right || cursor.y < r.top || cursor.y > r.bottom)
            continue;
        auto delta = static_cast<int16_t>(highWord(a));
        // Only the direction is passed on: turns of 120 and 240 both arrive as 1, and -120 as -1.
        dispatchWheel(s, k, delta >= 0 ? 1 : -1);
        return 0;
    }
    return defaultHandling(w, m, a, b);
}

// A click in a child window goes to that child, and its parent learns of it by this message; a
// left click on a draw widget is turned into its callback here.
win::LRESULT parentNotify(WidgetState* s, win::HWND w, win::UINT m, win::WPARAM a, win::LPARAM b) {
    if (lowWord(a) == win::WM_LBUTTONDOWN) {
        win::POINT p{static_cast<int16_t>(b & 0xFFFF), static_cast<int16_t>((b >> 16) & 0xFFFF)};
        // The point is relative to this window's client area, while WindowFromPoint expects screen
        // coordinates.
        win::ClientToScreen(w, &p);
        int k = drawWidgetOf(s, win::WindowFromPoint(p));
        if (k >= 0) dispatchCallback(s, k);
    }
    return defaultHandling(w, m, a, b);
}

// A scrolled main widget's frame sized anew (by a person, or by realising the main widget):
// its scroll bars and the contents' place follow the new view.
void frameSized(WidgetState* s, win::HWND w) {
    // A size message that arrives before the record names the window finds no main widget and
    // changes nothing; a main widget without scrolling has no bars to fit.
    int main = findMainWidget(s, w);
    if (main >= 0 && s->records[main].parent == reinterpret_cast<intptr_t>(w))
        fitFrameScrollBars(s, main);
}

} // namespace

// The result is held within the range: 95 with a page down and a maximum of 100 gives 105, then
// 100. A negative maximum counts as 0, since std::clamp needs its lower bound not above the upper
// one.
int scrollPosition(int request, int position, int trackPosition, int maximum) {
    switch (request) {
    case win::SB_LINEUP:
        position -= 1;
        break;
    case win::SB_LINEDOWN:
        position += 1;
        break;
    case win::SB_PAGEUP:
        position -= 10;
        break;
    case win::SB_PAGEDOWN:
        position += 10;
        break;
    case win::SB_THUMBPOSITION:
    case win::SB_THUMBTRACK:
        position = trackPosition;
        break;
    case win::SB_TOP:
        position = 0;
        break;
    case win::SB_BOTTOM:
        position = maximum;
        break;
    default:
        break;
    }
    return std::clamp(position, 0, std::max(maximum, 0));
}

// Main widgets' windows, scrolling frames and tables all share this procedure, so the handlers
// find out from the window itself which kind they serve.
win::LRESULT mainWidgetProc(win::HWND w, win::UINT m, win::WPARAM a, win::LPARAM b) {
    WidgetState* s = widgetContext("wgini");
    if (s == nullptr) return 0;
    switch (m) {
    case win::WM_CREATE:
        return 0;
    case win::WM_SIZE:
        frameSized(s, w);
        return 0;
    case win::WM_PAINT:
        paint(s, w);
        return 0;
    case win::WM_DRAWITEM:
        drawButton(s, reinterpret_cast<const win::DRAWITEMSTRUCT*>(b));
        return 0;
    case win::WM_CLOSE:
        return closeWindow(s, w, m, a, b);
    case win::WM_DESTROY:
        destroyed(s, w);
        return 0;
    case win::WM_COMMAND:
        return command(s, w, a, b);
    case win::WM_HSCROLL:
    case win::WM_VSCROLL:
        return scroll(s, w, m, a, b);
    case win::WM_CTLCOLOREDIT:
    case win::WM_CTLCOLORLISTBOX:
    case win::WM_CTLCOLORBTN:
    case win::WM_CTLCOLORSCROLLBAR:
    case win::WM_CTLCOLORSTATIC:
        // The result is the background brush and has to go back to Windows unchanged; a plain 0
        // would lose the colours.
        return controlColour(s, w, m, a, b);
    case win::WM_MOUSEWHEEL:
        return wheel(s, w, m, a, b);
    case win::WM_PARENTNOTIFY:
        return parentNotify(s, w, m, a, b);
    default:
        return defaultHandling(w, m, a, b);
    }
}

} // namespace kalvot
