#include "app/column_window.h"

#include "app/batch_adjusting.h"
#include "app/batch_screen.h"
#include "app/colour_codes.h"
#include "app/input_file_scan.h"
#include "app/message_boxes.h"
#include "app/shared_block.h"
#include "app/widget_calls.h"

#include "platform/utf8.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace enf {

namespace {

constexpr int mostPanels = (mostColumns + rowsPerPanel - 1) / rowsPerPanel;
constexpr int rowStep = 16;
// How far the window's contents move down below the missed-selection line.
constexpr int missedLineShift = 22;
// In each panel's container: the y of its header labels and of row 1 (both lower by the
// missed-selection line's shift); the separator lies 31 below the lowest row, counted from the
// containers' y of 5.
constexpr int containerTop = 5;
constexpr int headerRow = 26;
constexpr int firstRow = 51;
constexpr int separatorBelowRow = 31;
// The fourth panel, for columns 91 to 100, goes under the first, in the window of three
// panels: four side by side would be 1,420 wide, more than a screen of 1,280. Its header
// labels stand where the separator below row 30 of the panels above would stand.
constexpr int fourthPanelTop =
    firstRow + rowStep * (rowsPerPanel - 1) + separatorBelowRow - headerRow;

// Where the parts of the window go for a number of panels.
struct PanelLayout {
    int windowWidth;
    std::array<int, mostPanels> containerX;
    std::array<int, mostPanels> containerY;
    int containerWidth;
    int missedWidth;
    int titleX;
    int separatorWidth;
    int okX;
};

constexpr std::array<PanelLayout, mostPanels> panelLayouts{{
    {400, {10}, {5}, 510, 360, 10, 500, 30},
    {720, {10, 350}, {5, 5}, 345, 700, 140, 700, 160},
    {1070, {10, 350, 700}, {5, 5, 5}, 345, 1050, 300, 1050, 310},
    {1070, {10, 350, 700, 10}, {5, 5, 5, fourthPanelTop}, 345, 1050, 300, 1050, 310},
}};

void foreground(float red, float green, float blue) {
    widgets::colour(red, green, blue, "FORE");
}

int panelCount(int ng) {
    return std::clamp((ng + rowsPerPanel - 1) / rowsPerPanel, 1, mostPanels);
}

// One role's buttons: only the ticked one while the role is taken (row k), else all of them
// but those of the rows holding the other roles.
void showRole(const Cbalvetri& b, int k, int& roleSet, const Elements<int, 100>& ids, int other1,
              int other2) {
    roleSet = k != 0 ? 1 : 0;
    for (int i = 1; i <= b.ng; ++i)
        widgets::status(ids[i], k == 0 || i == k ? "ACTIVE" : "INVISIBLE");
    if (k != 0) return;
    for (int other : {other1, other2})
        if (other != 0) widgets::status(ids[other], "INVISIBLE");
}

// The last row whose state in ticks is 1, 0 when none is.
int lastTicked(const Cbalvetri& b, const Elements<int, 100>& ticks) {
    int k = 0;
    for (int i = 1; i <= b.ng; ++i)
        if (ticks[i] == 1) k = i;
    return k;
}

void applyVisibility(Cbalvetri& b) {
    const int k1 = lastTicked(b, b.enf_c);
    const int k2 = lastTicked(b, b.age_c);
    const int k3 = lastTicked(b, b.sex_c);
    showRole(b, k1, b.enf_set, b.idenf_c, k2, k3);
    showRole(b, k2, b.age_set, b.idage_c, k1, k3);
    showRole(b, k3, b.sex_set, b.idsex_c, k1, k2);
}

void readTicks(Cbalvetri& b) {
    for (int i = 1; i <= b.ng; ++i) {
        b.enf_c[i] = widgets::checkState(b.idenf_c[i]);
        b.age_c[i] = widgets::checkState(b.idage_c[i]);
        b.sex_c[i] = widgets::checkState(b.idsex_c[i]);
    }
}

// Whether bytes begin a UTF-8 character that was cut short: some continuation completes it.
bool startsCutCharacter(std::string_view bytes) {
    for (const char filler : {'\x80', '\xA0'}) {
        std::string completed(bytes);
        completed.append(3, filler);
        if (win::detail::utf8CharacterLength(completed) > bytes.size()) return true;
    }
    return false;
}

// The length of text as UTF-8, none when its bytes are not UTF-8 (well-formed sequences only:
// no overlong forms, no surrogates, nothing beyond U+10FFFF). In a text that the field cut
// (cut), a character cut short at its end ends the text before it; in any other text such
// bytes are no UTF-8.
std::optional<size_t> utf8Length(std::string_view text, bool cut) {
    size_t i = 0;
    while (i < text.size()) {
        const size_t length = win::detail::utf8CharacterLength(text.substr(i));
        if (length == 0)
            return cut && startsCutCharacter(text.substr(i)) ? std::optional(i) : std::nullopt;
        i += length;
    }
    return i;
}

// A column name as the file holds it: in UTF-8 when its bytes are UTF-8, as spreadsheet
// programs and editors save them today, else in the 8-bit code page; its '&' shown as written,
// none marking a mnemonic. cut: the name's 20 characters end inside a UTF-8 character of the
// header's field (col_cut).
void columnName(int parent, const FixedField<20>& name, bool cut) {
    const std::string_view text = name.trimmed();
    const std::optional<size_t> length = utf8Length(text, cut);
    if (!length || std::all_of(text.begin(), text.end(),
                               [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        widgets::label(parent, widgets::asWritten(text));
        return;
    }
    widgets::option("UTF8", "CODI");
    widgets::label(parent, widgets::asWritten(text.substr(0, *length)));
    widgets::option("ANSI", "CODI");
}

int roleButton(int parent, int x, int y, int width, int state) {
    widgets::place(x, y, width, 15);
    int id = widgets::checkBox(parent, "", state);
    widgets::callback(id, ENF_sub_22_1);
    return id;
}

// The y of the separator in the main widget: 31 below the lowest row of all panels (counted
// from the containers' y of 5), or 16 without a row. firstRowY: row 1's y in its container.
int separatorTop(const PanelLayout& layout, int ng, int firstRowY) {
    int separatorY = 16;
    for (int k = 0; k < mostPanels && k * rowsPerPanel < ng; ++k) {
        const int rows = std::min(ng - k * rowsPerPanel, rowsPerPanel);
        separatorY = std::max(separatorY, layout.containerY[static_cast<size_t>(k)] - containerTop +
                                              firstRowY + rowStep * (rows - 1) + separatorBelowRow);
    }
    return separatorY;
}

void buildWindow(Cbalvetri& b) {
    const PanelLayout& layout = panelLayouts[static_cast<size_t>(panelCount(b.ng) - 1)];
    const int panels = panelCount(b.ng);
    const bool missed = b.flag1 == 1;
    const int D = missed ? missedLineShift : 0;
    const int shownRows = std::min(b.ng, rowsPerPanel);
    const int firstRowY = firstRow + D;
    const int separatorY = separatorTop(layout, b.ng, firstRowY);
    // A panel under the others makes the window taller by as much as it moves the separator
    // down from below the panels' row 30.
    const int sideBySideSeparatorY =
        shownRows > 0 ? firstRowY + rowStep * (shownRows - 1) + separatorBelowRow : 16;
    const int H =
        rowStep * shownRows + 210 + (missed ? 20 : 0) + (separatorY - sideBySideSeparatorY);

    widgets::title(" Select NFS, Age and sex columns");
    widgets::colour(150.0f / 256.0f, 150.0f / 256.0f, 150.0f / 256.0f, "BACK");
    widgets::place(20, 5, layout.windowWidth, H);
    int main = widgets::mainWidget("FORM");
    widgets::colour(250.0f / 256.0f, 250.0f / 256.0f, 250.0f / 256.0f, "BACK");
    std::array<int, mostPanels> containers{};
    for (int k = 0; k < panels; ++k) {
        widgets::place(layout.containerX[static_cast<size_t>(k)],
                       layout.containerY[static_cast<size_t>(k)], layout.containerWidth, H - 25);
        containers[static_cast<size_t>(k)] = widgets::container(main, "FORM");
    }

    widgets::font("Arial Bold", 20);
    if (missed) {
        win::MessageBeep(errorBeep);
        b.flag1 = 0;
        widgets::justify("CENTER", "LABEL");
        foreground(1.0f, 0.0f, 0.0f);
        // Two pixels off the window's edge, as every control with a text.
        widgets::place(2, 4, layout.missedWidth, 20);
        widgets::label(main, "  Missed selection!!  ");
        foreground(0.0f, 0.0f, 0.0f);
    }
    widgets::type("HORI", "BOX");
    widgets::font("Arial Bold", 22);
    widgets::justify("CENTER", "LABEL");
    foreground(0.0f, 0.0f, 1.0f);
    widgets::place(layout.titleX, 4 + D, 370, 20);
    widgets::label(main, "Select ENF, Age and sex columns");

    widgets::font("Arial Bold", 19);
    for (int k = 0; k < panels; ++k) {
        int x = 190;
        for (const char* role : {"ENF", "Age", "Sex"}) {
            widgets::place(x, headerRow + D, 45, 24);
            widgets::label(containers[static_cast<size_t>(k)], role);
            x += 50;
        }
    }

    foreground(0.0f, 0.0f, 0.0f);
    widgets::font("Arial Bold", 15);
    for (int i = 1; i <= b.ng; ++i) {
        const int parent = containers[static_cast<size_t>((i - 1) / rowsPerPanel)];
        const int y = firstRowY + rowStep * ((i - 1) % rowsPerPanel);
        widgets::justify("RIGHT", "LABEL");
        foreground(0.0f, 0.0f, 1.0f);
        widgets::place(10, y, 25, 15);
        widgets::label(parent, std::to_string(i) + "-");
        widgets::justify("LEFT", "LABEL");
        foreground(0.0f, 0.0f, 0.0f);
        widgets::place(37, y, 150, 15);
        columnName(parent, b.col_label[i], b.col_cut[i] != 0);
        widgets::justify("LEFT", "BUTTON");
        b.idenf_c[i] = roleButton(parent, 200, y, 30, b.enf_c[i]);
        b.idage_c[i] = roleButton(parent, 250, y, 24, b.age_c[i]);
        b.idsex_c[i] = roleButton(parent, 300, y, 24, b.sex_c[i]);
    }
    applyVisibility(b);

    background(3);
    widgets::place(1, separatorY, layout.separatorWidth, 3);
    widgets::label(main, " ");
    background(2);
    widgets::font("Arial Bold", 22);
    widgets::place(layout.okX, separatorY + 21, 300, 40);
    b.id_ok[1] = widgets::okButton(main);
    background(99);
}

// The ticks after the window's loop; the last ticked row of a role gives its column.
void storeChoice(Cbalvetri& b) {
    readTicks(b);
    for (int i = 1; i <= b.ng; ++i) {
        if (b.enf_c[i] == 1) b.col_enf = i;
        if (b.age_c[i] == 1) b.col_age = i;
        if (b.sex_c[i] == 1) b.col_sex = i;
    }
}

} // namespace

void ENF_sub_22(int* id) {
    Cbalvetri& b = cbalvetri;
    b.igreen = 0;
    widgets::status(b.id_green, "INVISIBLE");
    setFileChoiceButtons("INACTIVE");
    if (b.file_ok == 0) {
        errorMessage(" Select file first!!");
        return;
    }
    b.enf_set = 0;
    b.age_set = 0;
    b.sex_set = 0;
    for (int i = 1; i <= b.ng; ++i) {
        b.enf_c[i] = 0;
        b.age_c[i] = 0;
        b.sex_c[i] = 0;
    }
    b.flag1 = 0;
    b.flag2 = 0;
    b.flag3 = 0;
    for (;;) {
        buildWindow(b);
        widgets::run();
        storeChoice(b);
        if (b.enf_set != 0 && b.age_set != 0 && b.sex_set != 0) break;
        b.flag1 = 1;
    }
    b.col_set = 1;
    ENF_sub_COMPUTE_f(id);
    setFileChoiceButtons("ACTIVE");
}

void ENF_sub_22_1(int* /*id*/) {
    Cbalvetri& b = cbalvetri;
    readTicks(b);
    applyVisibility(b);
}

} // namespace enf
