#include "app/colour_codes.h"

#include "app/widget_calls.h"
#include "platform/console_lines.h"

#include <array>

namespace enf {

namespace {

// Components as integers n of n/256.
struct Rgb {
    int red, green, blue;
};

constexpr std::array<Rgb, 26> backgrounds{{
    {150, 150, 150}, // 1 grey
    {250, 250, 250}, // 2 near white
    {0, 0, 0},       // 3 black
    {25, 25, 25},    // 4 near black
    {220, 220, 256}, // 5 pale blue
    {14, 75, 70},    // 6 dark teal
    {256, 0, 0},     // 7 red
    {0, 256, 0},     // 8 green
    {0, 0, 256},     // 9 blue
    {200, 200, 256}, // 10 light blue
    {255, 232, 177}, // 11 cream
    {240, 230, 230}, // 12 pale pink
    {200, 256, 200}, // 13 light green
    {256, 200, 200}, // 14 light red
    {1, 71, 110},    // 15 dark blue
    {57, 90, 105},   // 16 slate
    {71, 111, 129},  // 17 steel
    {113, 159, 154}, // 18 grey green
    {19, 35, 58},    // 19 navy
    {134, 168, 203}, // 20 light steel blue
    {249, 206, 67},  // 21 amber
    {167, 86, 23},   // 22 brown
    {56, 45, 61},    // 23 dark purple grey
    {126, 81, 78},   // 24 rose brown
    {28, 155, 146},  // 25 teal
    {1, 71, 110},    // 26 dark blue, as 15
}};

constexpr std::array<Rgb, 11> characters{{
    {0, 0, 0},       // 1 black
    {256, 0, 0},     // 2 red
    {0, 256, 0},     // 3 green
    {0, 0, 256},     // 4 blue
    {256, 256, 0},   // 5 yellow
    {0, 120, 0},     // 6 dark green
    {153, 0, 156},   // 7 purple
    {1, 256, 256},   // 8 cyan
    {0, 0, 150},     // 9 dark blue
    {249, 206, 67},  // 10 amber
    {256, 256, 256}, // 11 white
}};

constexpr int resetCode = 99;

void setColour(const Rgb& rgb, const char* part) {
    auto component = [](int n) { return static_cast<float>(n) / 256.0f; };
    widgets::colour(component(rgb.red), component(rgb.green), component(rgb.blue), part);
}

} // namespace

void Back_color(int& color) {
    if (color == resetCode) {
        widgets::colour(0.0f, 0.0f, 0.0f, "RESET");
    } else if (color >= 1 && color <= static_cast<int>(backgrounds.size())) {
        setColour(backgrounds[static_cast<size_t>(color - 1)], "BACK");
    } else {
        rtl::consoleLine({" ERRORE DI SELEZIONE: sub Back_color()"});
    }
}

void Char_color(int& color) {
    if (color >= 1 && color <= static_cast<int>(characters.size()))
        setColour(characters[static_cast<size_t>(color - 1)], "FORE");
    else
        rtl::consoleLine({" ERRORE DI SELEZIONE: sub Char_color()"});
}

} // namespace enf
