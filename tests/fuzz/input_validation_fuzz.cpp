// format_CHECK with any key and text, the numeric check of both roads and the sex code.
// Input: the format key, LF, the checked text.
#include "app/input_validation.h"
#include "fuzz_input.h"
#include "support/number_parsing.h"

#include <cmath>
#include <string>

using namespace enf;

namespace {

bool leftAdjusted(std::string_view text) {
    return text.find_first_not_of(' ') == 0 || text.find_first_not_of(' ') == std::string::npos;
}

void checkFormat(std::string key, std::string in, bool quiet) {
    const size_t keyLength = key.size(), inLength = in.size();
    int out = quiet ? formatQuiet : formatFits;
    format_CHECK(in, key, out);
    FUZZ_CHECK(out >= formatFits && out <= formatUnknownOrTooLong);
    FUZZ_CHECK(key.size() == keyLength && in.size() == inLength);
    FUZZ_CHECK(leftAdjusted(in));
    for (char c : std::string_view(key).substr(0, key.find_last_not_of(' ') + 1))
        FUZZ_CHECK(c < 'a' || c > 'z');
}

// A text the numeric check lets through is digits with at most one point, so the parser
// reads it as what it says.
void checkNumeric(std::string field) {
    const int status = checkNumericField(field);
    FUZZ_CHECK(status >= formatFits && status <= formatUnknownOrTooLong);
    if (status != formatFits) return;
    const std::string_view text =
        std::string_view(field).substr(0, field.find_last_not_of(' ') + 1);
    FUZZ_CHECK(text.find_first_of("0123456789") != std::string_view::npos);
    FUZZ_CHECK(text.find_first_not_of("0123456789.") == std::string_view::npos);
    FUZZ_CHECK(text.find('.') == text.rfind('.'));
    float value = -1;
    ascreal(field, value);
    FUZZ_CHECK(value >= 0 && !std::isnan(value));
}

void checkSex(std::string code) {
    int f1 = -1;
    check_sex(code, f1);
    FUZZ_CHECK(f1 == 0 || f1 == 1);
    if (f1 == 0) FUZZ_CHECK(code[0] == '0' || code[0] == '1');
    if (code.size() > 1) FUZZ_CHECK(code.find_first_not_of(' ', 1) == std::string::npos);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    silenceConsole();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    const std::string key(input.line());
    const std::string in(input.rest());
    checkFormat(key, in, false);
    checkFormat(key, in, true);
    checkNumeric(in);
    checkSex(in);
    return 0;
}
