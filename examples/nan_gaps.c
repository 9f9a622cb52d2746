/* A curve of measurements with missing values: a value that is not a number (NAN) draws no
   line to or from it, so each missing value leaves a gap. */
#include <kalvot.h>
#include <math.h>

int main(void) {
    enum { n = 49 };
    float hour[n], temperature[n];
    for (int i = 0; i < n; ++i) {
        hour[i] = 0.5f * (float)i;
        temperature[i] = 14.0f + 6.0f * sinf((hour[i] - 9.0f) * 0.2618f);
    }
    temperature[10] = NAN;                              /* one reading lost */
    for (int i = 30; i < 36; ++i) temperature[i] = NAN; /* the sensor off for three hours */

    metafl("PS");
    dorude();
    height(50);
    messag("Temperature with missing readings", 800, 200);
    graf(0.0f, 24.0f, 0.0f, 4.0f, 5.0f, 25.0f, 5.0f, 5.0f);
    color("RED");
    linwid(4);
    curve(hour, temperature, n);
    color("FORE");
    height(30);
    messag("hour of the day", 1350, 1930);
    endgrf();
    kalfin();
    return 0;
}
