#include "app/batch_adjusting.h"

#include "app/input_validation.h"
#include "app/line_reading.h"
#include "app/message_boxes.h"
#include "app/reference_model.h"
#include "app/widget_calls.h"
#include "platform/console_lines.h"
#include "platform/sequential_files.h"
#include "support/csv_records.h"
#include "support/file_deletion.h"
#include "support/number_parsing.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace enf {

namespace {

using kalvot::FixedText;

constexpr std::string_view columnNames = ";ENF_adjusted;Norm_treshold(obs);CI95%_low_(obs);"
                                         "CI95%_high_(obs);Norm_treshold(adjusted);"
                                         "CI95%_low_(adj);CI95%_high_(adj)";

// Decimal separators as comma_in, comma_def and comma_out count them.
constexpr int dot = 0;
constexpr int comma = 1;
constexpr int noneYet = 2;
constexpr int commaChosen = 2;
constexpr int dotChosen = 3;

// Output lines go to the file layer in blocks of this size.
constexpr size_t gatheredBytes = 4 * rtl::writeBlockBytes;

// Length of the one-decimal texts.
constexpr size_t textLength = 6;

// Room for the six texts that follow the adjusted value's, each after its ';', and the
// line's end: a copy of this size carries them all.
constexpr size_t tailRoom = 40;

// Room behind the gathered lines for one more line and everything appended to it.
constexpr size_t lineRoom = longestLine + 7 * (1 + textLength) + 2 + columnNames.size();

// The place of a value's bits in a table of 1024: the bits of round numbers differ only in
// their highest ones, which a multiplication carries to the highest bits of the product.
constexpr size_t slots = 1024;
size_t slot(uint32_t bits) {
    return (bits * 0x9E3779B1u) >> 22;
}

// Which of the seven appended texts, in the order written, are left-adjusted: the adjusted
// value and the two thresholds keep their leading blanks, the four bounds lose them.
constexpr std::array<bool, 7> leftAdjusted{false, false, true, true, false, true, true};

// The results of the reference model and their texts at the ages and sexes met last, kept by
// the bits of both: all but the adjusted value depend on nothing else in a run, and a file
// holds few ages.
class ModelAtAge {
public:
    // What a line looks up comes first, within one cache line: the key, the results, the
    // tails' length; then the tails, then the texts that only the block takes.
    struct alignas(64) Entry {
        uint32_t age = 0, sex = 0;
        bool valid = false;
        uint8_t tailLength = 0;
        ModelResults results;
        // The six texts after the adjusted value's as a line ends in them, each after its ';'
        // and without its trailing blanks, then CR LF: with the decimal point [0] and with
        // the comma [1].
        std::array<std::array<char, tailRoom>, 2> tails;
        // The six texts, in the order written.
        std::array<std::array<char, textLength>, 6> texts;
    };

    const Entry& at(const Cbalvetri& b) {
        const uint32_t age = std::bit_cast<uint32_t>(b.age), sex = std::bit_cast<uint32_t>(b.sex);
        Entry& entry = entries_[slot(age ^ (sex >> 7))];
        if (entry.valid && entry.age == age && entry.sex == sex) return entry;
        compute(entry, b);
        return entry;
    }

private:
    static void compute(Entry& entry, const Cbalvetri& b) {
        entry.results = computeReferenceModel(modelConstantsOf(b),
                                              {b.o_enf, b.age, b.sex, b.ref_age, b.ref_sex});
        const ModelResults& r = entry.results;
        const std::array<float, 6> values{r.threshold,          r.low,          r.hi,
                                          r.referenceThreshold, r.referenceLow, r.referenceHi};
        for (size_t k = 0; k < values.size(); ++k) {
            FixedField<6> text;
            editOneDecimal(values[k], text);
            if (leftAdjusted[k + 1]) text.text().leftAdjust();
            std::memcpy(entry.texts[k].data(), text.data(), textLength);
        }
        char* tail = entry.tails[0].data();
        for (const std::array<char, textLength>& text : entry.texts) {
            *tail++ = ';';
            const auto length = static_cast<size_t>(
                kalvot::ConstFixedText(std::string_view(text.data(), textLength)).trimmedLength());
            tail = std::copy_n(text.data(), length, tail);
        }
        *tail++ = '\r';
        *tail++ = '\n';
        entry.tailLength = static_cast<uint8_t>(tail - entry.tails[0].data());
        entry.tails[1] = entry.tails[0];
        std::replace(entry.tails[1].begin(), entry.tails[1].end(), '.', ',');
        entry.age = std::bit_cast<uint32_t>(b.age);
        entry.sex = std::bit_cast<uint32_t>(b.sex);
        entry.valid = true;
    }

    // On the heap: the table is too large for a run's stack frame.
    std::vector<Entry> entries_ = std::vector<Entry>(slots);
};

// The seven appended texts of a line, in the order written.
struct LineTexts {
    FixedField<6> low, hi, referenceLow, referenceHi;
    std::array<FixedText, 7> inOrder(Cbalvetri& b) {
        return {b.ca_enf, b.nor_ob, low, hi, b.nor_ad, referenceLow, referenceHi};
    }
};

class BatchRun {
public:
    // Only the fields up to the last chosen one are looked for in each line.
    BatchRun(Cbalvetri& b, LineRoad road)
        : b_(b), reader_(b.stringa, std::max({b.col_enf, b.col_age, b.col_sex})),
          plainAtOnce_(road == LineRoad::PlainAtOnce) {}
    // A run left by an exception writes no output.
    ~BatchRun() {
        rtl::closeUnit(in_);
        rtl::closeUnit(out_, rtl::CloseStatus::Delete);
    }

    RunOutcome run();

private:
    RunOutcome adjustLine();
    // A line whose fields takePlainFields took: its texts go straight into the output, and
    // into the block only when the block is next looked at (placeTexts).
    RunOutcome adjustPlainLine();
    // The block's texts of the line taken at once last, as the general road leaves them.
    void placeTexts();
    // The line's three fields when each is plain: a number of digits with at most one
    // decimal separator, blanks around it, and a sex code; they are then taken as the general
    // road takes them, at once. False, with nothing taken, for any other line.
    bool takePlainFields();
    bool plainNumber(int col, float& value, char& point) const;
    // Takes field col into ch20; a blank field sets the missing-value flag, otherwise, while
    // the flag is clear, the field's first separator is examined and the field checked and
    // read into value. False for a field that fails the check, or that is longer than ch20.
    bool takeNumber(int col, float& value);
    void examineSeparator(FixedText field);
    void noteSeparator(char point);
    // The model at the line's age and sex, with the adjusted value and fit error it gives.
    const ModelAtAge::Entry& modelOfLine();
    // The adjusted value's six characters, its leading blanks kept, into text.
    void putAdjusted(FixedText text) const;
    void computeTexts();
    bool applySeparatorRule();
    // The separator rule for the line: toComma when its texts take the comma; false when the
    // run has met both separators.
    bool separatorRule(bool& toComma);
    // The line as read, followed by the appended fields: its end is never cut. The lines
    // gather in lines_ and go to the output a block at a time.
    int writeOutput(std::string_view appended);
    // The gathered lines now end at end; they are sent once they fill a block.
    int gathered(char* end);
    int sendLines();
    // Closes both files; a failure to send the output's last lines is a write failure.
    RunOutcome finish(RunOutcome outcome);

    Cbalvetri& b_;
    LineReader reader_;
    LineTexts texts_;
    ModelAtAge model_;
    // The model of the line taken at once last, while the block does not show its texts, and
    // whether they took the comma.
    const ModelAtAge::Entry* pending_ = nullptr;
    bool pendingComma_ = false;
    int in_ = -1;
    int out_ = -1;
    std::unique_ptr<char[]> lines_ =
        std::make_unique_for_overwrite<char[]>(gatheredBytes + lineRoom);
    size_t filled_ = 0;
    int lineNumber_ = 0;
    bool missing_ = false;
    bool plainAtOnce_;
};

RunOutcome BatchRun::run() {
    b_.comma_in = noneYet;
    b_.comma_in_change = 0;
    get_free_unit(in_);
    if (int status = rtl::openUnit(in_, b_.f_in.trimmed(), rtl::OpenStatus::Old)) {
        in_ = -1;
        return {RunStop::InputOpenFailed, status};
    }
    reader_.readInBlocks();
    int status = reader_.next(in_);
    if (status == rtl::statusEndOfFile) return finish({RunStop::EmptyInput});
    if (status != rtl::statusOk) return finish({RunStop::InputReadFailed, status});
    lineNumber_ = 1;
    if (!reader_.fits()) return finish({RunStop::LineTooLong, 0, lineNumber_});

    get_free_unit(out_);
    // The output takes its name only as the run ends, so that an earlier output stays until then.
    if ((status = rtl::openUnit(out_, b_.f_out.trimmed(), rtl::OpenStatus::Replace))) {
        out_ = -1;
        return finish({RunStop::OutputOpenFailed, status});
    }
    rtl::setWriteBehind(out_, true);
    if ((status = writeOutput(columnNames))) return finish({RunStop::WriteFailed, status});

    bool anyData = false;
    while ((status = reader_.next(in_)) == rtl::statusOk) {
        ++lineNumber_;
        if (!reader_.fits()) return finish({RunStop::LineTooLong, 0, lineNumber_});
        RunOutcome outcome = adjustLine();
        if (outcome.stop != RunStop::Completed) return finish(outcome);
        anyData = true;
    }
    if (status != rtl::statusEndOfFile) return finish({RunStop::InputReadFailed, status});
    // Without data lines the separator that the person chose is the one reported.
    if (!anyData && b_.comma_def == comma) b_.comma_out = commaChosen;
    if (!anyData && b_.comma_def == dot) b_.comma_out = dotChosen;
    return finish({RunStop::Completed});
}

RunOutcome BatchRun::adjustLine() {
    if (plainAtOnce_ && takePlainFields()) return adjustPlainLine();
    placeTexts();
    missing_ = false;
    if (!takeNumber(b_.col_enf, b_.o_enf)) return {RunStop::EnfNotNumeric};
    if (!takeNumber(b_.col_age, b_.age)) return {RunStop::AgeNotNumeric};
    // Only the first character of a sex field counts, whatever follows it.
    reader_.takeField(b_.col_sex, b_.ch20);
    if (b_.ch20.text().isBlank()) {
        missing_ = true;
    } else if (!missing_) {
        int invalid = 0;
        check_sex(b_.ch20, invalid);
        if (invalid != 0) return {RunStop::SexNotCoded};
        b_.sex = b_.ch20[0] == '1' ? 1.0f : 0.0f;
    }
    computeTexts();
    if (!applySeparatorRule()) return {RunStop::MixedSeparators};
    // Each text is copied whole (a fixed six characters, quick to copy) and the fields then
    // end after its last character that is not a blank.
    std::array<char, 7 * (1 + textLength)> appended;
    char* p = appended.data();
    for (FixedText text : texts_.inOrder(b_)) {
        *p++ = ';';
        std::memcpy(p, text.data(), textLength);
        p += text.trimmedLength();
    }
    if (int status = writeOutput({appended.data(), static_cast<size_t>(p - appended.data())}))
        return {RunStop::WriteFailed, status};
    return {RunStop::Completed};
}

// The line, ';' and the adjusted value's five characters, then the model's texts with their
// line end, copied whole from the tail of this separator.
RunOutcome BatchRun::adjustPlainLine() {
    const ModelAtAge::Entry& model = modelOfLine();
    pending_ = &model;
    pendingComma_ = false;
    if (!separatorRule(pendingComma_)) return {RunStop::MixedSeparators};
    const std::string_view line = reader_.line();
    char* p = std::copy_n(line.data(), line.size(), lines_.get() + filled_);
    *p = ';';
    writeOneDecimal(b_.a_enf, p + 1);
    // Only a number has a point, always before its last digit.
    if (pendingComma_ && p[4] == '.') p[4] = ',';
    p += textLength;
    std::memcpy(p, model.tails[pendingComma_ ? 1 : 0].data(), tailRoom);
    if (int status = gathered(p + model.tailLength)) return {RunStop::WriteFailed, status};
    return {RunStop::Completed};
}

void BatchRun::placeTexts() {
    if (pending_ == nullptr) return;
    putAdjusted(b_.ca_enf);
    std::memcpy(b_.nor_ob.data(), pending_->texts[0].data(), textLength);
    std::memcpy(b_.nor_ad.data(), pending_->texts[3].data(), textLength);
    if (pendingComma_)
        for (FixedText text : {b_.ca_enf.text(), b_.nor_ob.text(), b_.nor_ad.text()})
            text.replace('.', ',');
    pending_ = nullptr;
}

// A field no longer than ch20 is taken whole, so only its text counts. A sex code is its
// first character; ch20 keeps it, as the code's check leaves it.
bool BatchRun::takePlainFields() {
    float enf = 0, age = 0;
    char enfPoint = 0, agePoint = 0;
    std::string_view sex;
    if (!plainNumber(b_.col_enf, enf, enfPoint) || !plainNumber(b_.col_age, age, agePoint) ||
        !reader_.keptField(b_.col_sex, sex) || sex.size() > static_cast<size_t>(b_.ch20.length()))
        return false;
    const size_t first = sex.find_first_not_of(' ');
    if (first == std::string_view::npos) return false;
    char code = sex[first];
    if (code == 'm' || code == 'M') code = '0';
    if (code == 'f' || code == 'F') code = '1';
    if (code != '0' && code != '1') return false;
    missing_ = false;
    noteSeparator(enfPoint);
    b_.o_enf = enf;
    noteSeparator(agePoint);
    b_.age = age;
    b_.ch20.text().fill();
    b_.ch20[0] = code;
    b_.sex = code == '1' ? 1.0f : 0.0f;
    return true;
}

// Blanks, then digits with at most one separator, then blanks: no sign, which the check
// refuses. The digits of each side are summed as they come, exactly while there are at most
// 15 of them; the sums wrap silently beyond, where the count sends the field to the general
// road.
bool BatchRun::plainNumber(int col, float& value, char& point) const {
    std::string_view field;
    if (!reader_.keptField(col, field) || field.size() > static_cast<size_t>(b_.ch20.length()))
        return false;
    // Longer digit runs take the walk of ascreal, which plainDecimal does not make.
    constexpr size_t exactDigits = 15;
    const char* p = field.data();
    const char* const end = p + field.size();
    auto digits = [&p, end](uint64_t& sum) {
        const char* const first = p;
        for (; p != end && static_cast<unsigned char>(*p - '0') < 10; ++p)
            sum = sum * 10 + static_cast<uint64_t>(*p - '0');
        return static_cast<size_t>(p - first);
    };
    while (p != end && *p == ' ') ++p;
    uint64_t whole = 0, fraction = 0;
    const size_t wholeDigits = digits(whole);
    size_t decimals = 0;
    point = 0;
    if (p != end && (*p == '.' || *p == ',')) {
        point = *p++;
        decimals = digits(fraction);
    }
    while (p != end && *p == ' ') ++p;
    if (p != end || wholeDigits + decimals == 0 || wholeDigits > exactDigits ||
        decimals > exactDigits)
        return false;
    value = plainDecimal(static_cast<int64_t>(whole), static_cast<int64_t>(fraction),
                         static_cast<int>(decimals));
    return true;
}

// pickchar_csv writes every character of ch20 (the field, then blanks), so ch20 is blank
// before it as the line's fields are taken.
bool BatchRun::takeNumber(int col, float& value) {
    const bool whole = reader_.takeField(col, b_.ch20);
    FixedText field = b_.ch20;
    if (field.isBlank()) {
        missing_ = true;
        return true;
    }
    if (missing_) return true;
    examineSeparator(field);
    if (checkNumericField(field, whole) != formatFits) return false;
    ascreal(field, value);
    return true;
}

// Only the field's first separator counts: a ',' becomes '.', and a change from the
// separator seen last in the run counts one switch.
void BatchRun::examineSeparator(FixedText field) {
    for (int k = 0; k < field.length(); ++k) {
        if (field[k] == ',' || field[k] == '.') {
            noteSeparator(field[k]);
            field[k] = '.';
            return;
        }
    }
}

// A field's first separator, or 0 for none.
void BatchRun::noteSeparator(char point) {
    if (point == ',') {
        if (b_.comma_in == dot) ++b_.comma_in_change;
        b_.comma_in = comma;
    } else if (point == '.') {
        if (b_.comma_in == comma) ++b_.comma_in_change;
        b_.comma_in = dot;
    }
}

const ModelAtAge::Entry& BatchRun::modelOfLine() {
    const ModelAtAge::Entry& model = model_.at(b_);
    b_.a_enf = adjustedObservation(model.results, b_.o_enf);
    b_.fit_err = model.results.fit_err;
    return model;
}

void BatchRun::putAdjusted(FixedText text) const {
    writeOneDecimal(b_.a_enf, text.data());
    text[textLength - 1] = ' ';
}

void BatchRun::computeTexts() {
    if (missing_) {
        for (FixedText text : texts_.inOrder(b_)) text.fill();
        return;
    }
    const ModelAtAge::Entry& model = modelOfLine();
    const std::array<FixedText, 7> texts = texts_.inOrder(b_);
    putAdjusted(texts[0]);
    for (size_t k = 1; k < texts.size(); ++k)
        std::memcpy(texts[k].data(), model.texts[k - 1].data(), textLength);
}

// The decimal separator of the seven texts: the input's own while the run has seen only one,
// the one settled for the file while the run has seen none; false when both have been seen.
bool BatchRun::applySeparatorRule() {
    bool toComma = false;
    if (!separatorRule(toComma)) return false;
    if (toComma)
        for (FixedText text : texts_.inOrder(b_)) text.replace('.', ',');
    return true;
}

bool BatchRun::separatorRule(bool& toComma) {
    if (b_.comma_in == comma && b_.comma_in_change == 0) {
        b_.comma_out = comma;
        toComma = true;
    } else if (b_.comma_in == noneYet && b_.comma_def == comma) {
        b_.comma_out = commaChosen;
        toComma = true;
    } else if (b_.comma_in == dot && b_.comma_in_change == 0) {
        b_.comma_out = dot;
    } else if (b_.comma_in == noneYet && b_.comma_def == dot) {
        b_.comma_out = dotChosen;
    } else if (b_.comma_in_change > 0) {
        return false;
    }
    return true;
}

// Both the names and the fields end in a character that is not a blank, so the line has no
// trailing blanks to drop.
int BatchRun::writeOutput(std::string_view appended) {
    const std::string_view line = reader_.line();
    char* p = std::copy_n(line.data(), line.size(), lines_.get() + filled_);
    p = std::copy_n(appended.data(), appended.size(), p);
    *p++ = '\r';
    *p++ = '\n';
    return gathered(p);
}

int BatchRun::gathered(char* end) {
    filled_ = static_cast<size_t>(end - lines_.get());
    return filled_ < gatheredBytes ? rtl::statusOk : sendLines();
}

int BatchRun::sendLines() {
    const int status =
        filled_ == 0 ? rtl::statusOk : rtl::writeLines(out_, {lines_.get(), filled_});
    filled_ = 0;
    return status;
}

// A run that stops on a line of the input keeps the lines written before it; one whose input
// or output failed, or that met both separators, writes no output at all.
RunOutcome BatchRun::finish(RunOutcome outcome) {
    reader_.place();
    placeTexts();
    rtl::closeUnit(in_);
    in_ = -1;
    if (out_ >= 0) {
        bool kept = outcome.stop != RunStop::MixedSeparators &&
                    outcome.stop != RunStop::WriteFailed &&
                    outcome.stop != RunStop::InputReadFailed;
        if (kept) {
            if (int status = sendLines()) {
                outcome = {RunStop::WriteFailed, status};
                kept = false;
            }
        }
        int status = rtl::closeUnit(out_, kept ? rtl::CloseStatus::Keep : rtl::CloseStatus::Delete);
        out_ = -1;
        if (status != rtl::statusOk && kept) outcome = {RunStop::WriteFailed, status};
    }
    return outcome;
}

// --- The report -------------------------------------------------------------------------

// The last line of the messages of runs that failed to read or write: an earlier output of
// the name stays as it was.
constexpr std::string_view noOutput = "|  No output file was written.";

std::string withReason(std::string_view what, const Cbalvetri& b, bool output, int status) {
    return std::string(what) + std::string(output ? b.f_out.trimmed() : b.f_in.trimmed()) + "|  (" +
           rtl::statusText(status) + ")" + std::string(noOutput);
}

// A line too long (the file changed since its scan) stops the run as a bad field does: past
// the header the output keeps the lines before it, and the box says so and where; a header too
// long leaves no output.
std::string lineTooLongMessage(const Cbalvetri& b, int line) {
    const std::string what =
        " Line " + std::to_string(line) + " of the input file has more than 4096 characters.";
    if (line <= 1) return what + "|  Such a file cannot be adjusted." + std::string(noOutput);
    return what + "|  Such a line cannot be adjusted.|  The lines before it were written to: " +
           std::string(b.f_out.trimmed());
}

constexpr std::array<std::string_view, 4> endMessages{
    " The dot (.) has been detected as 'decimal separator'.|  Output file will use that as "
    "'decimal separator'.|",
    " The comma (,) has been detected as 'decimal separator'.|  Output file will use that as "
    "'decimal separator'.|",
    " The comma (,) has been chosen as 'decimal separator'.|  Output file will use that as "
    "'decimal separator'.|",
    " The dot (.) has been chosen as 'decimal separator'.|  Output file will use that as "
    "'decimal separator'.|",
};

void reportCompleted(Cbalvetri& b) {
    if (b.comma_out >= 0 && b.comma_out < static_cast<int>(endMessages.size()))
        informationMessage(endMessages[static_cast<size_t>(b.comma_out)]);
    rtl::consoleLine({"*- Created the file: ", b.f_out.trimmed()});
    rtl::consoleLine(
        {"   Adjusting age: ", b.lab_ref_age.view(), "    Adjusting sex: ", b.lab_ref_sex.view()});
    b.igreen = 1;
    widgets::status(b.id_green, "ACTIVE");
}

void report(Cbalvetri& b, const RunOutcome& outcome) {
    switch (outcome.stop) {
    case RunStop::Completed:
        reportCompleted(b);
        break;
    case RunStop::EmptyInput:
        errorMessage(" The input file is empty: " + std::string(b.f_in.trimmed()));
        break;
    case RunStop::InputOpenFailed:
        errorMessage(withReason(" The input file cannot be opened: ", b, false, outcome.status));
        break;
    case RunStop::InputReadFailed:
        errorMessage(withReason(" The input file cannot be read: ", b, false, outcome.status));
        break;
    case RunStop::OutputOpenFailed:
        errorMessage(withReason(" The output file cannot be opened: ", b, true, outcome.status));
        break;
    case RunStop::WriteFailed:
        rtl::consoleLine({" I/O Write error:", outcome.status});
        errorMessage(withReason(" The output file cannot be written: ", b, true, outcome.status));
        break;
    case RunStop::LineTooLong:
        errorMessage(lineTooLongMessage(b, outcome.line));
        break;
    case RunStop::EnfNotNumeric:
        errorMessage("Error: ENF column contains NON numeric data !!");
        break;
    case RunStop::AgeNotNumeric:
        errorMessage("Error: AGE column contains NON numeric data !!");
        break;
    case RunStop::SexNotCoded:
        errorMessage("Error: Sex is not correctly coded. (M=0  F=1)");
        break;
    case RunStop::MixedSeparators:
        // The run's own output went as it stopped; what is left to delete is an earlier
        // output of the name, and only when there is one: a file that is not there is no
        // failure to warn of.
        if (rtl::inquireFile(b.f_out.trimmed()).exists) Purge(b.f_out);
        errorMessage(mixedSeparatorsMessage());
        break;
    }
}

} // namespace

std::string errorBlock(std::string_view lines) {
    return " ERROR." + std::string(50, ' ') + std::string(lines);
}

std::string mixedSeparatorsMessage() {
    return errorBlock("|  In the file input both, the comma and the dot, are used as 'decimal "
                      "separator'.|  Use only one of the 2.   (see help of the 'Data from file' "
                      "option)");
}

RunOutcome adjustFile(Cbalvetri& b, LineRoad road) {
    return BatchRun(b, road).run();
}

void ENF_sub_COMPUTE_f(int* /*id*/) {
    Cbalvetri& b = cbalvetri;
    if (b.file_ok == 0) {
        errorMessage(" File must be selected first ");
        return;
    }
    if (b.col_set == 0) {
        errorMessage(" Colums data must be selected first by 'Set file characteristics' option ");
        return;
    }
    report(b, adjustFile(b));
}

} // namespace enf
