// BaseDate: the day that day number 0 of date axes stands for; all 0 until one is set.
#pragma once

#include <cstdint>

struct BaseDate {
    int32_t baseDay, baseMonth, baseYear;
    int32_t baseDayOfYear; // 1 = 1 January
    int32_t baseDateSet;
};
