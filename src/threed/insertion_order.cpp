#include "threed/insertion_order.h"

#include <algorithm>
#include <type_traits>
#include <utility>

namespace kalvot {

namespace {

// An order of points along a Hilbert curve that follows the points themselves. A block of
// points is halved at the median along one axis, both halves at the median of all of them along
// the other, and the four quarters taken in the curve's order, each ordered alike with its axes
// turned as the curve turns there. Where the block's bounding box is more than twice as long one
// way as the other, it is cut across its longer side alone, as a k-d tree cuts: along the way
// the curve runs through it, into two halves run the same way; across it, into the near half's
// two quarters with the far half between them, whole. Every part holds at most half the points,
// and no part spans a thin block's length beside another that does (cut across a strip's thin
// side, each half ran the strip's whole length, and on a strip a millionth wide the walk took
// n^1.5 steps), so consecutive points are near each other for any extent and however the points
// crowd (strips, clusters in clusters, outliers, spirals over many decades), and the order takes
// n log n steps whatever their spread. Ties are broken by the other coordinate and then the
// number, so the order is the same every time.
template <class Point> class CurveOrder {
public:
    CurveOrder(const float* x, const float* y) : x(x), y(y) {}

    // axis: 0 x, 1 y, the axis along which the curve runs from the block's start to its end; up:
    // whether it runs up that axis; upOther: whether the block lies up the other axis from there.
    void sort(Point* begin, Point* end, int axis, bool up, bool upOther) const {
        if (end - begin <= 2) {
            if (end - begin == 2 && before(begin[1], begin[0], axis, up))
                std::swap(begin[0], begin[1]);
            return;
        }
        const int other = 1 - axis;
        const double along = extent(begin, end, axis), across = extent(begin, end, other);
        if (along > 2 * across) {
            Point* half = cut(begin, end, axis, up);
            sort(begin, half, axis, up, upOther);
            sort(half, end, axis, up, upOther);
            return;
        }
        if (across > 2 * along) {
            Point* far = cut(begin, end, other, upOther);
            Point* second = cut(begin, far, axis, up);
            Point* last = std::rotate(second, far, end); // the near half's second quarter
            sort(begin, second, other, upOther, up);
            sort(second, last, axis, up, upOther);
            sort(last, end, other, !upOther, !up);
            return;
        }
        // Both halves are cut at the one median of the block along the other axis, so that the
        // quarters meet where the curve passes from one to the next: cut each at its own, they
        // did not, and on points along lines the walk jumped from one quarter to the next.
        Point* middle = begin + (end - begin) / 2;
        std::nth_element(begin, middle, end, [&](const Point& a, const Point& b) {
            return before(a, b, other, upOther);
        });
        const Point pivot = *middle;
        Point* half = cut(begin, end, axis, up);
        Point* first = std::partition(
            begin, half, [&](const Point& a) { return before(a, pivot, other, upOther); });
        Point* third = std::partition(
            half, end, [&](const Point& a) { return !before(a, pivot, other, upOther); });
        sort(begin, first, other, upOther, up);
        sort(first, half, axis, up, upOther);
        sort(half, third, axis, up, upOther);
        sort(third, end, other, !upOther, !up);
    }

private:
    const float* x;
    const float* y;

    // The extent of the points along the axis.
    double extent(const Point* begin, const Point* end, int axis) const {
        float low = coordinate(*begin, axis), high = low;
        for (const Point* p = begin + 1; p < end; ++p) {
            const float c = coordinate(*p, axis);
            low = std::min(low, c);
            high = std::max(high, c);
        }
        return static_cast<double>(high) - static_cast<double>(low);
    }

    float coordinate(const Point& a, int axis) const {
        if constexpr (std::is_same_v<Point, int32_t>)
            return axis == 0 ? x[a] : y[a];
        else
            return axis == 0 ? a.x : a.y;
    }

    int32_t number(const Point& a) const {
        if constexpr (std::is_same_v<Point, int32_t>)
            return a;
        else
            return a.number;
    }

    bool before(const Point& a, const Point& b, int axis, bool up) const {
        const float alongA = coordinate(a, axis), alongB = coordinate(b, axis);
        if (alongA != alongB) return up ? alongA < alongB : alongA > alongB;
        const float acrossA = coordinate(a, 1 - axis), acrossB = coordinate(b, 1 - axis);
        if (acrossA != acrossB) return acrossA < acrossB;
        return number(a) < number(b);
    }

    // The points put in two halves about their median along the axis, the lower first when up;
    // the start of the second half.
    Point* cut(Point* begin, Point* end, int axis, bool up) const {
        Point* middle = begin + (end - begin) / 2;
        if (middle == begin || middle == end) return middle;
        std::nth_element(begin, middle, end,
                         [&](const Point& a, const Point& b) { return before(a, b, axis, up); });
        return middle;
    }
};

template <class Point> void spreadPoints(const float* x, const float* y, Point* points, int count) {
    uint64_t state = 0x9E3779B97F4A7C15u;
    for (int k = count - 1; k > 0; --k) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        std::swap(points[k], points[state % static_cast<uint64_t>(k + 1)]);
    }
    const CurveOrder<Point> curve(x, y);
    for (int end = count; end > 0;) {
        const int begin = end > 64 ? end / 2 : 0;
        curve.sort(points + begin, points + end, 0, true, true);
        end = begin;
    }
}

} // namespace

void spreadOrder(const float* x, const float* y, int32_t* points, int count) {
    spreadPoints(x, y, points, count);
}

void spreadOrder(const float* x, const float* y, NumberedPoint* points, int count) {
    spreadPoints(x, y, points, count);
}

} // namespace kalvot
