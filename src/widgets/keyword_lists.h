// The keyword lists of the widget routines: four-character keys five characters apart,
// shorter keys padded with blanks.
#pragma once

namespace kalvot::keywords {

// Holds each set of keywords as one string in which key n starts at offset 5 * (n - 1): FORM, the
// third key here, starts at 10. The strings carry no key count, so code that takes a count beside
// the list, as gwgatt does for its single key, must agree with the list's length.
inline constexpr const char* layouts = "VERT+HORI+FORM";

// swgtyp: the type keywords of each widget kind.
inline constexpr const char* listTypes = "AUTO+SCRO+NOSC+VSCR";
inline constexpr const char* boxTypes = "VERT+HORI+GRID";
inline constexpr const char* scaleTypes = "VERT+HORI";
inline constexpr const char* drawTypes = "NOSC+SCRO";
// HORI comes first here and in separatorTypes, but second in boxTypes and scaleTypes, so a key's
// place holds for its own list only.
inline constexpr const char* progressTypes = "HORI+VERT";
inline constexpr const char* tableTypes = "AUTO+SCRO+NOSC";
inline constexpr const char* mainTypes = "NOSC+SCRO+RESI+NORE";
inline constexpr const char* fileTypes = "OPEN+SAVE";
inline constexpr const char* separatorTypes = "HORI+VERT";
inline constexpr const char* popupTypes = "MENU+STRI";
inline constexpr const char* textTypes = "EDIT+NOED";

// swgjus.
inline constexpr const char* justifications = "LEFT+CENT+RIGH";
inline constexpr const char* justifiedKinds = "LABE+BUTT+TABL";

// swgopt: the values of each option.
inline constexpr const char* positionValues = "STAN+CENT";
inline constexpr const char* maskValues = "STAN+USER";
// The blank after TOP keeps the key at four characters.
inline constexpr const char* dialogValues = "STAN+TOP ";
inline constexpr const char* callValues = "RETU+CHAN+BOTH";
inline constexpr const char* scrollValues = "BUTT+TRAC+END ";
inline constexpr const char* closeValues = "QUIT+OK  ";
inline constexpr const char* switchValues = "OFF +ON  ";
inline constexpr const char* headerValues = "NONE+COLU+ROWS+BOTH";
// Ordered differently from headerValues: BOTH is second here and fourth there.
inline constexpr const char* borderValues = "NONE+BOTH+ROWS+COLU";
// Four pairs, each with the negative key first: NOSM is 1 and SMOO 2, NOLA 7 and LABE 8.
inline constexpr const char* progressValues = "NOSM+SMOO+NOBA+BACK+NOFR+FRAM+NOLA+LABE";
inline constexpr const char* verifyValues =
    "NONE+INTE+FLOA+DLOA+EFLO+DIGI+ALPH+NALP+EMAI+TIME+DATE+PHON+HEXA+OCT ";
inline constexpr const char* separatorValues = "STAN+SING+DOUB+DASH+DDAS";
inline constexpr const char* sliderValues = "VALU+NOVA";
inline constexpr const char* encodingValues = "ANSI+UTF8+RUSS+GREE";

inline constexpr const char* colourParts = "BACK+FORE+SCRO+LTEX+PBAR+RESE";
// Each negative key stands three places before its positive one: NOOK is 1, OK is 4.
inline constexpr const char* menuEntries = "NOOK+NOQU+NOHE+OK  +QUIT+HELP";
inline constexpr const char* modes = "AUTO+XWIN+ASCI";
inline constexpr const char* integerOptions = "LIST+TABL+DLIS+VMAR+HMAR";
inline constexpr const char* margins = "LEFT+TOP +RIGH+BOTT";
inline constexpr const char* mixOptions = "SEP ";
inline constexpr const char* arrayOptions = "TABL";

} // namespace kalvot::keywords
