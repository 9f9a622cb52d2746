/*
 * Decides whether a text fits a format key and prints console messages when it does not.
 * format_CHECK adjusts both texts in place, finds the key in the numeric table or by its prefix,
 * and answers through out. checkNumericField puts stricter rules for observed values on top of it,
 * while fitsFloatKey goes straight to the character test and prints nothing. check_sex and
 * get_free_unit stand apart from these.
 */
#include "app/input_validation.h"

#include "platform/console_lines.h"
#include "platform/sequential_files.h"
#include "support/case_folding.h"
#include "support/number_parsing.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

namespace enf {

namespace {

enum class SignRule { Either, PlusOnly, MinusRequired };

struct NumericKey {
    std::string_view name;
    bool isFloat;
    SignRule sign;
};

// Cases 2 to 7 of the key table; case 1 is "ANY", case 8 "CHARACTER:n".
constexpr std::array<NumericKey, 6> numericKeys{{
    {"FLOAT", true, SignRule::Either},
    {"FLOAT+", true, SignRule::PlusOnly},
    {"FLOAT-", true, SignRule::MinusRequired},
    {"INTEGER", false, SignRule::Either},
    {"INTEGER+", false, SignRule::PlusOnly},
    {"INTEGER-", false, SignRule::MinusRequired},
}};

constexpr std::string_view anyKey = "ANY";
constexpr std::string_view characterKey = "CHARACTER:";
constexpr int firstFreeUnit = 11;

// A sign may stand only at index 0, and the key's rule may forbid it even there. Points are
// totalled first and judged after the loop: one at most for a float, none for an integer. With ','
// as point, "1,5" has one point and fits FLOAT, while "1.234,5" has two and does not. An empty
// text fits unless the key requires a minus.
bool fitsNumericKey(const NumericKey& key, std::string_view text, char point = '.') {
    int points = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i] == point ? '.' : text[i];
        if (is_not_digit(c)) return false;
        if (c == '.') ++points;
        if (c == '+' && (i != 0 || key.sign == SignRule::MinusRequired)) return false;
        if (c == '-' && (i != 0 || key.sign == SignRule::PlusOnly)) return false;
    }
    if (points > (key.isFloat ? 1 : 0)) return false;
    return key.sign != SignRule::MinusRequired || (!text.empty() && text[0] == '-');
}

// The status of a CHARACTER:n key; n receives the length the key allows.
int checkCharacterKey(std::string_view key, int inLength, int& n) {
    std::string_view digits = key.substr(characterKey.size());
    if (digits.empty() ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return formatBadLength;
    n = 0;
    // Reading at most three digits keeps n at 999 or below. "CHARACTER:12" gives 12, so a text of
    // 15 characters is too long.
    for (char c : digits.substr(0, 3)) n = n * 10 + (c - '0');
    return inLength > n ? formatUnknownOrTooLong : formatFits;
}

// Digits with at most one point and one digit at least: a text that every check passes
// quietly, so the checks need not be made.
bool plainUnsignedNumber(std::string_view text) {
    bool digit = false, point = false;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digit;
}

} // namespace

void format_CHECK(FixedText in, FixedText key, int& out) {
    // out brings the request for quiet mode in and takes the verdict back, so it is read before
    // being overwritten.
    bool quiet = out == formatQuiet;
    out = formatFits;
    in.leftAdjust();
    uppercase(key);
    std::string_view text = in.trimmed();
    std::string_view name = key.trimmed();

    const NumericKey* numeric = nullptr;
    for (const NumericKey& k : numericKeys)
        if (name == k.name) numeric = &k;
    bool isCharacter = key.view().starts_with(characterKey);
    if (numeric == nullptr && name != anyKey && !isCharacter) {
        // An unknown key is reported even in quiet mode, because quiet is only tested further
        // down.
        out = formatUnknownOrTooLong;
        rtl::consoleLine({" Errore nella specifica del formato. Sub: format_CHECK"});
        rtl::consoleLine({" key=", key.view()});
        return;
    }

    int n = 0;
    if (numeric != nullptr && !fitsNumericKey(*numeric, text)) out = formatMismatch;
    if (isCharacter) out = checkCharacterKey(name, static_cast<int>(text.size()), n);
    if (quiet) return;

    if (out == formatMismatch) {
        // Only a failed numeric key sets this status, so numeric is not null here.
        rtl::consoleLine(
            {" Input non adeguato al formato richiesto (" + std::string(numeric->name) + ")"});
    } else if (out == formatBadLength) {
        rtl::consoleLine({" Errore!! atteso un numero intero dopo i due punti quale specifica "
                          "del numero massimo di "});
        rtl::consoleLine(
            {"          caratteri in input.  Input attuale '", text, ", key=,", key.view()});
    } else if (out == formatUnknownOrTooLong) {
        rtl::consoleLine({" Errore.  Attesa una stringa di lunghezza massima=", n});
        rtl::consoleLine({"    Lunghezza attuale della stringa '", text, "'  ->",
                          static_cast<int>(text.size())});
    }
}

bool fitsFloatKey(std::string_view text, char point) {
    // The key is picked by its place in the table, so entry 0 must stay "FLOAT".
    return fitsNumericKey(numericKeys[0], text, point);
}

void check_sex(FixedText sesso, int& f1) {
    // Refused until a known code is found, so an empty or blank sesso leaves f1 at 1.
    f1 = 1;
    sesso.leftAdjust();
    sesso.fillFrom(1);
    if (sesso.length() == 0) return;
    switch (sesso[0]) {
    case '0':
    case '1':
        f1 = 0;
        break;
    case 'm':
    case 'M':
        f1 = 0;
        sesso[0] = '0';
        break;
    case 'f':
    case 'F':
        f1 = 0;
        sesso[0] = '1';
        break;
    default:
        break;
    }
}

void get_free_unit(int& unitf) {
    // The number is not reserved: until the unit is opened, another call finds the same one.
    unitf = firstFreeUnit;
    while (rtl::isConnected(unitf)) ++unitf;
}

int checkNumericField(FixedText field, bool whole) {
    field.leftAdjust();
    if (whole && plainUnsignedNumber(field.trimmed())) return formatFits;
    int out = formatFits;
    kalvot::FixedField<6> key("FLOAT+");
    format_CHECK(field, key, out);
    if (out != formatFits) return out;
    std::string_view text = field.trimmed();
    bool hasDigit = text.find_first_of("0123456789") != std::string_view::npos;
    // FLOAT+ lets an empty text, a lone point and a leading plus through, so they are refused
    // here, as is a cut text, whose lost characters could change the value.
    if (!whole || !hasDigit || text.find('+') != std::string_view::npos) {
        out = formatMismatch;
        rtl::consoleLine({" Input non adeguato al formato richiesto (FLOAT+)"});
    }
    return out;
}

} // namespace enf
