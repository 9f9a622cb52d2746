// The option routines: each sets fields of the toolkit's state that apply to the
// widgets, windows and dialogs created after the call.
#include "widgets/options.h"

#include "kalvot.h"
#include "kernel/text_routines.h"
#include "platform/allocation.h"
#include "widgets/keyword_lists.h"
#include "widgets/layout.h"
#include "widgets/screen_metrics.h"
#include "widgets/text_encoding.h"
#include "widgets/widget_state.h"
#include "widgets/win_api.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace kalvot {

int screenWidth() {
    return readScreenMetrics().screenWidth;
}

// A factor below -0.001 is a percentage of the screen width, for vertical spacings too; any other
// factor multiplies unit. On a screen 1920 pixels wide, -5 hands 96 to boundedPixels, and 1.5 with
// a unit of 8 hands over 12.
int spacingPixels(float factor, int unit) {
    if (factor < -0.001f)
        return boundedPixels(-factor * static_cast<float>(screenWidth()) / 100.0f);
    return boundedPixels(factor * static_cast<float>(unit));
}

int defaultWidthPixels(const WidgetState* s) {
    // A negative width is a percentage of the screen width, so -25 on 1920 pixels comes to 480,
    // while a positive one counts character widths. The value is widened before its sign changes,
    // because the negative of the smallest int does not fit in an int.
    if (s->defaultWidth < 0)
        return boundedPixels(static_cast<float>(-static_cast<long long>(s->defaultWidth)) *
                             static_cast<float>(screenWidth()) / 100.0f);
    return boundedSize(static_cast<long long>(s->defaultWidth) * s->charWidth);
}

// The pixel spacings are derived from the factors and the character size, so this has to run again
// after either changes.
void updateSpacings(WidgetState* s) {
    s->hSpacing = static_cast<int16_t>(spacingPixels(s->hSpacingFactor, s->charWidth));
    s->vSpacing = static_cast<int16_t>(spacingPixels(s->vSpacingFactor, s->charHeight));
}

// Packs the components with red in the lowest byte, as COLORREF has them: 1.0, 0.5 and 0.0 become
// 255, 128 and 0, together 33023. The result is -1 if a component is out of range, which no valid
// colour can equal.
long colourOf(float red, float green, float blue) {
    long colour = 0;
    int shift = 0;
    for (float c : {red, green, blue}) {
        // Written so that a component that is not a number is refused before its conversion.
        if (!(c >= -0.00001f && c <= 1.00001f)) return -1;
        // Adding 0.5 rounds to the nearest step, and the small tolerance in the test above still
        // ends at 0 or 255.
        colour |= static_cast<long>(static_cast<int>(c * 255.0f + 0.5f)) << shift;
        shift += 8;
    }
    return colour;
}

namespace {

// First three characters of a swgtyp widget word, upper-cased and blank-padded.
bool isKind(const char* word, const char* kind) {
    for (int i = 0; i < 3; ++i) {
        // The length test supplies blanks past the end of a short word and for a null one, so "LI"
        // is compared as "LI " and does not match "LIS".
        char c = word != nullptr && std::strlen(word) > static_cast<size_t>(i) ? word[i] : ' ';
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != kind[i]) return false;
    }
    return true;
}

// The swgopt option name: exactly its first four characters, upper-cased.
bool isOption(const char* name, const char* option) {
    // Shorter names are refused here so that the loop can read four characters. Longer ones match
    // by their beginning, as "POSITION" does for "POSI".
    if (name == nullptr || std::strlen(name) < 4) return false;
    for (int i = 0; i < 4; ++i) {
        char c = name[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != option[i]) return false;
    }
    return true;
}

void refuseParameter(const char* name, const char* caption) {
    // One place more than the limit of 80 given to the text routines, for the terminator.
    char message[81];
    copyText(message, "Not allowed parameter ", 80);
    appendText(message, name != nullptr ? name : "", 80);
    widgetError(message, caption);
}

// Stores the 0-based position of value in list into field; a bad value changes nothing.
void setCode(uint8_t& field, const char* list, const char* value, const char* caption) {
    // Keyword numbers start at 1 and 0 means no match, hence the test and the subtraction.
    int n = widgetKeyword(list, keyCount(list), value, caption);
    if (n > 0) field = static_cast<uint8_t>(n - 1);
}

} // namespace

} // namespace kalvot

using namespace kalvot;

extern "C" {

void swghlp(const char* text) {
    WidgetState* s = widgetContext("swghlp");
    if (s == nullptr) return;
    // The old text is dropped before the conversion, so a failed call leaves no help text rather
    // than the previous one.
    s->helpText.reset();
    auto wide = toWideString(s, s->encoding, text);
    if (!wide) return;
    // Separators are replaced now, with the one in force at this call; a later swgmix does not
    // affect the stored text.
    for (wchar_t& c : *wide)
        if (c == static_cast<wchar_t>(s->listSeparator)) c = L'\n';
    s->helpText = std::move(*wide);
}

void swgpos(int x, int y) {
    WidgetState* s = widgetContext("swgpos");
    if (s == nullptr || !extentsAccepted({x, y}, -maxWidgetExtent, "swgpos")) return;
    s->nextX = x;
    s->nextY = y;
    s->positionGiven = 1;
    // An explicit position cancels centring chosen earlier through the "POSI" option of swgopt.
    s->centreOption = 0;
}

void swgsiz(int width, int height) {
    WidgetState* s = widgetContext("swgsiz");
    // The lower limit is 0 here, whereas positions may go down to -maxWidgetExtent.
    if (s == nullptr || !extentsAccepted({width, height}, 0, "swgsiz")) return;
    s->nextWidth = width;
    s->nextHeight = height;
    s->sizeGiven = 1;
}

void swgwin(int x, int y, int width, int height) {
    WidgetState* s = widgetContext("swgwin");
    // Both pairs are checked before anything is stored, so a refused size leaves the earlier
    // position in place too.
    if (s == nullptr || !extentsAccepted({x, y}, -maxWidgetExtent, "swgwin") ||
        !extentsAccepted({width, height}, 0, "swgwin"))
        return;
    s->nextX = x;
    s->nextY = y;
    s->positionGiven = 1;
    s->centreOption = 0;
    s->nextWidth = width;
    s->nextHeight = height;
    s->sizeGiven = 1;
}

void swgoff(int value, int n) {
    WidgetState* s = widgetContext("swgoff");
    if (s == nullptr) return;
    // The order gives n its meaning: 0 is left, 1 top, 2 right and 3 bottom.
    int32_t* margins[] = {&s->marginLeft, &s->marginTop, &s->marginRight, &s->marginBottom};
    // There are four margins; any other number is refused.
    if (n < 0 || n > 3) {
        widgetError("Bad value", "swgoff");
        return;
    }
    if (!extentsAccepted({value}, -maxWidgetExtent, "swgoff")) return;
    *margins[n] = value;
    s->marginsGiven = 1;
}

void swgmrg(int value, const char* keyword) {
    WidgetState* s = widgetContext("swgmrg");
    if (s == nullptr) return;
    int n = widgetKeyword(keywords::margins, 4, keyword, "swgmrg");
    // A refused keyword or value returns before a margin or marginsGiven changes. Keyword numbers
    // run from 1, so the array below is indexed with n - 1.
    if (n == 0 || !extentsAccepted({value}, -maxWidgetExtent, "swgmrg")) return;
    int32_t* margins[] = {&s->marginLeft, &s->marginTop, &s->marginRight, &s->marginBottom};
    *margins[n - 1] = value;
    s->marginsGiven = 1;
}

void swgtit(const char* title) {
    WidgetState* s = widgetContext("swgtit");
    if (s == nullptr) return;
    auto wide = toWideString(s, s->encoding, title);
    // Unlike swghlp, a failed conversion keeps the previous title.
    if (!wide) return;
    copyWide(s->title, wide->c_str(), titleLength);
    // Without this flag showBox blanks the title before it opens a message box.
    s->titleSet = 1;
}

void swgwth(int width) {
    WidgetState* s = widgetContext("swgwth");
    if (s == nullptr) return;
    // Positive widths count characters and -1 to -100 are percentages of the screen width, the two
    // forms that defaultWidthPixels tells apart by sign.
    if (width == 0 || width < -100) {
        widgetError("Bad value", "swgwth");
        return;
    }
    s->defaultWidth = width;
}

void swgspc(float horizontal, float vertical) {
    WidgetState* s = widgetContext("swgspc");
    if (s == nullptr) return;
    // The margin of 0.001 lets -100, the full screen width, pass despite rounding in the caller's
    // arithmetic.
    if (horizontal < -100.001f || vertical < -100.001f) {
        widgetError("Bad value", "swgspc");
        return;
    }
    s->hSpacingFactor = horizontal;
    s->vSpacingFactor = vertical;
    // The pixel values must follow the new factors at once, as storing a factor does not change
    // them.
    updateSpacings(s);
}

void swgstp(float step) {
    WidgetState* s = widgetContext("swgstp");
    if (s == nullptr) return;
    // Written as a negated comparison so that a value that is not a number is refused along with
    // zero and negatives.
    if (!(step > 0.0f)) {
        widgetError("Non positive paramter", "swgstp");
        return;
    }
    s->scaleStep = step;
}

void swgdrw(float factor) {
    WidgetState* s = widgetContext("swgdrw");
    if (s == nullptr) return;
    // As in swgstp, the negated form also refuses a value that is not a number.
    if (!(factor > 0.0f)) {
        widgetError("Non positive paramter", "swgdrw");
        return;
    }
    s->drawHeightFactor = factor;
}

void swgray(const float* values, int n, const char* keyword) {
    WidgetState* s = widgetContext("swgray");
    if (s == nullptr || checkBetweenWginiWgfin(s) != 0) return;
    if (n < 1) {
        widgetError("Bad value", "swgray");
        return;
    }
    if (widgetKeyword(keywords::arrayOptions, 1, keyword, "swgray") == 0 ||
        !widgetArraysGiven(n, {values}, "swgray"))
        return;
    // The old sizes go only after all arguments have passed, so a refused call keeps them. List
    // and count are emptied together, so that they still agree if the allocation below fails.
    s->columnSizes.clear();
    s->columnSizeCount = 0;
    try {
        // A refused allocation is thrown as bad_alloc to share the handler of a real one.
        if (!rtl::allocationGranted()) throw std::bad_alloc();
        // The values are copied, so the caller's array need not outlive the call.
        s->columnSizes.assign(values, values + n);
    } catch (const std::bad_alloc&) {
        widgetError("Not enough memory", "swgray");
        return;
    }
    // Set last, once the copy has succeeded.
    s->columnSizeCount = n;
}

void swgclr(float red, float green, float blue, const char* keyword) {
    WidgetState* s = widgetContext("swgclr");
    if (s == nullptr) return;
    int part = widgetKeyword(keywords::colourParts, 6, keyword, "swgclr");
    if (part == 0) return;
    // The sixth keyword withdraws all five colours by clearing their flags. It returns before
    // colourOf, so the components passed with it are not examined.
    if (part == 6) {
        s->backColourSet = s->foreColourSet = s->scaleColourSet = 0;
        s->labelTextColourSet = s->progressColourSet = 0;
        return;
    }
    long colour = colourOf(red, green, blue);
    if (colour < 0) {
        widgetError("Not allowed parameter", "swgclr");
        return;
    }
    auto c = static_cast<win::COLORREF>(colour);
    // Each colour is stored with a flag that marks it as set. Parts 0 and 6 have already returned,
    // so the default branch is part 5.
    switch (part) {
    case 1:
        s->backColour = c;
        s->backColourSet = 1;
        break;
    case 2:
        s->foreColour = c;
        s->foreColourSet = 1;
        break;
    case 3:
        s->scaleColour = c;
        s->scaleColourSet = 1;
        break;
    case 4:
        s->labelTextColour = c;
        s->labelTextColourSet = 1;
        break;
    default:
        s->progressColour = c;
        s->progressColourSet = 1;
        break;
    }
}

void swgpop(const char* keyword) {
    WidgetState* s = widgetContext("swgpop");
    if (s == nullptr) return;
    int n = widgetKeyword(keywords::menuEntries, 6, keyword, "swgpop");
    if (n == 0) return;
    // The six keywords are two runs of three: 1 to 3 switch an entry off and 4 to 6 switch it on.
    // Keyword 5, for example, gives index 4 % 3 = 1 and sets menuQuit to 1.
    uint8_t* entries[] = {&s->menuOk, &s->menuQuit, &s->menuHelp};
    *entries[(n - 1) % 3] = n > 3 ? 1 : 0;
}

void swgmod(const char* keyword) {
    WidgetState* s = widgetContext("swgmod");
    if (s == nullptr) return;
    // An unknown keyword leaves the mode as it was.
    setCode(s->widgetMode, keywords::modes, keyword, "swgmod");
}

void swgtyp(const char* type, const char* kind) {
    WidgetState* s = widgetContext("swgtyp");
    if (s == nullptr) return;
    struct Row {
        const char* kind;
        const char* list;
        uint8_t* field;
    };
    // The rows hold addresses inside the current state, so the table is built anew on each call. A
    // new kind that stores its keyword number less 1 needs just a row here.
    const Row rows[] = {
        {"LIS", keywords::listTypes, &s->listScrolling},
        {"BOX", keywords::boxTypes, &s->boxOrientation},
        {"SCA", keywords::scaleTypes, &s->scaleOrientation},
        {"DRA", keywords::drawTypes, &s->drawScrolling},
        {"PBA", keywords::progressTypes, &s->progressOrientation},
        {"TAB", keywords::tableTypes, &s->tableScrolling},
        {"MAI", keywords::mainTypes, &s->mainScrolling},
        {"FIL", keywords::fileTypes, &s->fileDialogKind},
        {"SEP", keywords::separatorTypes, &s->separatorOrientation},
        {"POP", keywords::popupTypes, &s->popupKind},
        {"TEX", keywords::textTypes, &s->textEditable},
    };
    // kind selects the row and type is then looked up in that row's list alone. An unknown kind is
    // refused after the loop without type being examined.
    for (const Row& row : rows) {
        if (!isKind(kind, row.kind)) continue;
        int n = widgetKeyword(row.list, keyCount(row.list), type, "swgtyp");
        if (n == 0) return;
        // Two rows differ from the plain rule and are recognised by their field address. In the
        // "MAI" list the first two keywords set mainScrolling, while the third and fourth store 0
        // and 1 in noResize and leave mainScrolling alone.
        if (row.field == &s->scaleOrientation)
            s->scaleOrientation = n == 1 ? 1 : 0; // "VERT" is 1, "HORI" 0
        else if (row.field == &s->mainScrolling && n > 2)
            s->noResize = static_cast<uint8_t>(n - 3);
        else
            *row.field = static_cast<uint8_t>(n - 1);
        return;
    }
    refuseParameter(kind, "swgtyp");
}

void swgjus(const char* justification, const char* kind) {
    WidgetState* s = widgetContext("swgjus");
    if (s == nullptr) return;
    int j = widgetKeyword(keywords::justifications, 3, justification, "swgjus");
    if (j == 0) return;
    // Both keywords must be known before a field is written. The third justification with the
    // second kind, for example, stores 2 in buttonJustification.
    int k = widgetKeyword(keywords::justifiedKinds, 3, kind, "swgjus");
    if (k == 0) return;
    uint8_t* fields[] = {&s->labelJustification, &s->buttonJustification, &s->tableJustification};
    *fields[k - 1] = static_cast<uint8_t>(j - 1);
}

void swgopt(const char* value, const char* option) {
    WidgetState* s = widgetContext("swgopt");
    if (s == nullptr) return;
    struct Row {
        const char* option;
        const char* list;
        uint8_t* field;
    };
    // "DIAL" and "DWGF" are two names for one field, so the later call wins. "PBAR" has no field
    // because its keywords are spread over four switches.
    const Row rows[] = {
        {"POSI", keywords::positionValues, &s->centreOption},
        {"MASK", keywords::maskValues, &s->maskOption},
        {"DIAL", keywords::dialogValues, &s->dialogPosition},
        {"DWGF", keywords::dialogValues, &s->dialogPosition},
        {"CALL", keywords::callValues, &s->callOption},
        {"SCRO", keywords::scrollValues, &s->scaleTracking},
        {"CLOS", keywords::closeValues, &s->closeOption},
        {"EDIT", keywords::switchValues, &s->tableEditable},
        {"FRAM", keywords::switchValues, &s->frameOption},
        {"HEAD", keywords::headerValues, &s->tableHeaders},
        {"BORD", keywords::borderValues, &s->tableBorders},
        {"PBAR", keywords::progressValues, nullptr},
        {"VERI", keywords::verifyValues, &s->verifyKind},
        {"SEPA", keywords::separatorValues, &s->separatorStyle},
        {"SLID", keywords::sliderValues, &s->sliderValueOption},
        {"CODI", keywords::encodingValues, &s->encoding},
    };
    // option selects the row and value the code within it; an unknown value returns without
    // changing anything.
    for (const Row& row : rows) {
        if (!isOption(option, row.option)) continue;
        int n = widgetKeyword(row.list, keyCount(row.list), value, "swgopt");
        if (n == 0) return;
        // For "PBAR", keyword 6 gives (6 - 1) / 2 = 2 and (6 - 1) % 2 = 1, which turns
        // progressFrame on.
        if (row.field != nullptr) {
            *row.field = static_cast<uint8_t>(n - 1);
        } else {
            // Four switches, each a pair of keys: off first, on second.
            uint8_t* switches[] = {&s->progressSmooth, &s->progressBackground, &s->progressFrame,
                                   &s->progressLabel};
            *switches[(n - 1) / 2] = static_cast<uint8_t>((n - 1) % 2);
        }
        return;
    }
    refuseParameter(option, "swgopt");
}

void swgiop(int value, const char* keyword) {
    WidgetState* s = widgetContext("swgiop");
    if (s == nullptr) return;
    int n = widgetKeyword(keywords::integerOptions, 5, keyword, "swgiop");
    // The lower limit of 1 applies to the list elements and table rows. An unknown keyword gives
    // 0, which matches none of the tests below.
    if ((n == 1 || n == 2) && value < 1) {
        widgetError("Non positive parameter ", "swgiop");
        return;
    }
    if (n == 1) s->visibleListElements = value;
    if (n == 2) s->visibleTableRows = value;
    if (n == 3) s->dropDownCount = value;
}

void swgmix(const char* text, const char* keyword) {
    WidgetState* s = widgetContext("swgmix");
    if (s == nullptr) return;
    if (widgetKeyword(keywords::mixOptions, 1, keyword, "swgmix") == 0) return;
    // Only the first byte counts, and a null or empty text stores 0. The cast to unsigned char
    // keeps bytes above 127 from turning negative, which matters when swghlp and showBox compare
    // the separator with wide characters.
    s->listSeparator = text != nullptr ? static_cast<unsigned char>(text[0]) : 0;
}

} // extern "C"
