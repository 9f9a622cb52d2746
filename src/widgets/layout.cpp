// Placement of widgets in VERT, HORI and FORM parents, and containers (wgbas).
#include "widgets/layout.h"

#include "kalvot.h"
#include "platform/allocation.h"
#include "widgets/keyword_lists.h"
#include "widgets/options.h"
#include "widgets/widget_state.h"

#include <algorithm>
#include <cstdlib>

namespace kalvot {

namespace {

// Records that take no room in their parent: menus and their entries.
bool takesNoRoom(int type) {
    return type == TypeMain || type == TypePopup || type == TypeMenuEntry ||
           type == TypeFileEntry || type == TypeMenuSeparator;
}

// The latest record below self that was placed in parent p, or -1. Self is the first
// record of the widget being placed, so that a widget of several records (a file entry
// and its field, the items of a radio box) is never its own earlier sibling. Main widgets
// are no child of any record (their parent field holds a window or 0).
int latestEarlierChild(const WidgetState* s, int p, int self) {
    for (int k = self - 1; k >= 1; --k)
        if (!takesNoRoom(s->records[k].type) && s->records[k].parent == p) return k;
    return -1;
}

bool isParentKind(const WidgetRecord& r) {
    return r.type == TypeMain || r.type == TypeContainer;
}

int layoutCode(int keywordPosition) {
    const int codes[] = {LayoutVert, LayoutHori, LayoutForm};
    return codes[keywordPosition - 1];
}

} // namespace

int boundedPixels(double pixels) {
    if (!(pixels == pixels)) return 0;
    return static_cast<int>(std::clamp<double>(pixels, -maxWidgetExtent, maxWidgetExtent));
}

bool extentsAccepted(std::initializer_list<long long> values, long long low, const char* caption) {
    for (long long v : values)
        if (v < low || v > maxWidgetExtent) {
            widgetError("Bad value", caption);
            return false;
        }
    return true;
}

int placeWidget(WidgetState* s, int p, int* x, int* y, int* w, int* h) {
    return placeWidgetAt(s, p, s->recordCount - 1, x, y, w, h);
}

// The sums below are of values held within maxWidgetExtent, counted in 64 bits, and each running
// position or size of a parent is held within it again, however many widgets it gets.
int placeWidgetAt(WidgetState* s, int p, int self, int* x, int* y, int* w, int* h) {
    WidgetRecord& parent = s->records[p];
    WidgetGeometry* g = geometryOf(parent);
    long long height = boundedSize(*h);
    long long width = 0, left = 0, top = 0;
    const long long vStep = s->vSpacing + static_cast<long long>(s->marginTop) + s->marginBottom;
    if (parent.layout == LayoutForm) {
        bool container = parent.type == TypeContainer;
        left = s->nextX + (container ? static_cast<long long>(g->x) : 0);
        top = s->nextY + (container ? static_cast<long long>(g->y) : 0);
        width = s->nextWidth;
        height = s->nextHeight;
    } else {
        if (*h > maxWidgetExtent) widgetError("Bad value", s->routineName);
        int k = latestEarlierChild(s, p, self);
        if (k >= 0 && isParentKind(s->records[k])) {
            WidgetGeometry* before = geometryOf(s->records[k]);
            if (parent.layout == LayoutVert)
                g->nextY = boundedPosition(static_cast<long long>(g->nextY) + before->height);
            else
                g->nextX = boundedPosition(static_cast<long long>(g->nextX) + before->width);
        }
        left = g->nextX;
        top = g->nextY;
        if (parent.layout == LayoutVert) {
            g->nextY = boundedPosition(g->nextY + vStep + height);
            width = g->width;
        } else {
            width = defaultWidthPixels(s);
            g->nextX = boundedPosition(g->nextX + static_cast<long long>(s->hSpacing) +
                                       s->marginLeft + s->marginRight + width);
            // A HORI container in a VERT parent pushes the parent's next row down.
            if (parent.type == TypeContainer) {
                WidgetRecord& grand = s->records[parent.parent];
                if (grand.layout == LayoutVert) {
                    WidgetGeometry* gg = geometryOf(grand);
                    gg->nextY = std::max(gg->nextY, boundedPosition(vStep + top + height));
                }
            }
        }
    }
    left += s->marginLeft;
    top += s->marginTop;
    s->extentX = std::max(s->extentX, boundedPosition(left + width + s->marginRight));
    s->extentY = std::max(s->extentY, boundedPosition(top + height + s->marginBottom));
    if (parent.alignmentOrFixed == 0) {
        if (parent.layout == LayoutVert) {
            g->height = boundedSize(g->height + static_cast<long long>(s->vSpacing) + height);
        } else if (parent.layout == LayoutHori) {
            g->width = boundedSize(g->width + static_cast<long long>(s->hSpacing) + width);
        } else {
            g->height = std::max(g->height, boundedSize(static_cast<long long>(s->vSpacing) +
                                                        s->nextY + s->nextHeight));
            g->width = std::max(g->width, boundedSize(static_cast<long long>(s->hSpacing) +
                                                      s->nextX + s->nextWidth));
        }
    }
    *x = boundedPosition(left);
    *y = boundedPosition(top);
    *w = boundedSize(width);
    *h = boundedSize(height);
    return 0;
}

} // namespace kalvot

using namespace kalvot;

extern "C" int wgbas(int parent, const char* layout) {
    WidgetState* s = widgetContext("wgbas");
    if (s == nullptr) return -1;
    int p = indexOfWidget(parent);
    if (checkParent(s, p) != 0 || ensureWidgetCapacity(s, 1) != 0) return -1;
    int n = widgetKeyword(keywords::layouts, 3, layout, "wgbas");
    if (n == 0) return -1;
    auto* g = static_cast<WidgetGeometry*>(rtl::allocateZeroed(1, sizeof(WidgetGeometry)));
    if (g == nullptr) {
        widgetError("Not enough memory", "wgbas");
        return -1;
    }
    int i = s->recordCount;
    WidgetRecord& r = s->records[i];
    r = WidgetRecord{};
    r.type = TypeContainer;
    r.depth = static_cast<uint8_t>(s->nestingDepth);
    r.parent = p;
    r.encoding = s->encoding;
    r.layout = static_cast<uint8_t>(layoutCode(n));
    r.value = reinterpret_cast<intptr_t>(g);
    s->windows[i] = nullptr;
    s->brushes[i] = nullptr;

    WidgetRecord& pr = s->records[p];
    WidgetGeometry* pg = geometryOf(pr);
    if (pr.layout == LayoutForm) {
        bool container = pr.type == TypeContainer;
        g->x = boundedPosition(s->nextX + (container ? static_cast<long long>(pg->x) : 0));
        g->y = boundedPosition(s->nextY + (container ? static_cast<long long>(pg->y) : 0));
        g->width = s->nextWidth;
        g->height = s->nextHeight;
        r.alignmentOrFixed = 1;
    } else {
        int k = latestEarlierChild(s, p, i);
        if (k >= 0 && isParentKind(s->records[k])) {
            WidgetGeometry* before = geometryOf(s->records[k]);
            if (pr.layout == LayoutVert)
                pg->nextY = boundedPosition(static_cast<long long>(pg->nextY) + before->height +
                                            s->vSpacing);
            else
                pg->nextX = boundedPosition(static_cast<long long>(pg->nextX) + before->width +
                                            s->hSpacing);
        }
        g->x = pg->nextX;
        g->y = pg->nextY;
        g->width = defaultWidthPixels(s);
        g->height = 0;
        r.alignmentOrFixed = 0;
    }
    g->nextX = g->x;
    g->nextY = g->y;
    s->recordCount++;
    return i + 1;
}
