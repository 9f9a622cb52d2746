/*
 * Prepares the shared block cbalvetri, builds the main form and hands control to the toolkit's
 * event loop. mai stores the help text, the model constants and the starting values first, because
 * the form takes its help from the block and the callbacks work on the same block. buildMainWindow
 * leaves the ids of the screen buttons and the Quit button there, and setMainWindowButtons uses
 * those ids to switch the buttons off and on. It can therefore be called only once the form has
 * been built.
 */
#include "app/main_window.h"

#include "app/batch_screen.h"
#include "app/colour_codes.h"
#include "app/reference_model.h"
#include "app/settings_screen.h"
#include "app/shared_block.h"
#include "app/single_value_screen.h"
#include "app/widget_calls.h"
#include "platform/sequential_files.h"

#include <string>
#include <string_view>

namespace enf {

namespace {

// clang-format off
constexpr std::string_view helpLines[] = {
    "              Normal reference tresholds and age/sex adjusted Epidermal Nerve Fiber (ENF) counts",
    "                                                                                     --*--",
    "       Normal limits definition and adjusting are based on the fit of the 5\xB0"" percentile of the ENFs (count/mm) assessed",
    "       by indirect immunofluorescence technique from the skin biopsies of the distal leg (10 cm above lateral malleolus)",
    "       of subjects considered free of neurological disorders and without factors regarded as possible risk of them.",
    "       Adjusting is carried out by replacing the observed age and sex amount of the ENFs counts with that of the",
    "       reference values. Computations are valid for adult subjects (18 years or older). For more details refer to",
    "",
    " Option:   Single data diagnostics",
    "       Given a single observed ENF value with subject's age and sex, the normal reference tresholds and their 95% CI",
    "       bounds are computed. Categorical classification (normal/abnormal/borderline) is suggested.",
    "       ENF adjusted to reference age and sex is computed upon selection of the relative box.",
    "       By default the adjusting age is set to 18 years and the adjusting sex is set to 'Female'.",
    "       These adjusting levels guaratee that even in the borderline case of '0' ENF counts in a young male, the adjusted",
    "       measure does not assume negative values that would pose interpretation questioning.",
    "       However, since any adjusting level is formally (and matematically) correct, it is possible to change the default",
    "       values by checking the 'Settings' option.",
    "",
    " Option:   Data from file",
    "       This option let to adjust multiple ENF recorded as multiple lines in the input file.",
    "       Input file must be of '.csv' format  (semicolon delimited) and first line must represent columns header",
    "       (e.g. file created by Excel as CSV file type. See specific help of this option for more details ).",
    "       Note: semicolon separator is required since the colon is reserved as alternative to the point for decimal",
    "       separator in real numbers.",
    "       Once the file input has been selected the columns with ENF,age and sex data must be choosen.",
    "          - Input file must have at least 3 data columns with ENF, age and sex values.",
    "          - sex column must be numeric with coding 0 for 'Male' and 1 for 'Female' or 'M'/'F' code.",
    "          - Missed (empty) data in any of the 3 required columns will generate empty fields.",
    "       The output file ( .csv type with semicolon as separator) is located in the same directory of the input",
    "       but with the '_ADJUSTED' term embedded in the name.",
    "       The output file replicates the input one with 7 new named columns added;",
    "           1st, the adjusted ENF (adjusted by the default age and sex or those defined by the setting option)",
    "           2nd, the normal reference treshold for the observed ENF",
    "           3rd and 4th, its low and high 95% bounds",
    "           5th, the normal reference treshold for the adjusted ENF values",
    "           6th and 7th, the relative low and high 95% bounds.",
    "       Note that the normal reference treshold of the observed ENF changes according to the INPUT age and sex, while",
    "       the normal reference treshold of the adjusted ENF changes according to the ADJUSTING age and sex.",
    "       The name of the created output file along with the adjusting age/sex are reported in the 'Output Window'.",
    "       Warning:  Output files are replaced by new ones without asking!!.",
    "",
    " Option:   Settings",
    "       This option let to change the age and sex adjusting levels.",
    "       As shown, adjusting sex may be specified as a prevalence of Female sex other than 'Male' or 'Female'.",
    "",
    "For questions about this software, see the README of its source distribution.",
};
// clang-format on

void storeStartingValues(Cbalvetri& b) {
    b.co_enf.assign("");
    b.ca_enf.assign("");
    b.cage.assign("");
    b.isex = 0;
    // The reference sex is held in three forms that must agree: the choice in the settings
    // screen's sex box, counted from 1, the female fraction ref_sex and the label. Choice 2 goes
    // with 1.0 and "100% Female", the same set that storeReference writes for it.
    b.isex_ref = 2;
    // The age as text, which the settings screen shows and reads back; ref_age below is the same
    // age as a number. 18 is the lowest age storeReference accepts, so pressing OK there without
    // editing passes the age test.
    b.cref_age.assign("18");
    b.ref_age = 18.0f;
    b.ref_sex = 1.0f;
    // Starts at the first character, whereas the settings screen later writes the age
    // right-justified in four, so 18 then has two blanks before it.
    b.lab_ref_age.assign("18");
    b.lab_ref_sex.assign("100% Female");
    b.nor_ob.assign("");
    b.nor_ad.assign("");
    b.nor_obci.assign("");
    b.nor_adci.assign("");
    b.cprev.assign("");
    b.col_enf = 1;
    b.col_age = 2;
    b.col_sex = 3;
    b.file_ok = 0;
    b.computed = 0;
}

// One of the three buttons that open a screen, at its row of the form.
int screenButton(int parent, std::string_view text, int y, widgets::Callback opens) {
    // Font, place and alignment take no widget id: they must be set before the button is created.
    widgets::font("Arial Bold", 20);
    widgets::place(150, y, 200, 40);
    widgets::justify("CENTER", "BUTTON");
    int id = widgets::pushButton(parent, text);
    widgets::callback(id, opens);
    return id;
}

// Lays out the form from top to bottom and stores the ids needed later. The order of calls
// matters, since font, place, alignment and colour are settings made ahead of the widget they are
// meant for.
void buildMainWindow(Cbalvetri& b) {
    background(99);
    widgets::title("Age and Sex adjusted Epidermal Nerve Fiber Calculator ");
    background(1);
    widgets::place(250, 200, 500, 340);
    int main = widgets::mainWidget("FORM");
    background(2);
    widgets::font("Arial Bold", 20);
    // Needs fillHelpText to have run; trimmed leaves out the blanks that pad the fixed-length
    // text.
    widgets::help(b.hlp.trimmed());

    widgets::font("Arial Bold", 23);
    widgets::justify("CENTER", "LABEL");
    widgets::colour(0.0f, 0.0f, 1.0f, "FORE");
    widgets::place(25, 6, 450, 24);
    widgets::label(main, "Age and Sex adjusted ENF cut off calculator");
    widgets::font("Arial Bold", 18);
    widgets::place(25, 30, 450, 24);
    widgets::label(main, "(Site: distal leg 10 cm above lateral malleolus)");

    // The ids go into elements 1 to 3, the range setMainWindowButtons loops over. The rows are 52
    // apart and a button is 40 high, which leaves gaps of 12.
    b.idbut[1] = screenButton(main, "Single data diagnostics", 66, ENF_sub1);
    b.idbut[2] = screenButton(main, "Multiple data from file", 118, ENF_sub2);
    b.idbut[3] = screenButton(main, "Settings", 170, ENF_sub3);

    // A black rule across the window, wider than the window, which clips it.
    background(3);
    // Starts 6 below the last button, which ends at 170 + 40 = 210.
    widgets::place(1, 216, 600, 3);
    widgets::label(main, " ");
    background(2);
    widgets::place(10, 234, 90, 40);
    b.id_quit = widgets::quitButton(main);
    background(99);
}

// The help text of the main window and the single-value and settings screens, its lines each
// ended by the toolkit's line separator.
void fillHelpText(kalvot::FixedText hlp) {
    // The separator follows every line, the last included, so an empty entry of helpLines shows as
    // a blank line. A '|' inside an entry would split it in two.
    std::string text;
    for (std::string_view line : helpLines) {
        text += line;
        text += '|';
    }
    hlp.assign(text);
}

} // namespace

// The status goes unchanged to all four buttons. ENF_sub3 brackets its whole loop with "INACTIVE"
// and "ACTIVE", so a refused entry that rebuilds the screen does not free the main window in
// between.
void setMainWindowButtons(kalvot::ConstFixedText status) {
    widgets::status(cbalvetri.id_quit, status);
    for (int k = 1; k <= 3; ++k) widgets::status(cbalvetri.idbut[k], status);
}

// Runs the program from start to finish.
void mai() {
    Cbalvetri& b = cbalvetri;
    fillHelpText(b.hlp);
    storeModelConstants(b, referenceModelConstants);
    storeStartingValues(b);
    buildMainWindow(b);
    // The callbacks run inside this call. A screen such as the settings one calls run again for
    // its own window, and that inner call returns to the callback, not here.
    widgets::run();
    // storeStartingValues does not touch these flags. In the settings screen, flag1 and flag2 set
    // to 1 bring up the red error lines.
    b.flag1 = 0;
    b.flag2 = 0;
    b.flag3 = 0;
    rtl::closeAllUnits();
}

} // namespace enf
