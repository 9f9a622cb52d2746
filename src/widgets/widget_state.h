// The widget toolkit's state block, its per-widget records, and the steps shared by every
// widget routine: the entry step, record creation, table growth, checks and the error box.
#pragma once

#include "platform/dialogs.h"
#include "platform/win_types.h"
#include "widgets/callbacks.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <vector>

struct PlotContext;

namespace kalvot {

enum WidgetType : uint8_t {
    TypeMain = 1,
    TypeContainer = 2,
    TypeLabel = 3,
    TypeCheckBox = 4,
    TypePushButton = 5,
    TypeCommandButton = 6,
    TypeList = 7,
    TypeDropDown = 8,
    TypeRadioItem = 9,
    TypeText = 10,
    TypeScrolledText = 11,
    TypeLabelledText = 12,
    TypeDialogText = 13,
    TypeFileEntry = 14,
    TypeFileText = 15,
    TypeScaleHorizontal = 18,
    TypeScaleVertical = 19,
    TypeOkButton = 20,
    TypeDialogOk = 21,
    TypeQuitButton = 22,
    TypePopup = 23,
    TypeMenuEntry = 24,
    TypeDraw = 25,
    TypeProgressBar = 26,
    TypeTable = 27,
    TypeDialogCancel = 31,
    TypeSeparator = 32,
    TypeMenuSeparator = 33
};

// Layouts of main widgets and containers.
enum : uint8_t { LayoutHori = 0, LayoutVert = 1, LayoutForm = 2 };

// Values of toolkitState.
enum : uint8_t { ToolkitIdle = 0, ToolkitOpen = 1, ToolkitEnded = 2 };

// Bits of WidgetRecord::colourFlags.
enum : uint8_t { OwnBackColour = 1, OwnForeColour = 2 };

constexpr int maxNesting = 8;
constexpr int fontCacheSize = 100;
constexpr int titleLength = 132;
// Text fields keep 256 characters and the terminator.
constexpr int textBufferLength = 256;

// Control identifiers of the toolkit's windows and the command identifiers of its menu
// entries are record indices shifted past the menu bar's own commands (900 "&Quit", 901
// "&OK", 902, 999 "&Help"), so that the two never meet; they are 16 bits wide.
constexpr int controlIdBase = 1000;
constexpr int maxRecords = 0x10000 - controlIdBase;
constexpr int commandQuit = 900;
constexpr int commandOk = 901;
constexpr int commandNone = 902;
constexpr int commandHelp = 999;

inline int controlIdOf(int index) {
    return index + controlIdBase;
}
// The record index for a control or command identifier, or -1 for the menu bar's commands.
inline int recordIndexOf(int controlId) {
    return controlId >= controlIdBase ? controlId - controlIdBase : -1;
}

// The record index of a widget's ID (index + 1), or -1 for an ID that names no record; the
// most negative integer included, which has no predecessor.
inline int indexOfWidget(int id) {
    return id > 0 ? id - 1 : -1;
}
// The ID of a routine whose sign selects a draw widget's scroll bar; the most negative integer,
// which has no positive counterpart, names no widget.
inline int unsignedWidgetId(int id) {
    return id == std::numeric_limits<int>::min() ? 0 : std::abs(id);
}

// Position and size of a main widget or container, and where its next child goes.
struct WidgetGeometry {
    int32_t x, y, width, height, nextX, nextY;
};

} // namespace kalvot

struct WidgetRecord {
    uint8_t type;
    uint8_t layout;
    uint8_t alignmentOrFixed;
    uint8_t depth;
    // Index of the parent record; for a main widget its scrolling frame window, else 0.
    intptr_t parent;
    int32_t width, height;
    // By type: the geometry block, a text buffer, a state, a selection, a float's bits...
    intptr_t value;
    // By type: the close option of a main widget, a mask kind, a bitmap handle...
    intptr_t secondValue;
    kalvot::WidgetCallback callback;
    kalvot::WidgetCallback callbackWithData;
    kalvot::WidgetCallback tableCallback;
    kalvot::WidgetCallback wheelCallback;
    intptr_t data;
    uint8_t status;
    uint8_t colourFlags;
    uint8_t encoding;
    // secondValue holds a bitmap that the toolkit made for this record and must delete.
    bool ownsBitmap;
    // A button that Escape presses in its window, which has no Cancel (escapePresses).
    bool pressedByEscape;
    // The font given to the record's window (none: the control's own).
    win::HFONT font;
};

struct WidgetState {
    int32_t recordCount;
    int32_t focusIndex;
    int32_t marginLeft, marginTop, marginRight, marginBottom;
    int32_t listSeparator;
    int32_t nestingDepth;
    int32_t recordCapacity;
    int32_t defaultWidth;
    uint8_t widgetMode;
    uint8_t toolkitState;
    uint8_t menuOk, menuQuit, menuHelp;
    uint8_t titleSet;
    uint8_t callbackByValue;
    uint8_t drawWidgetPresent;
    uint8_t positionGiven;
    uint8_t centreOption;
    uint8_t centred;
    uint8_t realised;
    uint8_t sizeGiven;
    uint8_t marginsGiven;
    uint8_t listScrolling;
    uint8_t boxOrientation;
    uint8_t scaleOrientation;
    uint8_t drawScrolling;
    uint8_t fileDialogKind;
    uint8_t labelJustification;
    uint8_t buttonJustification;
    std::array<uint8_t, kalvot::maxNesting> fileMenuExists;
    uint8_t maskOption;
    uint8_t exitOnDestroy;
    uint8_t dialogPosition;
    uint8_t callOption;
    uint8_t scaleTracking;
    uint8_t closeOption;
    uint8_t fileDialogReady;
    uint8_t progressOrientation;
    uint8_t progressSmooth, progressBackground, progressLabel, progressFrame;
    uint8_t tableEditable;
    uint8_t tableScrolling;
    uint8_t tableHeaders;
    uint8_t tableJustification;
    uint8_t tableBorders;
    uint8_t frameOption;
    uint8_t verifyKind;
    uint8_t settingText;
    uint8_t skipNextChange;
    uint8_t dialogStatus;
    uint8_t separatorOrientation;
    uint8_t separatorStyle;
    uint8_t popupKind;
    uint8_t textEditable;
    uint8_t noResize;
    int32_t nextX, nextY, nextWidth, nextHeight;
    int32_t charHeight, charWidth;
    int32_t extentX, extentY;
    int32_t dialogOk;
    int16_t vSpacing, hSpacing;
    int16_t innerMarginY, innerMarginX;
    float hSpacingFactor, vSpacingFactor;
    float scaleStep;
    float drawHeightFactor;
    // Table column sizes (swgray) and row sizes, with their counts.
    std::vector<float> columnSizes, rowSizes;
    int32_t columnSizeCount, rowSizeCount;
    int32_t visibleTableRows, visibleListElements;
    wchar_t title[kalvot::titleLength + 1];
    std::optional<std::wstring> helpText;
    char routineName[9];
    std::vector<WidgetRecord> records;
    win::HWND clientWindow;
    win::HWND frameWindow;
    std::vector<win::HWND> windows;
    win::HMENU menuBar;
    std::array<win::HMENU, kalvot::maxNesting> filePopups;
    // The open-file block that every file dialog reuses.
    win::OPENFILENAMEW fileDialog;
    std::vector<win::WNDPROC> oldProcedures;
    std::vector<win::HBRUSH> brushes;
    win::COLORREF backColour, foreColour, scaleColour, labelTextColour, progressColour;
    std::vector<win::COLORREF> backColours;
    std::vector<win::COLORREF> foreColours;
    win::HDC fontDeviceContext;
    win::HFONT currentFont;
    win::HFONT savedFont;
    std::array<win::HFONT, kalvot::fontCacheSize> fonts;
    std::array<std::wstring, kalvot::fontCacheSize> fontNames;
    std::array<int16_t, kalvot::fontCacheSize> fontSizes;
    int32_t fontMode;
    int32_t fontCount;
    std::array<int32_t, kalvot::maxNesting> mainIndex;
    std::array<int32_t, kalvot::maxNesting> savedCount;
    int32_t dropDownCount;
    uint8_t backColourSet, foreColourSet, scaleColourSet, labelTextColourSet, progressColourSet;
    uint8_t sliderValueOption;
    uint8_t encoding;
    uint8_t mainScrolling;
    uint8_t destroyAfterLoop;
    uint8_t inDropDown;

    // Kept by this toolkit beyond the fields above:
    // the first wgini has measured the font and derived the default size and spacings;
    uint8_t metricsSet;
    // per nesting depth: that depth's main widget has closed, so its loop ends at the
    // next quit message (a quit message for any other reason leaves the loop running);
    std::array<uint8_t, kalvot::maxNesting> mainClosed;
    // wgfin is destroying a window whose loop has already ended: no quit message for it;
    uint8_t quietDestroy;
    // the scrolling frame of the main widget being laid out has the size swgsiz gave; without
    // it, realising the main widget sizes the frame to its contents within the screen;
    uint8_t frameSizeGiven;
    // fonts dropped from the full cache while a control still used them, deleted when the
    // outermost main widget ends;
    std::vector<win::HFONT> retiredFonts;
    // per nesting depth: the title the main widget's window was made with, and the help text
    // in force when it was opened; both are the toolkit's again when a main widget nested in
    // it ends, so that a nested screen's help and caption do not outlive it.
    std::array<std::array<wchar_t, kalvot::titleLength + 1>, kalvot::maxNesting> mainTitles;
    std::array<std::optional<std::wstring>, kalvot::maxNesting> helpBefore;
};

namespace kalvot {

// The entry step of every widget routine: the calling thread's block, created with its
// defaults on first use, with name recorded as the routine being run; NULL without one.
WidgetState* widgetContext(const char* name);
// Fills the record at recordCount; the caller then raises recordCount.
void newWidgetRecord(WidgetState* state, int parent, int type);
// The same without the colours chosen for new widgets: a record of the toolkit's own.
void blankWidgetRecord(WidgetState* state, int parent, int type);
// Room for k more records: 0, or -1 after the box "Too many widgets".
int ensureWidgetCapacity(WidgetState* state, int k);
int checkParent(WidgetState* state, int index);
int checkWidgetId(WidgetState* state, int index);
int checkWidgetType(WidgetState* state, int index, int type);
int checkWginiCalled(WidgetState* state);
int checkBetweenWginiWgfin(WidgetState* state);
// The toolkit's error box: ">>>> " + message + "!" with the caption, OK only, no owner.
void widgetError(const char* message, const char* caption);
// Whether a routine that uses count elements of each of the caller's arrays (or the values at
// the addresses of the by-reference entries) was given them all; a count below 1 uses none.
// Else false after the box "Not allowed parameter" captioned with caption.
bool widgetArraysGiven(long long count, std::initializer_list<const void*> arrays,
                       const char* caption);
// The 1-based position of keyword in the list of count keys, or 0 after the box
// "Not allowed parameter " + keyword captioned with caption.
int widgetKeyword(const char* list, int count, const char* keyword, const char* caption);
// 1 active, 2 inactive, 3 invisible; anything else changes nothing.
void applyWidgetStatus(WidgetState* state, int index, int status);
void focusFirstControl(WidgetState* state);
void applyWidgetFont(WidgetState* state);
// Releases the per-type data of the records from first to recordCount - 1.
void freeWidgetData(WidgetState* state, int first);
// Releases the whole block when no main widget is open.
void freeWidgetState(PlotContext* ctx);
void findDrawWidget(PlotContext* ctx, win::HWND window, intptr_t* result);
void endGraphicsWait();

// Blocks that records hold in value and secondValue (geometries, text buffers) are
// allocated zero-filled by rtl::allocateZeroed and released with free by freeWidgetData; a
// table's block goes through freeTableData.

// A 32-bit float kept in a pointer-sized field, and back.
inline intptr_t storeFloat(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return static_cast<intptr_t>(bits);
}
inline float floatOf(intptr_t field) {
    auto bits = static_cast<uint32_t>(field);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// The geometry block of a main widget or container.
inline WidgetGeometry* geometryOf(WidgetRecord& record) {
    return reinterpret_cast<WidgetGeometry*>(record.value);
}
// The window of record index, or null when it has none or it is gone.
win::HWND liveWindow(const WidgetState* state, int index);
// The record of the main widget of the current nesting depth.
int currentMainIndex(const WidgetState* state);
// Whether the innermost open main widget was given its size: its controls are laid out in
// pixels for a font.
bool mainWidgetOfGivenSize(const WidgetState* state);

} // namespace kalvot
