// The reference model, the classification bar and the one-decimal editing on any floats.
// Input: o_enf, age, sex, ref_age, ref_sex as 32-bit floats; then, when present, six model
// constants.
#include "app/reference_model.h"
#include "fuzz_input.h"

#include <charconv>
#include <cmath>
#include <string>

using namespace enf;

namespace {

// The edited text of a finite value by decimal digits: the exact expansion, cut after its 8th
// significant digit, rounded half away from zero at the tenths.
std::string expectedOneDecimal(float value) {
    char buffer[400];
    const double magnitude = std::fabs(static_cast<double>(value));
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::fixed, 160).ptr;
    std::string digits(buffer, end);
    const size_t point = digits.find('.');
    digits.erase(point, 1);
    const size_t first = digits.find_first_not_of('0');
    if (first != std::string::npos && first + 8 < digits.size())
        digits.replace(first + 8, std::string::npos, digits.size() - first - 8, '0');
    if (point > 7) return "***** ";
    long long tenths = std::stoll(digits.substr(0, point + 1));
    if (digits[point + 1] >= '5') ++tenths;
    const bool negative = value < 0 && tenths > 0;
    if (tenths > (negative ? 999 : 9999)) return "***** ";
    const std::string text =
        (negative ? "-" : "") + std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
    return std::string(5 - text.size(), ' ') + text + " ";
}

void checkEditing(float value) {
    std::string field(9, '?');
    editOneDecimal(value, field);
    FUZZ_CHECK(field.substr(5) == "    ");
    if (std::isfinite(value)) {
        FUZZ_CHECK(field.substr(0, 6) == expectedOneDecimal(value));
    }
}

bool inModelRange(const ModelInputs& in) {
    return in.o_enf >= 0 && in.o_enf <= 1000 && in.age >= 0 && in.age <= 120 && in.sex >= 0 &&
           in.sex <= 1 && in.ref_age >= 0 && in.ref_age <= 120 && in.ref_sex >= 0 &&
           in.ref_sex <= 1;
}

void checkModel(const ModelConstants& constants, const ModelInputs& in, bool defaults) {
    const ModelResults r = computeReferenceModel(constants, in);
    const BarPositions bar = computeBar(r, in.o_enf);
    const Classification c = classifyObservation(in.o_enf, bar.rl, bar.rh);
    // Exactly one class when nothing is NaN; a NaN observation has none.
    if (std::isnan(in.o_enf)) FUZZ_CHECK(c == Classification::None);
    if (!std::isnan(in.o_enf) && !std::isnan(bar.rl) && !std::isnan(bar.rh))
        FUZZ_CHECK(c != Classification::None);
    if (c == Classification::Abnormal) FUZZ_CHECK(in.o_enf < bar.rl);
    if (c == Classification::Borderline) FUZZ_CHECK(bar.rl <= in.o_enf && in.o_enf <= bar.rh);
    if (c == Classification::Normal) FUZZ_CHECK(in.o_enf > bar.rh);
    (void)classificationText(c);
    for (float v :
         {r.a_enf, r.threshold, r.low, r.hi, r.referenceThreshold, r.referenceLow, r.referenceHi})
        checkEditing(v);

    // With the published constants and plausible inputs every number is finite, the bounds
    // enclose the thresholds and an observation within them lies on the bar.
    if (!defaults || !inModelRange(in)) return;
    FUZZ_CHECK(std::isfinite(r.a_enf) && std::isfinite(r.low) && std::isfinite(r.hi));
    FUZZ_CHECK(r.low < r.threshold && r.threshold < r.hi);
    FUZZ_CHECK(r.referenceLow < r.referenceThreshold && r.referenceThreshold < r.referenceHi);
    FUZZ_CHECK(bar.p1 >= 0 && bar.p1 <= 120);
    if (c == Classification::Borderline)
        FUZZ_CHECK(bar.p_ob >= 0 && bar.p_ob <= 120);
    else
        FUZZ_CHECK(bar.p_ob == 50);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    ModelInputs in;
    in.o_enf = input.take<float>();
    in.age = input.take<float>();
    in.sex = input.take<float>();
    in.ref_age = input.take<float>();
    in.ref_sex = input.take<float>();
    const bool defaults = input.rest().size() < sizeof(ModelConstants);
    const ModelConstants constants =
        defaults ? referenceModelConstants : input.take<ModelConstants>();
    checkModel(constants, in, defaults);
    for (float v : {in.o_enf, in.age, in.sex, in.ref_age, in.ref_sex}) checkEditing(v);
    return 0;
}
