/* Weekdays and day numbers. nwkday gives the weekday of any date from the year 1000 on.
   Day numbers (incdat, trfdat) count days from a base date, which no public routine of the
   library sets: called from C, both warn and give nothing, as the end of the program shows.
   The plot shows on which weekday 1 January falls from 2000 to 2030. */
#include <kalvot.h>
#include <stdio.h>

int main(void) {
    static const char* const names[8] = {"(invalid date)", "Monday", "Tuesday",  "Wednesday",
                                         "Thursday",       "Friday", "Saturday", "Sunday"};
    static const int dates[][3] = {{5, 7, 1999},  {1, 1, 2000}, {29, 2, 2000},
                                   {29, 2, 2100}, {1, 1, 2030}, {14, 7, 1789}};
    enum { years = 31 };
    float year[years], weekday[years];

    for (unsigned i = 0; i < sizeof dates / sizeof dates[0]; ++i) {
        const int* d = dates[i];
        const int w = nwkday(d[0], d[1], d[2]);
        printf("%2d.%2d.%d: %d %s\n", d[0], d[1], d[2], w, names[w]);
    }
    for (int i = 0; i < years; ++i) {
        year[i] = (float)(2000 + i);
        weekday[i] = (float)nwkday(1, 1, 2000 + i);
    }

    metafl("PS");
    dorude();
    height(50);
    messag("Weekday of 1 January (1 Monday ... 7 Sunday)", 580, 200);
    graf(2000.0f, 2030.0f, 2000.0f, 10.0f, 1.0f, 7.0f, 1.0f, 1.0f);
    color("BLUE");
    curve(year, weekday, years);
    color("FORE");
    endgrf();
    kalfin();

    int day = 0, month = 0, yearOfDay = 0;
    printf("Day number of 1.1.2000 without a base date: %d\n", incdat(1, 1, 2000));
    trfdat(100, &day, &month, &yearOfDay);
    printf("Date of day number 100 without a base date: %d.%d.%d\n", day, month, yearOfDay);
    return 0;
}
