/*
 * Keeps the toolkit's state block and its table of widget records, with the checks and error box
 * that widget routines share. A routine enters through widgetContext, which creates the block on
 * first use, checks its arguments, makes room with ensureWidgetCapacity and has the record at
 * recordCount filled. Once the caller has raised recordCount and stored the window,
 * focusFirstControl and applyWidgetFont work on that last record. The records and the window,
 * procedure, brush and colour arrays share one index and must grow together. freeWidgetData
 * releases what the records own, and freeWidgetState the whole block.
 */
#include "widgets/widget_state.h"

#include "kernel/keywords.h"
#include "kernel/plot_context.h"
#include "kernel/text_routines.h"
#include "kernel/warnings.h"
#include "platform/allocation.h"
#include "widgets/fonts.h"
#include "widgets/screen_services.h"
#include "widgets/table.h"
#include "widgets/win_api.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

namespace kalvot {

namespace {

// Sets just the defaults that differ from zero; the other fields rely on the block having been
// created zero-initialised. The recordCapacity of 100 must equal the size widgetContext gave the
// tables.
void setDefaults(WidgetState* s) {
    s->listSeparator = '|';
    s->recordCapacity = 100;
    s->defaultWidth = 20;
    s->menuOk = s->menuQuit = s->menuHelp = 1;
    s->callbackByValue = 1;
    s->buttonJustification = 1;
    s->exitOnDestroy = 1;
    s->progressBackground = 1;
    s->progressFrame = 1;
    s->tableJustification = 1;
    s->tableBorders = 1;
    s->frameOption = 1;
    s->hSpacingFactor = 4.0f;
    s->vSpacingFactor = 0.5f;
    s->scaleStep = -1.0f;
    s->drawHeightFactor = 1.0f;
    s->visibleTableRows = 8;
    s->visibleListElements = 8;
}

// The record table and the five per-widget arrays, each an allocation of its own; a table
// that could not grow keeps its entries, and the others their new size.
bool allocateTables(WidgetState* s, int capacity) {
    // Turns a refused or failed allocation into false, so that no exception leaves the toolkit.
    // The caller raises recordCapacity only after every table has grown, so a partial growth is
    // never counted as room.
    const auto grow = [capacity](auto& table) {
        if (!rtl::allocationGranted()) return false;
        try {
            table.resize(capacity);
        } catch (const std::bad_alloc&) {
            return false;
        }
        return true;
    };
    return grow(s->records) && grow(s->windows) && grow(s->oldProcedures) && grow(s->brushes) &&
           grow(s->backColours) && grow(s->foreColours);
}

// Gives record i its own background colour and brush, replacing one it has.
void setOwnBackground(WidgetState* s, int i, win::COLORREF colour) {
    // The record owns its brush, so the old one is deleted before its handle is overwritten. This
    // needs null in a slot without a brush, which blankWidgetRecord sees to.
    if (s->brushes[i] != nullptr) win::DeleteObject(s->brushes[i]);
    s->backColours[i] = colour;
    s->brushes[i] = win::CreateSolidBrush(colour);
    s->records[i].colourFlags |= OwnBackColour;
}

// Memory that the platform could not have beneath a routine (a paint's pixels) while the toolkit
// is in use: the toolkit's box "Not enough memory" with the routine's caption, as it reports its
// own; without a toolkit state, warning 53. A failure while the box is shown (its own paint)
// adds no other box.
void reportNoMemoryBeneath() {
    thread_local bool reporting = false;
    PlotContext* ctx = currentPlotContext();
    if (ctx == nullptr || reporting) return;
    reporting = true;
    if (WidgetState* s = ctx->widgetState)
        widgetError("Not enough memory", s->routineName);
    else
        warn(ctx, 53);
    reporting = false;
}

} // namespace

WidgetState* widgetContext(const char* name) {
    PlotContext* ctx = enterRoutine(0, 3, name);
    if (ctx == nullptr) return nullptr;
    if (WidgetState* s = ctx->widgetState) {
        // At most 8 characters are kept, as routineName has room for 9 with the terminator; later
        // error boxes take their caption from it.
        copyText(s->routineName, name, 8);
        return s;
    }
    auto* s = rtl::allocationGranted() ? new (std::nothrow) WidgetState{} : nullptr;
    if (s == nullptr) {
        widgetError("Not enough memory", name);
        return nullptr;
    }
    // The block is attached to the context only after its tables exist, so a failure here leaves
    // nothing half built and the next routine starts afresh.
    if (!allocateTables(s, 100)) {
        delete s;
        widgetError("Not enough memory", "wgini");
        return nullptr;
    }
    setDefaults(s);
    copyText(s->routineName, name, 8);
    ctx->widgetState = s;
    rtl::setNoMemoryReport(reportNoMemoryBeneath);
    return s;
}

// The handles are cleared without being released. The two colour arrays keep their old entries,
// which do not count while colourFlags is 0.
void blankWidgetRecord(WidgetState* s, int parent, int type) {
    int i = s->recordCount;
    // A reused slot keeps nothing of the widget that held it before.
    WidgetRecord& r = s->records[i];
    r = WidgetRecord{};
    r.type = static_cast<uint8_t>(type);
    r.depth = static_cast<uint8_t>(s->nestingDepth);
    r.parent = parent;
    r.encoding = s->encoding;
    s->windows[i] = nullptr;
    s->oldProcedures[i] = nullptr;
    s->brushes[i] = nullptr;
}

void newWidgetRecord(WidgetState* s, int parent, int type) {
    blankWidgetRecord(s, parent, type);
    int i = s->recordCount;
    WidgetRecord& r = s->records[i];
    // Order matters: the general background comes first, and a scale or label colour then replaces
    // it. A scale made with both set ends with scaleColour, and the first brush is deleted on the
    // way.
    if (s->backColourSet) setOwnBackground(s, i, s->backColour);
    if (s->foreColourSet) {
        s->foreColours[i] = s->foreColour;
        r.colourFlags |= OwnForeColour;
    }
    bool scale = type == TypeScaleHorizontal || type == TypeScaleVertical;
    if (scale && s->scaleColourSet) setOwnBackground(s, i, s->scaleColour);
    if (type == TypeLabelledText && s->labelTextColourSet)
        setOwnBackground(s, i, s->labelTextColour);
}

// Here needed is the highest index the k records will use. With 150 records, k of 200 and a
// capacity of 200, needed is 349 and the capacity becomes 200 + 100 + 100 = 400. Growing may move
// the tables, so a WidgetRecord reference taken before the call must not be used after it.
int ensureWidgetCapacity(WidgetState* s, int k) {
    int needed = s->recordCount + k - 1;
    if (needed < s->recordCapacity) return 0;
    // Control identifiers are 16 bits: the table cannot grow past maxRecords.
    int capacity = s->recordCapacity + (needed - s->recordCapacity) / 100 * 100 + 100;
    if (needed >= maxRecords || !allocateTables(s, std::min(capacity, maxRecords))) {
        widgetError("Too many widgets", s->routineName);
        return -1;
    }
    s->recordCapacity = std::min(capacity, maxRecords);
    return 0;
}

int checkParent(WidgetState* s, int index) {
    if (s->toolkitState != ToolkitOpen) {
        widgetError("No call to wgini before", s->routineName);
        return -1;
    }
    // The range is tested before the type, so the table is never read outside the counted records.
    // The index is already zero-based here, not the caller's ID.
    if (index < 0 || index >= s->recordCount ||
        (s->records[index].type != TypeMain && s->records[index].type != TypeContainer)) {
        widgetError("Not allowed parent ID", s->routineName);
        return -1;
    }
    return 0;
}

// Failure is 1 here and in checkWidgetType, but -1 in checkParent and checkWginiCalled, so callers
// should test for nonzero and not for a sign.
int checkWidgetId(WidgetState* s, int index) {
    if (index >= 0 && index < s->recordCount) return 0;
    widgetError("Not allowed widget ID", s->routineName);
    return 1;
}

int checkWidgetType(WidgetState* s, int index, int type) {
    if (index >= 0 && index < s->recordCount && s->records[index].type == type) return 0;
    widgetError("Not allowed ID", s->routineName);
    return 1;
}

// Passes while the toolkit is open and also after it has ended; checkBetweenWginiWgfin accepts the
// open state alone.
int checkWginiCalled(WidgetState* s) {
    if (s->toolkitState != ToolkitIdle) return 0;
    widgetError("No call to wgini before", s->routineName);
    return -1;
}

int checkBetweenWginiWgfin(WidgetState* s) {
    if (s->toolkitState == ToolkitOpen) return 0;
    widgetError("Routine must be used between wgini and wgfin", s->routineName);
    return 1;
}

void widgetError(const char* message, const char* caption) {
    // The messages are the toolkit's own; a keyword quoted in them is shown byte by byte.
    auto widen = [](std::string_view bytes) {
        std::wstring wide;
        // The cast to unsigned keeps a byte above 127 from being sign-extended: 0xE4 becomes the
        // character 0x00E4.
        for (char c : bytes) wide.push_back(static_cast<unsigned char>(c));
        return wide;
    };
    std::string text = ">>>> ";
    text += message != nullptr ? message : "";
    text += "!";
    // The limit of 132 counts the ">>>> " prefix and the "!", so a very long message loses its
    // end.
    text.resize(std::min<size_t>(text.size(), titleLength));
    win::MessageBoxW(nullptr, widen(text).c_str(), widen(caption != nullptr ? caption : "").c_str(),
                     win::MB_OK);
}

bool widgetArraysGiven(long long count, std::initializer_list<const void*> arrays,
                       const char* caption) {
    if (arraysGiven(count, arrays)) return true;
    widgetError("Not allowed parameter", caption);
    return false;
}

int widgetKeyword(const char* list, int count, const char* keyword, const char* caption) {
    // The keyword is padded with blanks to four characters, put in upper case and cut after the
    // fourth. A null keyword becomes four blanks.
    char key[4] = {' ', ' ', ' ', ' '};
    if (keyword != nullptr)
        for (int i = 0; i < 4 && keyword[i] != '\0'; ++i) key[i] = upperCaseAscii(keyword[i]);
    // List entries are four upper-case characters, each five places after the last; the character
    // between them is not compared. With "HORI+VERT", the keyword "vertical" becomes VERT, matches
    // at offset 5 and gives 2.
    for (int i = 1; i <= count; ++i)
        if (std::memcmp(list + 5 * (i - 1), key, 4) == 0) return i;
    char message[81];
    copyText(message, "Not allowed parameter ", 80);
    appendText(message, keyword != nullptr ? keyword : "", 80);
    widgetError(message, caption);
    return 0;
}

// The record stores the status one lower than the argument: 0 active, 1 inactive, 2 invisible.
void applyWidgetStatus(WidgetState* s, int index, int status) {
    win::HWND w = s->windows[index];
    switch (status) {
    case 1:
        win::EnableWindow(w, win::TRUE);
        win::ShowWindow(w, win::SW_SHOW);
        s->records[index].status = 0;
        break;
    case 2:
        win::EnableWindow(w, win::FALSE);
        win::ShowWindow(w, win::SW_SHOW);
        s->records[index].status = 1;
        break;
    case 3:
        // Hiding leaves the enabled state alone; statuses 1 and 2 both set it again when they show
        // the window.
        win::ShowWindow(w, win::SW_HIDE);
        s->records[index].status = 2;
        break;
    default:
        break;
    }
}

// A focusIndex of 0 means that no control has the first focus yet, so only the first control to
// get here receives it and later calls do nothing.
void focusFirstControl(WidgetState* s) {
    if (s->focusIndex != 0) return;
    int i = s->recordCount - 1;
    win::SetFocus(s->windows[i]);
    s->focusIndex = i;
}

// Unless a font was chosen, the control keeps its own and the record's font stays null.
void applyWidgetFont(WidgetState* s) {
    if (s->fontMode != 1 || s->currentFont == nullptr) return;
    int i = s->recordCount - 1;
    win::SendMessageW(s->windows[i], win::WM_SETFONT, reinterpret_cast<win::WPARAM>(s->currentFont),
                      win::TRUE);
    s->records[i].font = s->currentFont;
    fitWidgetText(s, i);
}

// Which fields are pointers depends on the type, so a new type that allocates needs a case here.
// Types left to the default may hold plain numbers, such as the line count of a scrolled text,
// which must not reach free.
void freeWidgetData(WidgetState* s, int first) {
    for (int i = std::max(first, 0); i < s->recordCount; ++i) {
        WidgetRecord& r = s->records[i];
        switch (r.type) {
        case TypeFileText:
        case TypeProgressBar:
            // These two types own a second block; the fall-through then frees the one in value.
            // Fields are zeroed after release, so a repeated call frees nothing twice.
            std::free(reinterpret_cast<void*>(r.secondValue));
            r.secondValue = 0;
            [[fallthrough]];
        case TypeText:
        case TypeLabelledText:
        case TypeDialogText:
        case TypeCommandButton:
        case TypeMain:
        case TypeContainer:
        case TypeSeparator:
            std::free(reinterpret_cast<void*>(r.value));
            r.value = 0;
            break;
        case TypeTable:
            freeTableData(reinterpret_cast<TableData*>(r.value));
            r.value = 0;
            break;
        default:
            break;
        }
    }
}

void freeWidgetState(PlotContext* ctx) {
    if (ctx == nullptr || ctx->widgetState == nullptr) return;
    WidgetState* s = ctx->widgetState;
    // While a main widget is open its windows still use the block, so the call does nothing.
    if (s->nestingDepth != 0) return;
    freeWidgetData(s, 0);
    delete s;
    ctx->widgetState = nullptr;
}

// A result of 0 means that there is no toolkit state or that window is not one of its draw
// widgets.
void findDrawWidget(PlotContext* ctx, win::HWND window, intptr_t* result) {
    *result = 0;
    if (ctx == nullptr || ctx->widgetState == nullptr) return;
    WidgetState* s = ctx->widgetState;
    for (int i = 0; i < s->recordCount; ++i)
        if (s->records[i].type == TypeDraw && s->windows[i] == window) {
            *result = s->records[i].value;
            return;
        }
}

void endGraphicsWait() {
    endWindowWait(currentPlotContext());
}

// A record can keep its handle after the window was destroyed, so the handle is also checked with
// Windows.
win::HWND liveWindow(const WidgetState* s, int index) {
    if (index < 0 || index >= s->recordCount) return nullptr;
    win::HWND w = s->windows[index];
    return w != nullptr && win::IsWindow(w) ? w : nullptr;
}

// Depth counts from 1 and the array from 0: at depth 2 the main widget is mainIndex[1]. Without an
// open main widget the result is -1, which must not be used as an index.
int currentMainIndex(const WidgetState* s) {
    return s->nestingDepth > 0 ? s->mainIndex[s->nestingDepth - 1] : -1;
}

bool mainWidgetOfGivenSize(const WidgetState* s) {
    const int main = currentMainIndex(s);
    return main >= 0 && s->records[main].alignmentOrFixed == 1;
}

} // namespace kalvot
