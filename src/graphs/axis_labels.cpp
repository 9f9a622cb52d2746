/*
 * Turns axis values into label texts and works out which labels an axis shows. A step count is
 * narrowed to a run of indices, each index gives a value, and formatAxisLabel chooses one
 * formatter for it by label type, then logarithmic form, then label mode. measureAxisLabels and
 * forEachAxisLabel both follow this path, one keeping the greatest width, the other handing each
 * label to a sink. Axis settings come from the plot context; on logarithmic axes the values passed
 * around are exponents, turned into numbers only when formatted.
 */
#include "graphs/axis_labels.h"

#include "graphs/dates.h"
#include "kernel/number_format.h"
#include "kernel/plot_context.h"
#include "kernel/text_routines.h"
#include "text/messages.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace kalvot {

namespace {

// Builds a text in a caller's buffer, dropping what does not fit.
class LabelText {
public:
    // One byte is kept back for the terminator, which is written at once, so size must be at least
    // 1; the formatters that take a buffer return early below that.
    LabelText(char* buffer, int size) : buffer_(buffer), room_(size - 1) { buffer_[0] = '\0'; }
    LabelText& put(char c) {
        // The terminator moves along with each character, so the buffer is a complete string after
        // every call. length_ counts only the characters kept, not those dropped.
        if (length_ < room_) buffer_[length_++] = c, buffer_[length_] = '\0';
        return *this;
    }
    LabelText& put(const char* text) {
        while (*text != '\0') put(*text++);
        return *this;
    }
    LabelText& number(float value, int decimals) {
        char digits[labelBufferSize];
        formatFloat(value, decimals, digits, sizeof digits, 0);
        return put(digits);
    }
    LabelText& integer(int value, int width = 0) {
        char digits[16];
        formatInt(value, digits, sizeof digits, width, 1);
        return put(digits);
    }
    int length() const { return length_; }

private:
    char* buffer_;
    int room_;
    int length_ = 0;
};

// An axis number outside 1..3 goes to the nearest one, 0 to index 0 and 7 to index 2, so the
// per-axis arrays are not overrun.
int axisIndex(int axis) {
    return std::clamp(axis, 1, 3) - 1;
}

float powerOfTen(float exponent) {
    return static_cast<float>(std::pow(10.0, static_cast<double>(exponent)));
}

// Time of day: hh:mm (form 0), hh (1) or hh:mm:ss (2) of a value in seconds.
int formatTimeLabel(PlotContext* ctx, float seconds, int form, LabelText& out) {
    int s = roundToInt(seconds);
    // The inner remainder lies in -86399..0, and the outer one turns a full 86400 back into 0. For
    // example, -30 becomes 86370, shown as 23:59:30.
    if (s < 0) s = ((s % 86400) + 86400) % 86400; // whole days added until in the day
    int hours = s / 3600;
    const int rest = s - 3600 * hours;
    // With seconds shown, the minutes are cut off; without them they are rounded, which can give
    // 60.
    int minutes = form == 2 ? rest / 60 : roundToInt(static_cast<float>(rest) / 60.0f);
    const int secs = rest - 60 * minutes;
    // 3599 seconds in form 0 round to 60 minutes and become 01:00. The carry must come before the
    // hours are reduced, so that 86399 ends as 00:00 and not as hour 24.
    if (minutes == 60) minutes = 0, ++hours;
    hours %= 24;
    const bool colons = ctx->axisSettings.timeColon == 1;
    // Hours alone are rounded from the whole time, not taken from the hours above: 6000 seconds
    // give 2, and 85000 give 24, which wraps to 0.
    if (form == 1) return out.integer(roundToInt(static_cast<float>(s) / 3600.0f) % 24).length();
    out.integer(hours, 2);
    if (colons) out.put(':');
    out.integer(minutes, 2);
    if (form == 2) {
        if (colons) out.put(':');
        out.integer(secs, 2);
    }
    return out.length();
}

// Map degrees: longitudes on the x axis folded into -180..180 and latitudes on the y axis
// into -90..90 unless the form is 1 (signed values), then a raised degree sign (not for type
// 15) and the hemisphere: letters for forms 2 (upper case) and 3 (lower case).
int formatMapLabel(PlotContext* ctx, float v, int type, int ax, LabelText& out) {
    const AxisSettings& s = ctx->axisSettings;
    int form = ctx->view3d.mapLabelFormat;
    // These label types override the map format of the context; other types keep it.
    if (type == 6 || type == 15)
        form = 2;
    else if (type == 7)
        form = 1;
    else if (type == 8)
        form = 3;
    if (form != 1) {
        // One turn at most is added or taken off: 190 becomes -170 and is shown as 170 W. The
        // 0.001 margin keeps a value that rounding put just past 180 from changing hemisphere.
        if (ax == 0) {
            if (v > 180.001f)
                v -= 360.0f;
            else if (v < -180.001f)
                v += 360.0f;
        } else if (ax == 1) {
            // Past a pole the latitude runs back on the same side of the equator: 100 becomes 80
            // and -100 becomes -80.
            if (v > 90.001f)
                v = 180.0f - v;
            else if (v < -90.001f)
                v = -180.0f - v;
        }
    }
    // Only the printed number loses its sign; v keeps it for the choice of hemisphere below.
    out.number(form == 1 ? v : std::fabs(v), s.labelDecimals[ax]);
    if (type != 15)
        out.put(static_cast<char>(ctx->text.raiseChar))
            .put('o')
            .put(static_cast<char>(ctx->text.resetChar));
    // Forms other than 2 and 3 get a second space in place of the letter.
    auto hemisphere = [&](char xLetter, char otherLetter) {
        const char letter = ax == 0 ? xLetter : otherLetter;
        out.put(' ');
        out.put(form == 2 ? letter : form == 3 ? static_cast<char>(letter - 'A' + 'a') : ' ');
    };
    // Values within 0.001 of zero get no hemisphere, so the equator and the zero meridian stand
    // without a letter.
    if (v < -0.001f)
        hemisphere('W', 'S');
    else if (v > 0.001f)
        hemisphere('E', 'N');
    return out.length();
}

} // namespace

int labelTextWidth(PlotContext* ctx, const char* text) {
    int height = 0, depth = 0, width = 0;
    measureText(ctx, text, &height, &depth, &width);
    return width;
}

int formatIntToBuffer(int n, char* buffer, int size) {
    return formatInt(n, buffer, size, 0, 0);
}

// Brings the absolute value into 1..10 by repeated division or multiplication while n counts the
// powers, then puts the sign back: 0.00025 gives 2.5 and n = -4.
int formatExponentLabel(PlotContext* ctx, float value, int decimals, char* buffer, int size,
                        int form) {
    if (size < 1) return 0;
    LabelText out(buffer, size);
    float a = std::fabs(value);
    // Infinity divided by ten stays infinity, so the first loop below would not end.
    if (!std::isfinite(a)) return out.number(value, decimals).length(); // no exponent to show
    int n = 0;
    // Zero would never reach 1 by multiplication; it skips the loops and keeps exponent 0.
    if (a != 0.0f) {
        while (a >= 10.0f) a /= 10.0f, ++n;
        while (a < 1.0f) a *= 10.0f, --n;
    }
    float mantissa = value < 0 ? -a : a;
    char text[21];
    formatFloat(mantissa, decimals, text, sizeof text, 0);
    // Rounding reached 10: one more power of ten.
    if (std::strncmp(text, "10.", 3) == 0 || std::strncmp(text, "-10.", 4) == 0) {
        // With two decimals 9.996 prints as 10.00; dividing again gives 0.9996, which prints as
        // 1.00 with the exponent one higher.
        mantissa /= 10.0f;
        ++n;
        formatFloat(mantissa, decimals, text, sizeof text, 0);
    }
    out.put(text);
    if (form == 1)
        out.put("*10")
            .put(static_cast<char>(ctx->text.raiseChar))
            .integer(n)
            .put(static_cast<char>(ctx->text.resetChar));
    else
        out.put('E').integer(n);
    return out.length();
}

// The order of the tests matters: user strings, dates and exponent types win over the logarithmic
// form and the label mode. The index is used only for user strings.
int formatAxisLabel(PlotContext* ctx, float value, int index, bool logarithmic, int axis,
                    char* buffer, int size) {
    if (size < 1) return 0;
    LabelText out(buffer, size);
    const AxisSettings& s = ctx->axisSettings;
    const int ax = axisIndex(axis);
    const int type = s.labelType[ax];
    const int decimals = s.labelDecimals[ax];

    if (type == 12) {
        // The sign of the count only tells the order in which forEachAxisLabel hands out the
        // strings, so its size counts here. An index beyond it leaves the text empty.
        const int count = std::min(std::abs(s.userLabelCount[ax]), 50);
        if (index >= 0 && index < count) out.put(s.userLabels[ax][index]);
        return out.length();
    }
    if (type == 14) {
        int day = 0, month = 0, year = 0;
        // A day number without a date leaves the text empty, since LabelText has already
        // terminated the buffer.
        if (!dateOfDayNumber(ctx, roundToInt(value), &day, &month, &year)) return 0;
        return formatDateLabel(ctx, day, month, year, axis, buffer, size);
    }
    if (type == 2 || type == 13) {
        return formatExponentLabel(ctx, logarithmic ? powerOfTen(value) : value, decimals, buffer,
                                   size, type == 2 ? 1 : 2);
    }
    // The value is already the exponent, so it is printed raised as it stands, and the decimals
    // apply to it: 3 shows as 10 with a raised 3.
    if (logarithmic && s.logLabelForm[ax] == 1) {
        out.put("10").put(static_cast<char>(ctx->text.raiseChar)).number(value, decimals);
        return out.put(static_cast<char>(ctx->text.resetChar)).length();
    }
    switch (s.labelMode[ax]) {
    case 1: {
        int form = ctx->axisSystem.timeLabelFormat;
        if (type == 9)
            form = 0;
        else if (type == 10)
            form = 1;
        else if (type == 11)
            form = 2;
        return formatTimeLabel(ctx, logarithmic ? powerOfTen(value) : value, form, out);
    }
    case 2:
        return formatMapLabel(ctx, logarithmic ? powerOfTen(value) : value, type, ax, out);
    case 3:
        return 0; // dates show only as date labels
    default: {
        // Form 2 prints the number itself, 100 for an exponent of 2; the remaining forms print the
        // exponent.
        const bool power = logarithmic && s.logLabelForm[ax] == 2;
        return out.number(power ? powerOfTen(value) : value, decimals).length();
    }
    }
}

// Selections 1 to 3 drop the first label, the last or both; 4 keeps just the two ends, 5 the
// first, 6 the last, and other values show all. When nothing is left, first is greater than last
// and the callers' loops do not run: n = 1 with selection 3 gives 1..0.
void selectLabelRange(int n, int selection, int* first, int* last, int* increment) {
    *first = 0;
    *last = n;
    *increment = 1;
    switch (selection) {
    case 1:
        *first = 1;
        break;
    case 2:
        *last = n - 1;
        break;
    case 3:
        *first = 1;
        *last = n - 1;
        break;
    case 4:
        *increment = std::max(n, 1); // one label only: it is both first and last
        break;
    case 5:
        *last = 0;
        break;
    case 6:
        *first = n;
        break;
    default:
        break;
    }
}

int labelSteps(float end, float firstLabel, float step) {
    const float distance = end - firstLabel;
    const double q = std::isfinite(distance) ? static_cast<double>(distance / step)
                                             : (static_cast<double>(end) - firstLabel) / step;
    // The cast cuts off, so a quotient of 4.99995 caused by rounding still counts as 5, while
    // 4.9998 stays 4.
    return truncateToInt(q + 0.0001);
}

namespace {
// The value of label i, a sum of steps from the first label; in double precision where the
// sum in single precision leaves the floats (a first label far beyond the end of the axis).
float labelValue(long long i, float step, float firstLabel) {
    // Multiplying instead of adding the step again for each label keeps rounding errors from
    // piling up along the axis.
    const float v = static_cast<float>(i) * step + firstLabel;
    if (std::isfinite(v)) return v;
    return static_cast<float>(static_cast<double>(i) * step + firstLabel);
}

// Step code 0 means steps of whole days, which are handled like plain numbers; only the other
// codes need calendar steps.
bool datesByMonths(const PlotContext* ctx, int ax) {
    const AxisSettings& s = ctx->axisSettings;
    return s.labelType[ax] == 14 && s.dateStepCode[ax] != 0;
}
} // namespace

int measureAxisLabels(PlotContext* ctx, float end, float firstLabel, float step, int axis,
                      LabelWidth width) {
    const AxisSettings& s = ctx->axisSettings;
    const int ax = axisIndex(axis);
    const bool logarithmic = s.logAxis[ax] == 1;
    TextState& t = ctx->text;
    // The modes are changed for measuring only and put back at the end, so a return added in
    // between must restore them too.
    const int indexMode = t.indexMode, texMode = t.texMode;
    if ((logarithmic && s.logLabelForm[ax] == 1) || s.labelMode[ax] == 2) {
        t.indexMode = 1;
        t.texMode = 0;
    }
    // Date labels stepped by months are measured at the dates they are drawn at.
    const bool byMonths = datesByMonths(ctx, ax);
    const int steps = byMonths ? countDateSteps(ctx, firstLabel, end, s.dateStepCode[ax])
                               : labelSteps(end, firstLabel, step);
    int first = 0, last = 0, increment = 1;
    selectLabelRange(steps, s.labelSelection[ax], &first, &last, &increment);
    int widest = 0;
    char text[labelBufferSize];
    // The index is 64 bits wide because the step count can reach the 32-bit limit, where adding
    // the increment once more would overflow an int.
    for (long long i = first; i <= last; i += increment) {
        int nominalDays = 0;
        const float value = byMonths ? advanceDateSteps(ctx, firstLabel, end, &nominalDays,
                                                        static_cast<int>(i), s.dateStepCode[ax])
                                     : labelValue(i, step, firstLabel);
        if (ctx->axisSystem.crossedAxes != 0 && value < 0.0f) continue;
        formatAxisLabel(ctx, value, static_cast<int>(i), logarithmic, axis, text, sizeof text);
        widest = std::max(widest, width(ctx, text));
    }
    t.indexMode = indexMode;
    t.texMode = texMode;
    return widest;
}

int axisLabelIntervals(PlotContext* ctx, float end, float firstLabel, float step, int axis) {
    const int ax = axisIndex(axis);
    const AxisSettings& s = ctx->axisSettings;
    int n = datesByMonths(ctx, ax) ? countDateSteps(ctx, firstLabel, end, s.dateStepCode[ax])
                                   : labelSteps(end, firstLabel, step);
    // Labels between the ticks number one fewer than the ticks: 5 steps have 6 ticks but 5 gaps,
    // so the indices run 0..4.
    if (s.labelPlacement[ax] == 1 && n > INT_MIN) --n;
    return n;
}

void forEachAxisLabel(PlotContext* ctx, float end, float firstLabel, float step, bool logarithmic,
                      int axis, AxisLabelSink& sink) {
    const int ax = axisIndex(axis);
    AxisSettings& s = ctx->axisSettings;
    const int type = s.labelType[ax];
    if (type == 0) return;
    const bool byMonths = datesByMonths(ctx, ax);
    const int intervals = axisLabelIntervals(ctx, end, firstLabel, step, axis);
    int first = 0, last = 0, increment = 1;
    selectLabelRange(intervals, s.labelSelection[ax], &first, &last, &increment);
    // This must happen before the loop, because formatAxisLabel reads the decimals from the
    // settings; they stay changed after the call.
    if (s.autoDecimals[ax] == 1 && ctx->axisSystem.autoScaleFlags[ax] != 1 && !byMonths)
        s.labelDecimals[ax] = std::max(decimalsNeeded(firstLabel), decimalsNeeded(step));

    // One record is reused for every label, so a sink must copy what it wants to keep beyond its
    // call.
    AxisLabel label;
    for (long long i = first; i <= last; i += increment) {
        float v = labelValue(i, step, firstLabel);
        if (byMonths) {
            int nominalDays = 0;
            v = advanceDateSteps(ctx, firstLabel, end, &nominalDays, static_cast<int>(i),
                                 s.dateStepCode[ax]);
        }
        // A sum of steps that should be zero shows as zero, not as a tiny power of ten.
        if ((type == 2 || type == 13) && std::fabs(v) < 1e-7f && std::fabs(v) < std::fabs(step) / 2)
            v = 0.0f;
        // Crossed axes leave the label at their crossing out; maps have no crossing.
        if (ctx->axisSystem.crossedAxes != 0 && ctx->axisSystem.axisSystemKind != 2 &&
            std::fabs(v) < ctx->session.tinyValue)
            continue;
        // A negative count hands out the user strings backwards: with 4 intervals label 0 takes
        // string 4. The index given to the sink still counts forwards.
        const long long index = type == 12 && s.userLabelCount[ax] < 0 ? intervals - i : i;
        label.index = static_cast<int>(i);
        label.value = v;
        // Only the place moves, not the value or text: with a step of 10, the label 20 stands at
        // 25.
        label.position = s.labelPlacement[ax] == 1 ? v + step / 2 : v;
        formatAxisLabel(ctx, v, static_cast<int>(index), logarithmic, axis, label.text,
                        sizeof label.text);
        sink.label(label);
    }
}

AxisLabelTextMode::AxisLabelTextMode(PlotContext* ctx, bool logarithmic, int axis)
    : ctx_(ctx), indexMode_(ctx->text.indexMode), texMode_(ctx->text.texMode),
      accentMode_(ctx->font.accentMode) {
    const AxisSettings& s = ctx->axisSettings;
    const int ax = axisIndex(axis);
    powerLabels_ = logarithmic && s.logLabelForm[ax] == 1;
    // Type 2 is included because its exponent is raised as well; the E form of type 13 needs no
    // index mode.
    if (powerLabels_ || s.labelMode[ax] == 2 || s.labelType[ax] == 2) {
        ctx->text.indexMode = 1;
        ctx->text.texMode = 0;
    }
    // German names escape their accents through group 1, Spanish ones through group 5.
    if (s.labelType[ax] == 14 && (s.dateLanguage[ax] == 1 || s.dateLanguage[ax] == 2)) {
        accentGroup_ = s.dateLanguage[ax] == 1 ? 0 : 4;
        // The old character must be saved before it is overwritten below.
        accentChar_ = ctx->font.accentChars[accentGroup_];
        ctx->font.accentMode = 1;
        ctx->font.accentChars[accentGroup_] = '!';
    }
}

// Each object puts back what it found, so nested ones must end in the reverse order of their
// creation.
AxisLabelTextMode::~AxisLabelTextMode() {
    ctx_->text.indexMode = indexMode_;
    ctx_->text.texMode = texMode_;
    ctx_->font.accentMode = accentMode_;
    // A group of -1 means that no accent character was replaced, and it would not be a valid
    // index.
    if (accentGroup_ >= 0) ctx_->font.accentChars[accentGroup_] = accentChar_;
}

} // namespace kalvot
