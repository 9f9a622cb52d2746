// cbalvetri: the calculator's one process-wide block of state. The callbacks receive only the
// identifier of the widget that fired, so everything that passes between callbacks, or from a
// callback to the screen routine that built its window, passes through here: the model
// constants, the current inputs and results as numbers and display texts, the reference age
// and sex, the identifiers of the widgets that later routines change, the rebuild requests of
// the screens and the state of a batch run.
#pragma once

#include "app/reference_model.h"
#include "kernel/fixed_text.h"

#include <array>

namespace enf {

using kalvot::FixedField;

// An array numbered from 1, as the block's arrays are: element 1 is the first.
template <class T, int N> class Elements {
public:
    T& operator[](int element) { return items_.at(static_cast<size_t>(element - 1)); }
    const T& operator[](int element) const { return items_.at(static_cast<size_t>(element - 1)); }

private:
    std::array<T, N> items_{};
};

// Members in the block's declaration order.
struct Cbalvetri {
    // Model constants.
    float cons = 0, b_age = 0, b_sex = 0;
    // The subject of the current computation: 0 male, 1 female; years; counts/mm.
    float sex = 0, age = 0, o_enf = 0, a_enf = 0;
    // The reference: years, female fraction, female prevalence in percent.
    float ref_age = 0, ref_sex = 0, prev = 0;
    // Single-value screen: the texts as typed, and the adjusted value's text.
    FixedField<6> cage, co_enf, ca_enf;
    int id_cage = 0, id_co_enf = 0, id_ca_enf = 0;
    int isex = 0; // M/F box: 0 none, 1 M, 2 F
    // 1: the M/F box of the single-value screen; 2: the sex box of the settings screen.
    Elements<int, 10> idbox;
    int from_sub11 = 0, from_sub12 = 0;
    int flag1 = 0; // error line request of the column window
    int flag2 = 0; // error line request of the settings screen
    int flag3 = 0;
    // 1 to 3: the main window's buttons; 4 "COMPUTE"; 5 "Select File".
    Elements<int, 10> idbut;
    Elements<int, 100> id_ok;
    int idback = 0, id_quit = 0;
    FixedField<20> lab_ref_sex, lab_ref_age;
    FixedField<6> nor_ob, nor_ad; // thresholds at the subject's and at the reference age/sex
    Elements<FixedField<20>, 100> col_label;
    int id_lab1 = 0, id_lab2 = 0, id_lab3 = 0, id_lab4 = 0, id_lab5 = 0, id_lab6 = 0, id_lab7 = 0;
    int id_ref_age = 0;
    int isex_ref = 0; // settings sex box: 1 male, 2 female, 3 female prevalence
    int id_cprev = 0;
    FixedField<6> cref_age, cprev;
    int col_enf = 0, col_age = 0, col_sex = 0, col_next = 0;
    FixedField<256> f_in, f_out;
    int id_f_in = 0, id_f_out = 0;
    int no_text = 0, file_ok = 0, ng = 0;
    FixedField<4096> stringa;
    FixedField<20> ch20; // working copy of a text under validation
    int idb6 = 0;
    Elements<int, 100> enf_c, idenf_c, age_c, idage_c, sex_c, idsex_c;
    float b_age1 = 0, b_age2 = 0, se_cons = 0;
    float fit_err = 0;
    FixedField<30> nor_obci, nor_adci; // confidence-interval texts of nor_ob and nor_ad
    int age_set = 0, sex_set = 0, enf_set = 0;
    FixedField<32766> hlp;
    int igreen = 0, id_green = 0;
    int id_ok_sub1 = 0, id_ok_sub2 = 0, id_ok_sub3 = 0;
    int col_set = 0;
    int comma_in = 0; // decimal separator of the input: 0 ".", 1 ",", 2 not yet decided
    int comma_in_change = 0, comma_out = 0, comma_def = 0;
    int nwmax = 0;    // width of the single-value screen
    int adju_off = 0; // 1 while the adjusted column of the single-value screen is hidden
    int id_show = 0, id_noshow = 0;
    int from_show = 0; // rebuild requests of the single-value screen
    int computed = 0;  // 1 while the single-value screen shows a computation's classification
    int p1 = 0, pl = 0, ph = 0, p_ob = 0; // bar positions of the threshold and the observation
    int from_compute = 0;
    float r1 = 0, rl = 0, rh = 0;  // threshold and bounds at the subject's age and sex
    float b_cof = 0, interc = 0;   // scale and offset of the 120-unit bar
    int id1 = 0, id2 = 0, id3 = 0; // the bar's blocks
    int id4 = 0, id5 = 0, id6 = 0; // their labels
    int id7 = 0;                   // the threshold marker
    Elements<int, 20> idx;         // 1 to 7: the pieces of the arrow
    // Beyond the original block: 1 where col_label holds a header field that its 20
    // characters cut inside a UTF-8 character, the field being UTF-8 up to that character's
    // end; only such a name ends in a character cut short.
    Elements<int, 100> col_cut;
};

extern Cbalvetri cbalvetri;

// The model constants as the block holds them, for both roads of the computation.
inline ModelConstants modelConstantsOf(const Cbalvetri& b) {
    return {b.cons, b.b_age, b.b_sex, b.b_age1, b.b_age2, b.se_cons};
}

// Puts the model constants c into the block.
inline void storeModelConstants(Cbalvetri& b, const ModelConstants& c) {
    b.cons = c.cons;
    b.b_age = c.b_age;
    b.b_sex = c.b_sex;
    b.b_age1 = c.b_age1;
    b.b_age2 = c.b_age2;
    b.se_cons = c.se_cons;
}

} // namespace enf
