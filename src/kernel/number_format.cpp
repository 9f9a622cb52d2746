#include "kernel/number_format.h"

#include "kernel/plot_context.h"
#include "kernel/text_routines.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kalvot {

namespace {

// Writes characters into a buffer of size bytes, dropping what does not fit.
class BoundedWriter {
public:
    BoundedWriter(char* buf, int size) : buf_(buf), room_(size > 0 ? size - 1 : 0) {}
    void put(char c) {
        if (len_ < room_) buf_[len_++] = c;
    }
    void put(const char* text) {
        while (*text != '\0') put(*text++);
    }
    // Repeats c count times; counts beyond the room stop early.
    void repeat(char c, long long count) {
        for (long long i = 0; i < count && len_ < room_; ++i) buf_[len_++] = c;
    }
    int finish() {
        if (room_ >= 0 && buf_ != nullptr) buf_[len_] = '\0';
        return len_;
    }
    char* data() { return buf_; }

private:
    char* buf_;
    int room_;
    int len_ = 0;
};

// With at most 60 decimals even the largest float's digits fit the 100-digit store;
// absurd counts would make the scaled value overflow to infinity and never end.
constexpr int maxDecimals = 60;
constexpr int maxDigits = 100;

} // namespace

int formatFloat(float value, int decimals, char* buf, int size, int width) {
    if (size < 1) return 0;
    BoundedWriter out(buf, size);
    if (std::isnan(value) || std::isinf(value)) {
        // Not a number and infinities have no digits: name them, right-aligned.
        const char* text = std::isnan(value) ? "NaN" : (value < 0 ? "-Inf" : "Inf");
        long long length = static_cast<long long>(std::strlen(text));
        if (width > 0) out.repeat(' ', width - length);
        out.put(text);
        return out.finish();
    }
    decimals = std::min(decimals, maxDecimals);
    double magnitude = std::fabs(static_cast<double>(value));
    double r = decimals <= 0 ? std::floor(magnitude + 0.5)
                             : std::floor(magnitude * std::pow(10.0, decimals) + 0.5);
    // A negative value that rounds to zero prints without its sign (unless aligned). Decided
    // here rather than on the written text, which a small buffer may have cut.
    bool negative = value < 0 && !(width == 0 && r == 0);

    char digits[maxDigits]; // lowest digit first
    int n = 0;
    if (r == 0) {
        digits[n++] = '0';
    } else {
        while (r > 0.5 && n < maxDigits) {
            digits[n++] = static_cast<char>('0' + static_cast<int>(std::fmod(r, 10.0) + 0.5));
            r = std::floor((r + 0.5) / 10.0);
        }
    }

    int sign = negative ? 1 : 0;
    if (width > 0) {
        long long length = n <= decimals   ? decimals + 2LL + sign
                           : decimals >= 0 ? n + sign + 1LL
                                           : static_cast<long long>(n + sign);
        out.repeat(' ', width - length);
    }
    if (negative) out.put('-');
    if (n <= decimals) {
        out.put("0.");
        out.repeat('0', decimals - n);
    }
    for (int i = n - 1; i >= 0; --i) {
        out.put(digits[i]);
        if (decimals > 0 && n > decimals && i == decimals) out.put('.');
    }
    if (decimals == 0) out.put('.');
    return out.finish();
}

int formatInt(int value, char* buf, int size, int width, int zeroFill) {
    if (size < 1) return 0;
    BoundedWriter out(buf, size);
    // The magnitude of the most negative integer needs 64 bits.
    long long magnitude = std::llabs(static_cast<long long>(value));
    char digits[20];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0);
    int sign = value < 0 ? 1 : 0;
    if (width > 0) {
        width = std::min(width, size - 1);
        out.repeat(zeroFill == 1 ? '0' : ' ', static_cast<long long>(width) - n - sign);
    }
    if (sign) out.put('-');
    for (int i = n - 1; i >= 0; --i) out.put(digits[i]);
    return out.finish();
}

int decimalsNeeded(float x) {
    float ax = std::fabs(x);
    if (!std::isfinite(ax)) return -1; // no digits to count
    int e = 0;
    float m = 0.0f;
    if (ax != 0.0f) {
        e = static_cast<int>(std::log10(static_cast<double>(ax)));
        m = static_cast<float>(ax / std::pow(10.0, e));
    }
    static const float thresholds[5] = {0.00001f, 0.0001f, 0.001f, 0.01f, 0.1f};
    static const float powers[5] = {1.0f, 10.0f, 100.0f, 1000.0f, 10000.0f};
    int i = 0;
    for (; i < 5; ++i) {
        float v = powers[i] * m;
        int r = static_cast<int>(v + 0.5f);
        if (std::fabs(v - static_cast<float>(r)) < thresholds[i]) break;
    }
    int d = i - e;
    return d > 0 ? d : -1;
}

int roundToInt(float x) {
    double v = x >= 0 ? static_cast<double>(x) + 0.5 : static_cast<double>(x) - 0.5;
    return truncateToInt(v);
}

int roundByPageScale(const PlotContext* ctx, float v) {
    return truncateToInt(static_cast<double>(v / ctx->session.plotScale) + 0.5);
}

float minFloat(float a, float b) {
    return a < b ? a : b;
}

float degreesToRadians(float x) {
    return x * 0.017453292f;
}

void rotatePoints(float* x, float* y, int n, float s, float c) {
    for (int i = 0; i < n; ++i) {
        double xi = x[i], yi = y[i];
        x[i] = static_cast<float>(c * xi - s * yi);
        y[i] = static_cast<float>(s * xi + c * yi);
    }
}

void swapFloats(float* a, float* b) {
    std::swap(*a, *b);
}

void swapInts(int* a, int* b) {
    std::swap(*a, *b);
}

void swapStrings(char* a, char* b, char* work, int n) {
    copyText(work, a, n);
    copyText(a, b, n);
    copyText(b, work, n);
}

void swapBytes16(uint16_t* words, int n) {
    for (int i = 0; i < n; ++i) words[i] = static_cast<uint16_t>((words[i] >> 8) | (words[i] << 8));
}

} // namespace kalvot
