// The five console lines of a single-value run of an ENF of 10 for a male of 40, adjusted to
// the default reference (18 years, female), as both the scripted and the on-screen runs of
// the calculator expect them.
#pragma once

#include <string>
#include <vector>

inline const std::vector<std::string> summary = {
    " *- Observed ENF: 10    ( Age=40 Sex= Male )",
    "    Normal treshold at observed age/sex:  10.1 (95%CI: 9.5 - 10.6)",
    "    Adjusted ENF: 12.2  ",
    "    Adjusting age: 18                      Adjusting sex: 100% Female         ",
    "    Normal treshold at adjusting age/sex:  12.3 (95%CI: 11.4 - 13.2)",
};
