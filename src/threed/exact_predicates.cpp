#include "threed/exact_predicates.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace kalvot {

namespace {

// Half a unit in the last place of a double: the relative error of one rounded operation.
constexpr double roundoff = 0x1p-53;

// A signed integer of up to 40 32-bit words: enough for the in-circle determinant of floats as
// far apart as the float range allows (differences of 278 bits, products of four of them).
struct Wide {
    static constexpr int capacity = 40;
    uint32_t word[capacity];
    int size = 0; // words in use, the top one not zero
    bool negative = false;

    static Wide of(int64_t value) {
        Wide w;
        w.negative = value < 0;
        uint64_t magnitude =
            w.negative ? ~static_cast<uint64_t>(value) + 1 : static_cast<uint64_t>(value);
        while (magnitude != 0) {
            w.word[w.size++] = static_cast<uint32_t>(magnitude);
            magnitude >>= 32;
        }
        return w;
    }
    // value * 2^shift
    static Wide shifted(int64_t value, int shift) {
        Wide w = of(value);
        if (w.size == 0 || shift == 0) return w;
        const int words = shift / 32, bits = shift % 32;
        uint32_t moved[capacity] = {};
        int size = w.size + words + 1;
        for (int i = 0; i < w.size; ++i) {
            const uint64_t part = static_cast<uint64_t>(w.word[i]) << bits;
            moved[i + words] |= static_cast<uint32_t>(part);
            moved[i + words + 1] |= static_cast<uint32_t>(part >> 32);
        }
        std::memcpy(w.word, moved, sizeof moved);
        w.size = size;
        w.trim();
        return w;
    }
    void trim() {
        while (size > 0 && word[size - 1] == 0) --size;
        if (size == 0) negative = false;
    }
    int sign() const { return size == 0 ? 0 : negative ? -1 : 1; }
};

int compareMagnitude(const Wide& a, const Wide& b) {
    if (a.size != b.size) return a.size < b.size ? -1 : 1;
    for (int i = a.size - 1; i >= 0; --i)
        if (a.word[i] != b.word[i]) return a.word[i] < b.word[i] ? -1 : 1;
    return 0;
}

// |a| + |b| and |a| - |b| (|a| >= |b|), with the sign given.
Wide addMagnitudes(const Wide& a, const Wide& b, bool negative) {
    Wide r;
    const int n = a.size > b.size ? a.size : b.size;
    uint64_t carry = 0;
    for (int i = 0; i < n; ++i) {
        const uint64_t sum = carry + (i < a.size ? a.word[i] : 0u) + (i < b.size ? b.word[i] : 0u);
        r.word[i] = static_cast<uint32_t>(sum);
        carry = sum >> 32;
    }
    r.size = n;
    if (carry != 0) r.word[r.size++] = static_cast<uint32_t>(carry);
    r.negative = negative;
    r.trim();
    return r;
}

Wide subtractMagnitudes(const Wide& a, const Wide& b, bool negative) {
    Wide r;
    int64_t borrow = 0;
    for (int i = 0; i < a.size; ++i) {
        int64_t diff = static_cast<int64_t>(a.word[i]) - (i < b.size ? b.word[i] : 0u) - borrow;
        borrow = diff < 0 ? 1 : 0;
        if (diff < 0) diff += int64_t{1} << 32;
        r.word[i] = static_cast<uint32_t>(diff);
    }
    r.size = a.size;
    r.negative = negative;
    r.trim();
    return r;
}

Wide operator+(const Wide& a, const Wide& b) {
    if (a.negative == b.negative) return addMagnitudes(a, b, a.negative);
    return compareMagnitude(a, b) >= 0 ? subtractMagnitudes(a, b, a.negative)
                                       : subtractMagnitudes(b, a, b.negative);
}

Wide operator-(const Wide& a, Wide b) {
    b.negative = !b.negative;
    b.trim();
    return a + b;
}

Wide operator*(const Wide& a, const Wide& b) {
    Wide r;
    if (a.size == 0 || b.size == 0) return r;
    uint32_t out[2 * Wide::capacity] = {};
    for (int i = 0; i < a.size; ++i) {
        uint64_t carry = 0;
        for (int j = 0; j < b.size; ++j) {
            const uint64_t t = static_cast<uint64_t>(a.word[i]) * b.word[j] + out[i + j] + carry;
            out[i + j] = static_cast<uint32_t>(t);
            carry = t >> 32;
        }
        out[i + b.size] = static_cast<uint32_t>(carry);
    }
    r.size = a.size + b.size;
    std::memcpy(r.word, out, sizeof(uint32_t) * static_cast<size_t>(r.size));
    r.negative = a.negative != b.negative;
    r.trim();
    return r;
}

// A float as an odd integer times a power of two (0 for zero).
struct Dyadic {
    int64_t odd;
    int exponent;
};

Dyadic dyadic(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    const int biased = static_cast<int>((bits >> 23) & 0xffu);
    int64_t m = bits & 0x7fffffu;
    int e = -149;
    if (biased != 0) {
        m |= 0x800000;
        e = biased - 150;
    }
    if (m == 0) return {0, 0};
    const int zeros = __builtin_ctzll(static_cast<unsigned long long>(m));
    m >>= zeros;
    e += zeros;
    return {(bits >> 31) != 0 ? -m : m, e};
}

// Coordinates as integers of one common unit: machine integers when they fit in 62 bits,
// wide ones otherwise.
template <int N> struct CommonUnit {
    int64_t small[N];
    Wide wide[N];
    bool fits = true;

    explicit CommonUnit(const float (&v)[N]) {
        Dyadic d[N];
        int least = 1 << 30;
        for (int i = 0; i < N; ++i) {
            d[i] = dyadic(v[i]);
            if (d[i].odd != 0 && d[i].exponent < least) least = d[i].exponent;
        }
        for (int i = 0; i < N; ++i)
            if (d[i].odd != 0 && d[i].exponent - least > 62 - 24) fits = false;
        for (int i = 0; i < N; ++i) {
            const int shift = d[i].odd == 0 ? 0 : d[i].exponent - least;
            if (fits)
                small[i] = d[i].odd * (int64_t{1} << shift);
            else
                wide[i] = Wide::shifted(d[i].odd, shift);
        }
    }
};

int signOf(__int128 v) {
    return v > 0 ? 1 : v < 0 ? -1 : 0;
}

int exactOrientation(float ax, float ay, float bx, float by, float cx, float cy) {
    const float v[6] = {ax, ay, bx, by, cx, cy};
    const CommonUnit<6> u(v);
    if (u.fits) {
        // Values below 2^62: differences below 2^63, products below 2^126.
        const int64_t abx = u.small[2] - u.small[0], aby = u.small[3] - u.small[1];
        const int64_t acx = u.small[4] - u.small[0], acy = u.small[5] - u.small[1];
        if (std::llabs(abx) < (int64_t{1} << 62) && std::llabs(aby) < (int64_t{1} << 62) &&
            std::llabs(acx) < (int64_t{1} << 62) && std::llabs(acy) < (int64_t{1} << 62))
            return signOf(static_cast<__int128>(abx) * acy - static_cast<__int128>(aby) * acx);
        const Wide w = Wide::of(abx) * Wide::of(acy) - Wide::of(aby) * Wide::of(acx);
        return w.sign();
    }
    Wide w[6];
    for (int i = 0; i < 6; ++i) w[i] = u.wide[i];
    return ((w[2] - w[0]) * (w[5] - w[1]) - (w[3] - w[1]) * (w[4] - w[0])).sign();
}

// The in-circle determinant of the differences to d, wide.
int wideInCircle(const Wide (&dx)[3], const Wide (&dy)[3]) {
    const Wide alift = dx[0] * dx[0] + dy[0] * dy[0];
    const Wide blift = dx[1] * dx[1] + dy[1] * dy[1];
    const Wide clift = dx[2] * dx[2] + dy[2] * dy[2];
    const Wide bc = dx[1] * dy[2] - dy[1] * dx[2];
    const Wide ca = dx[2] * dy[0] - dy[2] * dx[0];
    const Wide ab = dx[0] * dy[1] - dy[0] * dx[1];
    return (alift * bc + blift * ca + clift * ab).sign();
}

int exactInCircle(const float (&v)[8]) {
    const CommonUnit<8> u(v);
    Wide dx[3], dy[3];
    if (u.fits) {
        int64_t sx[3], sy[3];
        bool small = true;
        for (int i = 0; i < 3; ++i) {
            sx[i] = u.small[2 * i] - u.small[6];
            sy[i] = u.small[2 * i + 1] - u.small[7];
            small = small && std::llabs(sx[i]) < (int64_t{1} << 30) &&
                    std::llabs(sy[i]) < (int64_t{1} << 30);
        }
        if (small) {
            // Differences below 2^30: lifts and minors below 2^61, the sum below 2^124.
            using I = __int128;
            const I alift = I{sx[0]} * sx[0] + I{sy[0]} * sy[0];
            const I blift = I{sx[1]} * sx[1] + I{sy[1]} * sy[1];
            const I clift = I{sx[2]} * sx[2] + I{sy[2]} * sy[2];
            const I bc = I{sx[1]} * sy[2] - I{sy[1]} * sx[2];
            const I ca = I{sx[2]} * sy[0] - I{sy[2]} * sx[0];
            const I ab = I{sx[0]} * sy[1] - I{sy[0]} * sx[1];
            return signOf(alift * bc + blift * ca + clift * ab);
        }
        for (int i = 0; i < 3; ++i) {
            dx[i] = Wide::of(sx[i]);
            dy[i] = Wide::of(sy[i]);
        }
        return wideInCircle(dx, dy);
    }
    for (int i = 0; i < 3; ++i) {
        dx[i] = u.wide[2 * i] - u.wide[6];
        dy[i] = u.wide[2 * i + 1] - u.wide[7];
    }
    return wideInCircle(dx, dy);
}

} // namespace

int orientationSign(float ax, float ay, float bx, float by, float cx, float cy) {
    // Three points of one vertical or horizontal line, as on the columns and rows of gridded
    // data: the sum below is 0 within its bound, which cannot tell it from a small turn.
    if ((ax == bx && ax == cx) || (ay == by && ay == cy)) return 0;
    // The two products carry the rounding of the differences and their own: together less
    // than 4 units of their size; the subtraction adds one of the result's.
    const double left = (static_cast<double>(bx) - ax) * (static_cast<double>(cy) - ay);
    const double right = (static_cast<double>(by) - ay) * (static_cast<double>(cx) - ax);
    const double det = left - right;
    const double bound = 8 * roundoff * (std::fabs(left) + std::fabs(right));
    if (det > bound) return 1;
    if (det < -bound) return -1;
    return exactOrientation(ax, ay, bx, by, cx, cy);
}

int inCircleSign(float ax, float ay, float bx, float by, float cx, float cy, float dx, float dy) {
    const double adx = static_cast<double>(ax) - dx, ady = static_cast<double>(ay) - dy;
    const double bdx = static_cast<double>(bx) - dx, bdy = static_cast<double>(by) - dy;
    const double cdx = static_cast<double>(cx) - dx, cdy = static_cast<double>(cy) - dy;
    const double bcx = bdx * cdy, bcy = bdy * cdx;
    const double cax = cdx * ady, cay = cdy * adx;
    const double abx = adx * bdy, aby = ady * bdx;
    const double alift = adx * adx + ady * ady;
    const double blift = bdx * bdx + bdy * bdy;
    const double clift = cdx * cdx + cdy * cdy;
    const double det = alift * (bcx - bcy) + blift * (cax - cay) + clift * (abx - aby);
    // Each term's rounding, that of the differences included, stays below 11 units of the
    // term's permanent (the same sum with every product taken positive); 16 leaves room.
    const double permanent = alift * (std::fabs(bcx) + std::fabs(bcy)) +
                             blift * (std::fabs(cax) + std::fabs(cay)) +
                             clift * (std::fabs(abx) + std::fabs(aby));
    const double bound = 16 * roundoff * permanent;
    if (det > bound) return 1;
    if (det < -bound) return -1;
    const float v[8] = {ax, ay, bx, by, cx, cy, dx, dy};
    return exactInCircle(v);
}

} // namespace kalvot
