/*
 * Lets the user pick a .csv file on a form and takes that choice up to the call of ENF_sub_22.
 * ENF_sub2 clears the file state, builds the form and runs it; the Select File button calls
 * ENF_sub_21, which wraps chooseFile. There the path is checked, the output name derived, the
 * input scanned and the decimal separator settled, in that order. The steps share the block
 * cbalvetri, which also holds the widget ids that buildScreen stores, so the form must be built
 * before a choice can update it. A refused choice shows a message and returns to the form.
 */
#include "app/batch_screen.h"

#include "app/batch_adjusting.h"
#include "app/colour_codes.h"
#include "app/column_window.h"
#include "app/input_file_scan.h"
#include "app/main_window.h"
#include "app/message_boxes.h"
#include "app/shared_block.h"
#include "app/widget_calls.h"
#include "platform/console_lines.h"
#include "platform/dialogs.h"
#include "platform/sequential_files.h"

#include <string>
#include <string_view>

namespace enf {

namespace {

// clang-format off
constexpr std::string_view helpLines[] = {
    "              Normal reference tresholds and age/sex adjust of the Epidermal Nerve Fiber (ENF) counts",
    "                                                ---*---",
    "",
    "       Input file must be of '.csv' format  (semicolon delimited) and first line must represent columns header",
    "       (e.g. file created by Excel as CSV file type ).",
    "",
    "       Note: semicolon is required as field separator since the colon has to be reserved as alternative to the dot",
    "       for 'decimal separator' in real numbers.",
    "",
    "       In the case that files saved by Excel (US-version) in .csv format do NOT have semicolon ';' as field",
    "       delimeter there are 2 possible choises:",
    "          1- Temporary change the delimiter setting in the Excel Options.",
    "             Move to File -> Options -> Advanced -> Editing Section",
    "             Uncheck the 'Use system separators' setting and put a comma in the 'Decimal Separator' field.",
    "             Save the file in the .CSV format and it will be saved in the semicolon delimited format.",
    "             (NOT suggested)",
    "          2- Control Panel -> Regional and Language Options",
    "             Within the Regional Options tab select the customize button.",
    "             Where it states 'list separator' you'll find it has a comma in it. This needs to be changed",
    "             to a semicolon (;).",
    "             If the 'Decimal Separator' field is set to comma then change to dot. Then select apply and then ok.",
    "             Be aware that, in this case, the 'Use system separators' (Excel Options) must be checked.",
    "             This solution will permanently let to create and read (even with double click) CSV files with Excel.",
    "",
    "       Note: The same 'Decimal Separator' (comma or dot) detected in the input file is used in the output file.",
    "       Thus, only one type of 'Decimal Separator' is allowed in the input file.",
    "",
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
    "",
    "",
    "For questions about this software, see the README of its source distribution.",
    "",
    "",
    "",
};
// clang-format on

constexpr std::string_view adjustedEnding = "_ADJUSTED.csv";
// Four characters with the point, the same length that chooseFile cuts from the path for its
// comparison.
constexpr std::string_view csvExtension = ".csv";
// The dialog's answer has room for a path longer than the block's field, so that such a
// path is seen and refused rather than cut.
constexpr int dialogAnswerLength = 1024;

// Joins the help lines into one string, with '|' as the line end. An empty entry adds only its '|'
// and so gives a blank line.
std::string helpText() {
    std::string text;
    for (std::string_view line : helpLines) {
        text += line;
        text += '|';
    }
    return text;
}

// Font, colour, justification and position are set by separate calls ahead of the widget they are
// meant for, so the order of the statements is part of the layout. ENF_sub2 must have reset the
// block first, because the two path labels and the mark take their first state from it.
void buildScreen(Cbalvetri& b) {
    background(99);
    widgets::title("Adjust Data from file");
    background(1);
    widgets::place(280, 200, 800, 360);
    int main = widgets::mainWidget("FORM");
    background(2);
    widgets::spacing(4.0f, 0.1f);
    widgets::type("HORI", "BOX");
    widgets::font("Arial Bold", 20);
    widgets::help(helpText());
    widgets::option("CHANGE", "CALLBACK");

    widgets::font("Arial Bold", 22);
    widgets::justify("CENTER", "LABEL");
    widgets::colour(0.0f, 0.0f, 1.0f, "FORE");
    widgets::place(20, 6, 760, 28);
    widgets::label(main, "Adjust data from file");

    widgets::justify("CENTER", "BUTTON");
    widgets::place(10, 49, 250, 40);
    // Slot 5 is the one that setFileChoiceButtons reads to switch this button off and on.
    b.idbut[5] = widgets::pushButton(main, "Select File");
    widgets::callback(b.idbut[5], ENF_sub_21);

    widgets::font("Arial Bold", 20);
    textColour(5);
    background(4);
    widgets::justify("RIGHT", "LABEL");
    widgets::place(20, 102, 100, 22);
    widgets::label(main, "File in ->");
    textColour(1);
    background(2);
    widgets::justify("LEFT", "LABEL");
    widgets::font("Arial Bold", 17);
    widgets::place(122, 102, 640, 22);
    // The id is kept because chooseFile later replaces the text of this same label. At the start
    // f_in is blank, since ENF_sub2 clears it just before.
    b.id_f_in = widgets::label(main, widgets::asWritten(b.f_in.trimmed()));

    textColour(5);
    background(4);
    widgets::justify("RIGHT", "LABEL");
    widgets::font("Arial Bold", 20);
    widgets::place(20, 134, 100, 22);
    widgets::label(main, "File out ->");
    textColour(1);
    background(2);
    widgets::justify("LEFT", "LABEL");
    widgets::font("Arial Bold", 17);
    widgets::place(122, 134, 640, 22);
    b.id_f_out = widgets::label(main, widgets::asWritten(b.f_out.trimmed()));

    widgets::font("Arial Bold", 20);
    background(8);
    widgets::place(10, 176, 15, 18);
    // The mark is a label without text, so only its background shows. The colour is therefore set
    // before the label is made and changed back after it. With igreen 0, as ENF_sub2 leaves it,
    // the mark starts hidden.
    b.id_green = widgets::label(main, "");
    background(2);
    widgets::status(b.id_green, b.igreen == 0 ? "INVISIBLE" : "ACTIVE");

    background(3);
    widgets::place(1, 198, 800, 3);
    widgets::label(main, " ");
    background(2);
    widgets::place(250, 216, 300, 40);
    b.id_ok_sub2 = widgets::okButton(main);
    background(99);
}

// The question window of a file that shows no decimal number: 1 the dot, 2 the comma.
int askSeparator() {
    // Each pass builds the whole window again, because the former one has already been run to its
    // end. The loop is left only with a selection, so the caller never receives 0.
    for (;;) {
        const std::string items = "dot (.)" + std::string(20, ' ') + "|comma (,)";
        background(1);
        widgets::place(250, 200, 500, 260);
        int main = widgets::mainWidget("FORM");
        background(2);
        widgets::justify("CENTER", "LABEL");
        widgets::font("Arial Bold", 20);
        textColour(4);
        const std::string_view lines[] = {"Input file does not show decimal numbers. ",
                                          "Select the comma or the dot to be used as  ",
                                          "'decimal separator' in the output file. "};
        // The three lines lie 20 units apart, at heights 2, 22 and 42.
        for (int k = 0; k < 3; ++k) {
            widgets::place(50, 2 + 20 * k, 400, 20);
            widgets::label(main, lines[k]);
        }
        textColour(1);
        widgets::type("VERT", "BOX");
        widgets::place(180, 80, 140, 20);
        // The order of the items fixes the returned number: dot first, comma second. The start
        // value 0 leaves neither selected, which is how a missing answer is told from a real one.
        int box = widgets::radioBox(main, items, 0);
        widgets::place(200, 150, 100, 40);
        widgets::okButton(main);
        background(99);
        widgets::run();
        int selected = widgets::selection(box);
        if (selected != 0) return selected;
        errorMessage(errorBlock("|  The 'decimal separator' was not selected.|  Do make a "
                                "selection or quit the program,"));
    }
}

// Position (from 0) of the '.' that begins the file name's extension: the last '.' of the
// name after the last '/', or npos.
size_t extensionStart(std::string_view path) {
    // In "C:/a.b/data" the name starts at 7 and the last '.' is at 4, in the folder, so the result
    // is npos. In "C:/a.b/data.csv" the last '.' is at 11 and is returned.
    size_t nameStart = path.find_last_of('/');
    nameStart = nameStart == std::string_view::npos ? 0 : nameStart + 1;
    size_t point = path.find_last_of('.');
    // npos is the largest size_t value and would pass the comparison with nameStart, so it has to
    // be tested by itself.
    return point != std::string_view::npos && point >= nameStart ? point : std::string_view::npos;
}

// The refusal of a file that the scan found unusable; nothing is written.
std::string scanRefusal(const Cbalvetri& b, const ScanOutcome& scan) {
    // Copied into a string so that it can be joined with the message parts; '|' begins a new line
    // in the message.
    const std::string name(b.f_in.trimmed());
    switch (scan.stop) {
    case ScanStop::OpenFailed:
        return " The input file cannot be opened: " + name + "|  (" + rtl::statusText(scan.status) +
               ")";
    case ScanStop::ReadFailed:
        return " The input file cannot be read: " + name + "|  (" + rtl::statusText(scan.status) +
               ")";
    case ScanStop::Empty:
        return " The input file is empty: " + name;
    case ScanStop::LineTooLong:
        // The 4096 in this text repeats longestLine and must be changed together with it.
        return " Line " + std::to_string(scan.line) +
               " of the input file has more than 4096 characters.|  Such a file cannot be "
               "adjusted.";
    case ScanStop::TooManyColumns:
        return " The input file has " + std::to_string(scan.columns) +
               " columns.|  At most 100 columns can be read.";
    case ScanStop::TooFewColumns:
        return " The input file has " + std::to_string(scan.columns) +
               " column(s).|  At least 3 columns are needed: the ENF, age and sex columns.";
    case ScanStop::Scanned:
        break;
    }
    // Reached for Scanned, which has no refusal; chooseFile calls this function for the other
    // outcomes only. The switch has no default, so a compiler can warn when a new ScanStop value
    // is left out.
    return {};
}

// The file dialog's answer into f_in; false (f_in blank) for a path longer than the field
// can hold, which the dialog reports as an answer too long for its buffer.
bool takeChosenPath(Cbalvetri& b) {
    kalvot::FixedField<dialogAnswerLength> chosen;
    widgets::chooseFile("Select file input", chosen, "*.csv");
    // Two cases count as too long: an answer that overflowed even the dialog's buffer, and one
    // that fitted there but exceeds f_in. The dialog's error code is read directly after the
    // dialog, before another one could replace it. An empty answer is not too long; it returns
    // true and chooseFile reports that no file was selected.
    const bool tooLong = win::CommDlgExtendedError() == win::FNERR_BUFFERTOOSMALL ||
                         static_cast<int>(chosen.trimmed().size()) > b.f_in.length();
    b.f_in.assign(tooLong ? std::string_view() : chosen.trimmed());
    return !tooLong;
}

// The early returns need no clean-up of the buttons, because ENF_sub_21 switches them on again
// whichever way this function ends.
void chooseFile(Cbalvetri& b, int* id) {
    // The former choice is withdrawn before the dialog opens, so a refusal of the new path leaves
    // file_ok at 0 and the mark hidden.
    b.file_ok = 0;
    b.igreen = 0;
    setFileChoiceButtons("INACTIVE");
    widgets::status(b.id_green, "INVISIBLE");
    widgets::setText(b.id_f_in, " ");
    widgets::setText(b.id_f_out, " ");

    if (!takeChosenPath(b)) {
        errorMessage(" The path of the chosen file is too long: at most 256 characters. ");
        return;
    }
    rtl::consoleLine({"file:", b.f_in.view()});
    widgets::setText(b.id_f_in, widgets::asWritten(b.f_in.trimmed()));

    const std::string_view path = b.f_in.trimmed();
    const size_t p = extensionStart(path);
    // The npos test must come first: substr with a start beyond the end throws. A path without an
    // extension, the empty one included, thus gives no_text 1.
    b.no_text = p == std::string_view::npos || path.substr(p, 4) != csvExtension ? 1 : 0;
    if (b.no_text == 1) {
        errorMessage(path.empty() ? " No file selected "
                                  : " File does not have the '.csv' extension ");
        // path is a view of f_in, so the message is chosen before the field is cleared.
        b.f_in.assign("");
        return;
    }
    // For "C:/d/x.csv" p is 6, and the result is "C:/d/x_ADJUSTED.csv" in the same folder.
    const std::string out = std::string(path.substr(0, p)) + std::string(adjustedEnding);
    // The new ending has 13 characters in place of the 4 of ".csv", so the output path is 9
    // longer. An input path of 247 characters just fits the 256; one of 248 is accepted as input
    // but refused here.
    if (static_cast<int>(out.size()) > b.f_out.length()) {
        errorMessage(" The output path would be longer than 256 characters:|  " + out);
        b.f_in.assign("");
        return;
    }
    b.col_set = 0;
    b.f_out.assign(out);
    widgets::setText(b.id_f_in, widgets::asWritten(b.f_in.trimmed()));
    widgets::setText(b.id_f_out, widgets::asWritten(b.f_out.trimmed()));
    b.file_ok = 1;
    // 2 means that the separator is not yet known. It is set before the scan, and a 2 still
    // standing afterwards means that no decimal number was seen. The count of changes is also
    // reset, so that nothing carries over from the file chosen before.
    b.comma_def = 2;
    b.comma_in_change = 0;

    const ScanOutcome scan = scanInputFile(b);
    // The name stays in f_in here, because scanRefusal puts it into some of its messages.
    if (scan.stop != ScanStop::Scanned) {
        b.file_ok = 0;
        errorMessage(scanRefusal(b, scan));
        return;
    }
    // Tested before the separator question: a file that mixes both separators ends here, and the
    // user is not asked.
    if (b.comma_in_change > 0) {
        errorMessage(mixedSeparatorsMessage());
        return;
    }
    if (b.comma_def == 2) {
        win::MessageBeep(informationBeep);
        // The answer is turned into the block's own code: 2, the comma, becomes 1, and 1, the dot,
        // becomes 0.
        b.comma_def = askSeparator() == 2 ? 1 : 0;
    }
    ENF_sub_22(id);
}

} // namespace

// Switches Select File and the OK button together, so that neither can be pressed while a choice
// is being handled. Both ids come from buildScreen, which must have run before.
void setFileChoiceButtons(kalvot::ConstFixedText status) {
    widgets::status(cbalvetri.idbut[5], status);
    widgets::status(cbalvetri.id_ok_sub2, status);
}

// The main window's buttons are inactive for as long as this screen runs. The block is cleared
// before buildScreen because the form shows f_in, f_out and igreen as it finds them.
void ENF_sub2(int* /*id*/) {
    Cbalvetri& b = cbalvetri;
    setMainWindowButtons("INACTIVE");
    b.f_in.assign("");
    b.f_out.assign("");
    b.file_ok = 0;
    b.igreen = 0;
    b.col_set = 0;
    buildScreen(b);
    widgets::run();
    setMainWindowButtons("ACTIVE");
}

void ENF_sub_21(int* id) {
    // The buttons come back also after a choice or run that ran out of memory, which the
    // toolkit reports as the exception reaches it.
    try {
        chooseFile(cbalvetri, id);
    } catch (...) {
        setFileChoiceButtons("ACTIVE");
        // Passes the same exception on, so the toolkit still receives it after the buttons are
        // back.
        throw;
    }
    setFileChoiceButtons("ACTIVE");
}

} // namespace enf
