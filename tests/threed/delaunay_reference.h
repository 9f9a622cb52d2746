// The triangulation as triang made it before it kept a list of its open triangles: every point
// scans every triangle slot and skips the complete ones by a flag. Kept here, in the tests only,
// as the reference the faster routine must match triangle for triangle.
#pragma once

#include <cstdint>

namespace kalvot::reference {

// Same arguments, results and statuses as delaunayTriangulate.
void delaunayTriangulate(const float* x, const float* y, int n, int32_t* i1, int32_t* i2,
                         int32_t* i3, int nmax, int* ntri, int* status);

} // namespace kalvot::reference
