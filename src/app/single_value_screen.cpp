#include "app/single_value_screen.h"

#include "app/colour_codes.h"
#include "app/main_window.h"
#include "app/reference_model.h"
#include "app/shared_block.h"
#include "app/single_value_texts.h"
#include "app/widget_calls.h"

#include <initializer_list>
#include <string>

namespace enf {

namespace {

// The input column moves this far right while the adjusted column is hidden.
constexpr int hiddenColumnShift = 130;
constexpr int arrowPieces = 7;

void setStatus(std::initializer_list<int> ids, kalvot::ConstFixedText status) {
    for (int id : ids) widgets::status(id, status);
}

// Marker at the threshold and, for a "Borderline" observation, the amber arrow at it; then
// only the blocks and labels of the observation's class stay visible.
void addClassification(Cbalvetri& b, int main, int L) {
    background(3);
    widgets::place(L + 120 + b.p1, 199, 3, 8);
    b.id7 = widgets::label(main, " ");
    background(21);
    Classification c = classifyObservation(b.o_enf, b.rl, b.rh);
    if (c == Classification::Borderline) {
        // A downward triangle above the bar, a one-pixel stem across it, an upward one below.
        struct Piece {
            int dx, y, width, height;
        };
        static constexpr Piece arrow[arrowPieces] = {
            {-3, 193, 7, 2}, {-2, 195, 5, 2}, {-1, 197, 3, 2}, {0, 199, 1, 8},
            {-1, 207, 3, 2}, {-2, 209, 5, 2}, {-3, 211, 7, 2}};
        int x = L + 121 + b.p_ob;
        for (int k = 1; k <= arrowPieces; ++k) {
            const Piece& p = arrow[k - 1];
            widgets::place(x + p.dx, p.y, p.width, p.height);
            b.idx[k] = widgets::label(main, " ");
        }
        setStatus({b.id1, b.id3, b.id4, b.id6}, "INVISIBLE");
        setStatus({b.id2, b.id5, b.id7}, "ACTIVE");
    }
    if (c == Classification::Abnormal) {
        setStatus({b.id1, b.id4}, "ACTIVE");
        setStatus({b.id2, b.id3, b.id5, b.id6, b.id7}, "INVISIBLE");
    }
    if (c == Classification::Normal) {
        setStatus({b.id3, b.id6}, "ACTIVE");
        setStatus({b.id1, b.id2, b.id4, b.id5, b.id7}, "INVISIBLE");
    }
}

// The main widget and the options its widgets share, with the title of the input column.
int openScreen(Cbalvetri& b) {
    background(99);
    widgets::title("Pointwise adjusting");
    background(1);
    widgets::place(280, 200, b.nwmax, 430);
    int main = widgets::mainWidget("FORM");
    background(2);
    widgets::spacing(4.0f, 0.1f);
    widgets::type("HORI", "BOX");
    widgets::font("Arial Bold", 20);
    widgets::help(b.hlp.trimmed());
    widgets::option("CHANGE", "CALLBACK");
    widgets::font("Arial Bold", 23);
    widgets::justify("CENTER", "LABEL");
    widgets::colour(0.0f, 0.0f, 1.0f, "FORE");

    widgets::place(20, 6, 200, 28);
    widgets::label(main, "Input data");
    return main;
}

// The two switches of the adjusted column share one place; only one is ever visible.
void addColumnSwitch(Cbalvetri& b, int main, bool shown) {
    textColour(8);
    background(26);
    widgets::justify("CENTER", "BUTTON");
    widgets::place(400, 6, 200, 31);
    b.id_show = widgets::pushButton(main, "Show Adjusted data");
    widgets::place(400, 6, 200, 31);
    b.id_noshow = widgets::pushButton(main, "Hide Adjusted data");
    int active = shown ? b.id_noshow : b.id_show;
    widgets::status(active, "ACTIVE");
    widgets::status(shown ? b.id_show : b.id_noshow, "INVISIBLE");
    widgets::callback(active, ENF_sub_SHOW);
}

// The observation: ENF, age and sex, each clearing the results when changed.
void addInputColumn(Cbalvetri& b, int main, int L) {
    widgets::font("Arial Bold", 20);
    textColour(5);
    background(4);
    widgets::justify("RIGHT", "LABEL");
    widgets::place(L + 20, 59, 250, 22);
    widgets::label(main, "Observed ENF (counts/mm) ->");
    widgets::place(L + 20, 83, 250, 22);
    widgets::label(main, "Age ->");
    widgets::place(L + 20, 107, 220, 22);
    widgets::label(main, "Sex ->");

    textColour(1);
    background(2);
    widgets::place(L + 272, 59, 70, 22);
    b.id_co_enf = widgets::textField(main, b.co_enf);
    widgets::callback(b.id_co_enf, ENF_sub_CLEAR);
    widgets::place(L + 272, 83, 70, 22);
    b.id_cage = widgets::textField(main, b.cage);
    widgets::callback(b.id_cage, ENF_sub_CLEAR);
    widgets::place(L + 242, 107, 100, 22);
    b.idbox[1] = widgets::radioBox(main, " M| F", b.isex);
    widgets::callback(b.idbox[1], ENF_sub_CLEAR);
}

// The adjusted ENF and the reference it is adjusted to.
void addAdjustedColumn(Cbalvetri& b, int main) {
    textColour(4);
    widgets::place(400, 59, 300, 22);
    b.id_lab6 = widgets::label(main, "Adjusted ENF (counts/mm) ->");
    textColour(1);
    widgets::place(701, 59, 70, 22);
    b.id_ca_enf = widgets::textField(main, b.ca_enf);

    background(11);
    widgets::justify("LEFT", "LABEL");
    widgets::place(400, 83, 370, 23);
    b.id_lab1 = widgets::label(main, "Adjusting age: " + std::string(b.lab_ref_age.view()));
    widgets::place(400, 106, 370, 23);
    b.id_lab2 =
        widgets::label(main, "Adjusting sex prevalence: " + std::string(b.lab_ref_sex.view()));
}

// The normal thresholds of both columns; the adjusted column's labels show only with it.
void addThresholds(Cbalvetri& b, int main, int L, bool shown) {
    background(10);
    widgets::justify("CENTER", "LABEL");
    widgets::place(L + 20, 139, 322, 22);
    widgets::label(main, "Normal treshold for observed age/sex");
    widgets::place(400, 139, 370, 22);
    b.id_lab7 = widgets::label(main, "Normal treshold for adjusted age/sex");
    widgets::place(L + 20, 161, 322, 22);
    b.id_lab3 = widgets::label(main, thresholdLabel(b.nor_ob, b.nor_obci));
    widgets::place(400, 161, 370, 22);
    b.id_lab4 = widgets::label(main, thresholdLabel(b.nor_ad, b.nor_adci));
    if (shown)
        setStatus({b.id_lab6, b.id_lab7, b.id_lab1, b.id_lab2, b.id_lab3, b.id_lab4, b.id_ca_enf},
                  "ACTIVE");
    else
        setStatus({b.id_lab6, b.id_lab7, b.id_lab1, b.id_lab2, b.id_lab4, b.id_ca_enf},
                  "INVISIBLE");
}

// The classification bar: red, light steel blue and teal blocks with their labels, and the
// observation's place on it once computed.
void addClassificationBar(Cbalvetri& b, int main, int L) {
    background(7);
    widgets::place(L + 20, 199, 100, 8);
    b.id1 = widgets::label(main, " ");
    background(20);
    widgets::place(L + 121, 199, 122, 8);
    b.id2 = widgets::label(main, " ");
    background(25);
    widgets::place(L + 243, 199, 100, 8);
    b.id3 = widgets::label(main, " ");
    background(1);
    textColour(2);
    widgets::place(L + 20, 215, 100, 20);
    b.id4 = widgets::label(main, "ABNORMAL ");
    textColour(9);
    widgets::place(L + 121, 215, 122, 20);
    b.id5 = widgets::label(main, "Borderline ");
    textColour(3);
    widgets::place(L + 243, 215, 100, 20);
    b.id6 = widgets::label(main, "NORMAL ");
    if (b.computed == 1) addClassification(b, main, L);
}

// "COMPUTE", the rule under it, and "ESC ->" with the OK button.
void addButtons(Cbalvetri& b, int main, int L, bool shown) {
    textColour(1);
    background(2);
    widgets::justify("CENTER", "BUTTON");
    if (shown)
        widgets::place(200, 258, 400, 40);
    else
        widgets::place(L + 20, 238, 320, 40);
    b.idbut[4] = widgets::pushButton(main, "COMPUTE");
    widgets::callback(b.idbut[4], ENF_sub_COMPUTE);

    background(3);
    widgets::place(1, shown ? 306 : 286, 800, 3);
    widgets::label(main, " ");
    background(2);
    widgets::place(shown ? 650 : 450, shown ? 324 : 304, 80, 38);
    widgets::label(main, " ");
    widgets::justify(shown ? "CENTER" : "RIGHT", "LABEL");
    widgets::place(shown ? 650 : 450, shown ? 334 : 314, 80, 26);
    widgets::label(main, "ESC -> ");
    widgets::place(shown ? 730 : 532, shown ? 324 : 304, 40, 40);
    b.id_ok_sub1 = widgets::okButton(main);
    // The screen's OK only closes it, as the label beside it says: Escape presses it.
    widgets::escapePresses(b.id_ok_sub1);
    background(99);
}

void buildScreen(Cbalvetri& b) {
    const bool shown = b.adju_off == 0;
    const int L = shown ? 0 : hiddenColumnShift;
    b.nwmax = shown ? 800 : 620;
    const int main = openScreen(b);
    addColumnSwitch(b, main, shown);
    addInputColumn(b, main, L);
    addAdjustedColumn(b, main);
    addThresholds(b, main, L, shown);
    addClassificationBar(b, main, L);
    addButtons(b, main, L, shown);
}

} // namespace

void ENF_sub1(int* /*id*/) {
    Cbalvetri& b = cbalvetri;
    setMainWindowButtons("INACTIVE");
    b.co_enf.assign("");
    b.ca_enf.assign("");
    b.cage.assign("");
    b.isex = 0;
    b.nor_ob.assign("");
    b.nor_ad.assign("");
    b.nor_obci.assign("");
    b.nor_adci.assign("");
    b.computed = 0;
    b.adju_off = 1;
    b.from_show = 0;
    b.from_compute = 0;
    for (;;) {
        buildScreen(b);
        widgets::run();
        if (b.from_show == 1) {
            b.from_show = 0;
        } else if (b.from_compute == 1) {
            b.from_compute = 0;
        } else {
            break;
        }
    }
    setMainWindowButtons("ACTIVE");
}

void ENF_sub_CLEAR(int* /*id*/) {
    Cbalvetri& b = cbalvetri;
    b.ca_enf.assign("");
    widgets::setText(b.id_ca_enf, b.ca_enf);
    setReferenceLabels(b);
    b.nor_ob.assign("");
    b.nor_ad.assign("");
    b.nor_obci.assign("");
    b.nor_adci.assign("");
    widgets::setText(b.id_lab3, thresholdLabel(b.nor_ob, b.nor_obci));
    widgets::setText(b.id_lab4, thresholdLabel(b.nor_ad, b.nor_adci));
    if (b.computed == 1) {
        setStatus({b.id1, b.id2, b.id3, b.id4, b.id5, b.id6}, "ACTIVE");
        widgets::status(b.id7, "INVISIBLE");
        // The arrow exists only for a "Borderline" observation.
        if (classifyObservation(b.o_enf, b.rl, b.rh) == Classification::Borderline)
            for (int k = 1; k <= arrowPieces; ++k) widgets::status(b.idx[k], "INVISIBLE");
        b.computed = 0;
    }
}

void ENF_sub_SHOW(int* /*id*/) {
    Cbalvetri& b = cbalvetri;
    b.adju_off = b.adju_off == 0 ? 1 : 0;
    b.from_show = 1;
    widgets::closeAsOk();
}

} // namespace enf
