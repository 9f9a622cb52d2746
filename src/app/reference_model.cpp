#include "app/reference_model.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>

namespace enf {

namespace {

constexpr float ageDivisor = 10.0f;
constexpr float boundFactor = 1.96f;
constexpr float barLength = 120.0f;
constexpr float roundingOffset = 0.5f;
constexpr int outsideBoundsPosition = 50;

// Fit error at the age a; q = a / 10 has the same value at each of its uses.
float fitError(const ModelConstants& c, float a) {
    float q = a / ageDivisor;
    return (((q * q) * q) * c.b_age2) + ((std::sqrt(q) * c.b_age1) + c.se_cons);
}

// Truncation toward zero. A value beyond the 32-bit range is clamped and a NaN gives 0, where
// the bare conversion would be undefined; the single-value road, the only caller, meets
// neither.
int truncateToInt(float x) {
    if (std::isnan(x)) return 0;
    if (x >= 2147483648.0f) return std::numeric_limits<int>::max();
    if (x <= -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(x);
}

// The whole part of a one-decimal text and its point, right-adjusted in four characters: the
// digits of 0 to 999 (plus[w]), and for a negative value "-" before those of 0 to 99
// (minus[w]).
struct WholeParts {
    std::array<std::array<char, 4>, 1000> plus;
    std::array<std::array<char, 4>, 100> minus;
};

constexpr WholeParts wholeParts = [] {
    WholeParts parts{};
    auto write = [](std::array<char, 4>& text, int whole, bool negative) {
        text[3] = '.';
        int pos = 3;
        do {
            text[static_cast<size_t>(--pos)] = static_cast<char>('0' + whole % 10);
            whole /= 10;
        } while (whole > 0);
        if (negative) text[static_cast<size_t>(--pos)] = '-';
        while (pos > 0) text[static_cast<size_t>(--pos)] = ' ';
    };
    for (int w = 0; w < 1000; ++w) write(parts.plus[static_cast<size_t>(w)], w, false);
    for (int w = 0; w < 100; ++w) write(parts.minus[static_cast<size_t>(w)], w, true);
    return parts;
}();

// The texts of NaN, INF and the values too large for five characters.
void writeUncommon(float value, char* text) {
    auto put = [text](std::string_view five) { std::memcpy(text, five.data(), 5); };
    if (std::isnan(value)) return put(std::signbit(value) ? " -NaN" : "  NaN");
    if (std::isinf(value)) return put(value < 0 ? " -INF" : "  INF");
    put("*****");
}

} // namespace

// Tenths of |value|, rounded half away from zero after dropping the digits beyond the 8th
// significant one. For a value below 10^6 that drop happens at the second decimal or later,
// where it cannot move a half-tenth decision (digits from the second decimal on stay at or
// above 5000... exactly when they were), so the drop needs no work. |value| * 10 is exact in
// double precision (a float has 24 significant bits), and so is the added half wherever it
// decides the result. The rounded sum is not negative, so truncation is its floor. Below
// 9999.5 it is at most 9999 tenths, the widest text; NaN fails that test and takes the
// uncommon road with the larger values. A negative value that rounds to zero is written
// without sign.
void writeOneDecimal(float value, char* text) {
    const double scaled = std::fabs(static_cast<double>(value)) * 10.0;
    if (!(scaled < 9999.5)) return writeUncommon(value, text);
    const int tenths = static_cast<int>(scaled + 0.5);
    const auto whole = static_cast<size_t>(tenths / 10);
    const bool negative = value < 0 && tenths > 0;
    if (!negative)
        std::memcpy(text, wholeParts.plus[whole].data(), 4);
    else if (tenths <= 999)
        std::memcpy(text, wholeParts.minus[whole].data(), 4);
    else
        return writeUncommon(value, text);
    text[4] = static_cast<char>('0' + tenths % 10);
}

ModelResults computeReferenceModel(const ModelConstants& c, const ModelInputs& in) {
    ModelResults r;
    r.ageTerm = c.b_age * in.age;
    r.sexTerm = c.b_sex * in.sex;
    r.residual = (in.o_enf - r.ageTerm) - r.sexTerm;
    r.referenceTerms = (c.b_sex * in.ref_sex) + (c.b_age * in.ref_age);
    r.a_enf = adjustedObservation(r, in.o_enf);

    r.threshold = (c.cons + r.ageTerm) + r.sexTerm;
    r.subjectFitError = fitError(c, in.age);
    r.low = r.threshold - (boundFactor * r.subjectFitError);
    r.hi = (boundFactor * r.subjectFitError) + r.threshold;

    // The sex term joins the intercept first here, the age term last.
    r.referenceThreshold = (c.b_age * in.ref_age) + ((c.b_sex * in.ref_sex) + c.cons);
    r.fit_err = fitError(c, in.ref_age);
    r.referenceLow = r.referenceThreshold - (boundFactor * r.fit_err);
    r.referenceHi = (boundFactor * r.fit_err) + r.referenceThreshold;
    return r;
}

float adjustedObservation(const ModelResults& r, float o_enf) {
    return r.referenceTerms + ((o_enf - r.ageTerm) - r.sexTerm);
}

BarPositions computeBar(const ModelResults& results, float o_enf) {
    BarPositions b;
    b.r1 = results.threshold;
    b.rl = results.low;
    b.rh = results.hi;
    b.b_cof = barLength / (b.rh - b.rl);
    b.interc = barLength - (b.rh * b.b_cof);
    b.p1 = truncateToInt(roundingOffset + ((b.r1 * b.b_cof) + b.interc));
    b.p_ob = truncateToInt(roundingOffset + ((o_enf * b.b_cof) + b.interc));
    if (b.rl > o_enf) b.p_ob = outsideBoundsPosition;
    if (o_enf > b.rh) b.p_ob = outsideBoundsPosition;
    return b;
}

Classification classifyObservation(float o_enf, float rl, float rh) {
    Classification result = Classification::None;
    if (rl > o_enf) result = Classification::Abnormal;
    if (o_enf >= rl && rh >= o_enf) result = Classification::Borderline;
    if (o_enf > rh) result = Classification::Normal;
    return result;
}

std::string_view classificationText(Classification classification) {
    switch (classification) {
    case Classification::Abnormal:
        return "ABNORMAL";
    case Classification::Borderline:
        return "Borderline";
    case Classification::Normal:
        return "NORMAL";
    case Classification::None:
        break;
    }
    return {};
}

void editOneDecimal(float value, kalvot::FixedText field) {
    char text[6];
    writeOneDecimal(value, text);
    text[5] = ' ';
    if (field.length() < static_cast<int>(sizeof text)) {
        field.assign({text, sizeof text});
        return;
    }
    std::memcpy(field.data(), text, sizeof text);
    field.fillFrom(sizeof text);
}

} // namespace enf
