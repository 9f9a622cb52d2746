/*
 * Pins the results of the reference model to the last bit, and the texts made from them to the
 * character. The model helper passes an observation, a subject and a reference to
 * computeReferenceModel. The results go on to computeBar for positions on a bar, to
 * classifyObservation for a class, and through edited to editOneDecimal for fixed-width texts.
 * That last step is also compared with plainOneDecimal, a second writing of the same rounding
 * rule, over a wide sample of floats.
 */
#include "app/reference_model.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

using namespace enf;

namespace {

// The codes take part in the arithmetic: at age 0 the threshold is cons + b_sex * sex, so other
// values would shift the results.
constexpr float male = 0.0f, female = 1.0f;
constexpr float defaultRefAge = 18.0f, defaultRefSex = 1.0f;

// Comparing bits demands the exact float, tells 0.0 from -0.0, and lets a NaN equal itself.
uint32_t bits(float x) {
    return std::bit_cast<uint32_t>(x);
}

ModelResults model(float o_enf, float age, float sex, float refAge = defaultRefAge,
                   float refSex = defaultRefSex) {
    // All five inputs are floats, so a swapped pair would compile; the order is observation,
    // subject age and sex, then reference age and sex.
    return computeReferenceModel(referenceModelConstants, {o_enf, age, sex, refAge, refSex});
}

std::string edited(float value) {
    kalvot::FixedField<6> field;
    editOneDecimal(value, field);
    return std::string(field.view());
}

struct Expected {
    const char* name;
    float actual, expected;
};

void expectBits(std::initializer_list<Expected> values) {
    // The streamed floats show six significant digits and can look alike in a failure; the bit
    // patterns printed with them differ.
    for (const Expected& v : values)
        EXPECT_EQ(bits(v.actual), bits(v.expected))
            << v.name << ": " << v.actual << " instead of " << v.expected;
}

TEST(ReferenceModel, MaleAge40Observed10) {
    ModelResults r = model(10.0f, 40.0f, male);
    BarPositions bar = computeBar(r, 10.0f);
    expectBits({{"age term", r.ageTerm, -2.15384793f},
                {"threshold", r.threshold, 10.0769224f},
                {"fit error at 40", r.subjectFitError, 0.287740707f},
                {"low", r.low, 9.5129509f},
                {"hi", r.hi, 10.6408939f},
                {"b_cof", bar.b_cof, 106.388351f},
                {"a_enf", r.a_enf, 12.2076931f},
                {"reference threshold", r.referenceThreshold, 12.2846155f},
                {"reference low", r.referenceLow, 11.3814449f},
                {"reference hi", r.referenceHi, 13.1877861f}});
    expectBits({{"r1", bar.r1, r.threshold}, {"rl", bar.rl, r.low}, {"rh", bar.rh, r.hi}});
    // Positions count from low in units of b_cof. The threshold lies midway, at 60, and the
    // observation at (10 - 9.51295) * 106.388 = 51.8, rounded to 52.
    EXPECT_EQ(bar.p1, 60);
    EXPECT_EQ(bar.p_ob, 52);
}

TEST(ReferenceModel, OtherSubjectsAndReferences) {
    ModelResults old = model(0.0f, 18.0f, female, 80.0f, male);
    ModelResults low = model(5.0f, 40.0f, male);
    expectBits({{"a_enf, reference 80 male", old.a_enf, -4.3615413f},
                {"R, reference 80 male", old.referenceThreshold, 7.9230742f},
                {"reference low, 80 male", old.referenceLow, 7.159219f},
                {"reference hi, 80 male", old.referenceHi, 8.68693f},
                {"a_enf, observed 5", low.a_enf, 7.2076931f}});

    // A female subject of the reference age: the same threshold and bounds on both sides, and
    // an observation of 10 taken through the terms and back unchanged.
    ModelResults same = model(10.0f, 18.0f, female);
    expectBits({{"T = R", same.threshold, same.referenceThreshold},
                {"low", same.low, same.referenceLow},
                {"hi", same.hi, same.referenceHi},
                {"a_enf", same.a_enf, 10.0f},
                {"R", same.referenceThreshold, 12.2846155f}});

    // Age 0: the fit error is the constant alone.
    ModelResults newborn = model(10.0f, 0.0f, female);
    const ModelConstants& c = referenceModelConstants;
    expectBits({{"fit error at 0", newborn.subjectFitError, c.se_cons},
                {"threshold at 0", newborn.threshold, c.cons + c.b_sex * female}});
}

// An observation outside the bounds gets position 50 whichever side it is on; the classification
// tells the sides apart, Abnormal below low and Normal above hi. The bounds themselves count as
// Borderline.
TEST(ReferenceModel, BarAndClassification) {
    ModelResults r = model(10.0f, 40.0f, male);
    struct Case {
        float o_enf;
        int p_ob;
        Classification classification;
    } cases[] = {
        {10.0f, 52, Classification::Borderline},  {11.0f, 50, Classification::Normal},
        {5.0f, 50, Classification::Abnormal},     {9.6f, 9, Classification::Borderline},
        {10.6f, 116, Classification::Borderline}, {r.low, 0, Classification::Borderline},
    };
    for (const Case& c : cases) {
        ModelResults again = model(c.o_enf, 40.0f, male);
        BarPositions bar = computeBar(again, c.o_enf);
        // The threshold does not depend on the observation, so its position is the same in each
        // case.
        EXPECT_EQ(bar.p1, 60) << c.o_enf;
        EXPECT_EQ(bar.p_ob, c.p_ob) << c.o_enf;
        EXPECT_EQ(classifyObservation(c.o_enf, bar.rl, bar.rh), c.classification) << c.o_enf;
    }
    EXPECT_EQ(classifyObservation(r.hi, r.low, r.hi), Classification::Borderline);
    // A NaN compares false with both bounds and so belongs to no class.
    EXPECT_EQ(classifyObservation(std::nanf(""), r.low, r.hi), Classification::None);
    EXPECT_EQ(classificationText(Classification::Abnormal), "ABNORMAL");
    EXPECT_EQ(classificationText(Classification::Borderline), "Borderline");
    EXPECT_EQ(classificationText(Classification::Normal), "NORMAL");
    EXPECT_EQ(classificationText(Classification::None), "");
}

// At age 1e14 the threshold is still finite but too wide for the field, hence asterisks, while the
// bounds have overflowed to infinities. A negative reference age spoils just the two reference
// bounds; the reference threshold and a_enf remain numbers.
TEST(ReferenceModel, NumberTextsOfAComputation) {
    struct Case {
        const char* name;
        ModelResults r;
        const char* texts[7]; // a_enf, T, low, hi, R, reference low, reference hi
    } cases[] = {
        {"male 40, observed 10",
         model(10.0f, 40.0f, male),
         {" 12.2 ", " 10.1 ", "  9.5 ", " 10.6 ", " 12.3 ", " 11.4 ", " 13.2 "}},
        {"female 65, observed 12.3",
         model(12.3f, 65.0f, female),
         {" 14.8 ", "  9.8 ", "  9.2 ", " 10.3 ", " 12.3 ", " 11.4 ", " 13.2 "}},
        {"reference 80 male",
         model(0.0f, 18.0f, female, 80.0f, male),
         {" -4.4 ", " 12.3 ", " 11.4 ", " 13.2 ", "  7.9 ", "  7.2 ", "  8.7 "}},
        {"age 1e14",
         model(10.0f, 1e14f, male),
         {"***** ", "***** ", " -INF ", "  INF ", " 12.3 ", " 11.4 ", " 13.2 "}},
        {"negative reference age",
         model(10.0f, 40.0f, male, -5.0f, female),
         {" 13.4 ", " 10.1 ", "  9.5 ", " 10.6 ", " 13.5 ", " -NaN ", " -NaN "}},
    };
    for (const Case& c : cases) {
        // The order must match the texts column of the table, since values are paired by index.
        const float values[7] = {c.r.a_enf,      c.r.threshold,          c.r.low,
                                 c.r.hi,         c.r.referenceThreshold, c.r.referenceLow,
                                 c.r.referenceHi};
        for (int i = 0; i < 7; ++i) EXPECT_EQ(edited(values[i]), c.texts[i]) << c.name << " " << i;
    }
}

// The sign bit matters because it is printed: " -NaN " instead of "  NaN ". On x86, SSE arithmetic
// answers an invalid operation with a NaN whose sign bit is set.
TEST(ReferenceModel, NegativeReferenceAgeGivesTheDefaultNaN) {
    ModelResults r = model(10.0f, 40.0f, male, -5.0f, female);
    EXPECT_TRUE(std::isnan(r.fit_err));
    EXPECT_TRUE(std::signbit(r.fit_err));
    EXPECT_TRUE(std::isfinite(r.referenceThreshold));
}

// Rounding works on the value the float really holds: 0.35f lies just below 0.35 and gives 0.3,
// while 12.25f is an exact tie and goes up to 12.3. A value that rounds to zero loses its minus.
TEST(OneDecimalText, EditingRule) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float value;
        const char* text;
    } cases[] = {
        {12.25f, " 12.3 "},  {-3.25f, " -3.3 "},        {0.05f, "  0.1 "},
        {0.35f, "  0.3 "},   {-0.04f, "  0.0 "},        {999.94f, "999.9 "},
        {999.95f, "***** "}, {-99.9f, "-99.9 "},        {-99.96f, "***** "},
        {0.0f, "  0.0 "},    {-0.0f, "  0.0 "},         {0.95f, "  0.9 "},
        {-0.05f, " -0.1 "},  {99.95f, " 99.9 "},        {1000.0f, "***** "},
        {-100.0f, "***** "}, {1e-30f, "  0.0 "},        {1e30f, "***** "},
        {-1e30f, "***** "},  {1e-45f, "  0.0 "},        {inf, "  INF "},
        {-inf, " -INF "},    {std::nanf(""), "  NaN "}, {-std::nanf(""), " -NaN "},
    };
    for (const Case& c : cases) EXPECT_EQ(edited(c.value), c.text) << c.value;

    // In a longer target the text keeps its place at the front and the rest is blanked, so no '?'
    // may survive.
    std::string longer(8, '?');
    editOneDecimal(1.0f, longer);
    EXPECT_EQ(longer, "  1.0   ");
}

// The rule written out plainly: half away from zero on |value| * 10 in double precision.
std::string plainOneDecimal(float value) {
    if (std::isnan(value)) return std::signbit(value) ? " -NaN " : "  NaN ";
    if (std::isinf(value)) return value < 0 ? " -INF " : "  INF ";
    // The product is exact: a float's 24-bit significand times 10 fits easily in a double, so a
    // tie seen here is a real tie.
    const double scaled = std::fabs(static_cast<double>(value)) * 10.0;
    // Must come before the conversion, which is undefined for values beyond long long. The limit
    // is far above the 9999 tenths that fit, so no printable value is lost.
    if (!(scaled < 1e7)) return "***** ";
    const long long tenths = static_cast<long long>(std::floor(scaled + 0.5));
    const bool negative = value < 0 && tenths > 0;
    // The text has five columns and a minus takes one: 999.9 is the widest positive, -99.9 the
    // widest negative. This also keeps 5 - text.size() below from wrapping around.
    if (tenths > (negative ? 999 : 9999)) return "***** ";
    std::string text =
        (negative ? "-" : "") + std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
    return std::string(5 - text.size(), ' ') + text + " ";
}

// Floats across their whole range, and those next to every half-tenth up to the widest
// text of either sign.
TEST(OneDecimalText, AgreesWithThePlainRule) {
    // The counter has 64 bits because a 32-bit one would wrap before exceeding UINT32_MAX and
    // never stop. The stride leaves about a million patterns, covering both signs.
    for (uint64_t pattern = 0; pattern <= UINT32_MAX; pattern += 4099) {
        const float value = std::bit_cast<float>(static_cast<uint32_t>(pattern));
        ASSERT_EQ(edited(value), plainOneDecimal(value)) << value;
    }
    // The range takes in both width limits: k = 999 gives 99.95, where negatives stop fitting, and
    // k = 9999 gives 999.95 for positives.
    for (int k = 0; k <= 10000; ++k) {
        const float half = (static_cast<float>(k) + 0.5f) / 10.0f;
        for (float sign : {1.0f, -1.0f}) {
            float value = sign * half;
            // Backs up three floats towards zero; the seven checks then run from three below the
            // half-tenth to three beyond it. The target of 2000 lies past the largest half,
            // 1000.05, so each step leads away from zero.
            for (int step = 0; step < 3; ++step) value = std::nextafter(value, 0.0f);
            for (int step = 0; step < 7; ++step) {
                ASSERT_EQ(edited(value), plainOneDecimal(value)) << value;
                value = std::nextafter(value, sign * 2000.0f);
            }
        }
    }
}

} // namespace
