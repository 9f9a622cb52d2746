// The reference model of ENF density: the normal threshold (the fitted 5th-percentile line)
// with its 95% bounds at the subject's age and sex and at the reference age and sex, and the
// observation adjusted to the reference.
//
// Every step is one 32-bit float operation in the order and grouping written here, so that
// the single-value computation and the batch run, which both call computeReferenceModel,
// give bit-identical numbers for the same inputs.
#pragma once

#include "kernel/fixed_text.h"

#include <string_view>

namespace enf {

struct ModelConstants {
    float cons;    // threshold of a male at age 0
    float b_age;   // change of the threshold per year of age
    float b_sex;   // difference female minus male
    float b_age1;  // fit-error coefficient of the square root of age/10
    float b_age2;  // fit-error coefficient of the cube of age/10
    float se_cons; // fit-error constant
};

inline constexpr ModelConstants referenceModelConstants{12.23077f,   -0.0538462f, 1.023077f,
                                                        -0.3382401f, 0.0008531f,  0.9096225f};

struct ModelInputs {
    float o_enf;   // observed ENF, counts/mm
    float age;     // years
    float sex;     // 0 male, 1 female
    float ref_age; // reference age, years
    float ref_sex; // reference female fraction
};

struct ModelResults {
    float ageTerm;
    float sexTerm;
    float residual;
    float referenceTerms;
    float a_enf;     // the observation adjusted to the reference
    float threshold; // T, at the subject's age and sex
    float subjectFitError;
    float low, hi;            // bounds of T
    float referenceThreshold; // R, at the reference age and sex
    float fit_err;            // fit error at the reference age
    float referenceLow, referenceHi;
};

ModelResults computeReferenceModel(const ModelConstants& constants, const ModelInputs& inputs);
// The a_enf of computeReferenceModel for the observation o_enf, from results computed at the
// same age, sex and reference (the other results do not depend on the observation).
float adjustedObservation(const ModelResults& results, float o_enf);

// Place of the threshold and of the observation on the 120-unit classification bar, whose
// ends stand for the bounds.
struct BarPositions {
    float r1, rl, rh; // threshold and its bounds
    float b_cof;      // scale
    float interc;     // offset
    int p1;           // the threshold's position
    int p_ob;         // the observation's position; 50 outside the bounds
};

BarPositions computeBar(const ModelResults& results, float o_enf);

// Three separate tests: a NaN passes none of them.
enum class Classification { None, Abnormal, Borderline, Normal };
Classification classifyObservation(float o_enf, float rl, float rh);
// "ABNORMAL", "Borderline", "NORMAL", or an empty text.
std::string_view classificationText(Classification classification);

// The one-decimal text of a value: 5 characters right-adjusted (halves away from zero after
// the digits beyond the 8th significant one are dropped; five asterisks when it does not
// fit; NaN and INF spelled out), followed by one blank. field is assigned these 6 characters.
void editOneDecimal(float value, kalvot::FixedText field);
// The same text without its closing blank: the five characters written at text, for a writer
// that puts them straight where they go.
void writeOneDecimal(float value, char* text);

} // namespace enf
