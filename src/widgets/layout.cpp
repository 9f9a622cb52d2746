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

int placeWidget(WidgetState* s, int p, int* x, int* y, int* w, int* h) {
    return placeWidgetAt(s, p, s->recordCount - 1, x, y, w, h);
}

int placeWidgetAt(WidgetState* s, int p, int self, int* x, int* y, int* w, int* h) {
    WidgetRecord& parent = s->records[p];
    WidgetGeometry* g = geometryOf(parent);
    int vStep = s->vSpacing + s->marginTop + s->marginBottom;
    if (parent.layout == LayoutForm) {
        bool container = parent.type == TypeContainer;
        *x = s->nextX + (container ? g->x : 0);
        *y = s->nextY + (container ? g->y : 0);
        *w = s->nextWidth;
        *h = s->nextHeight;
    } else {
        int k = latestEarlierChild(s, p, self);
        if (k >= 0 && isParentKind(s->records[k])) {
            WidgetGeometry* before = geometryOf(s->records[k]);
            if (parent.layout == LayoutVert)
                g->nextY += before->height;
            else
                g->nextX += before->width;
        }
        *x = g->nextX;
        *y = g->nextY;
        if (parent.layout == LayoutVert) {
            g->nextY += vStep + *h;
            *w = g->width;
        } else {
            *w = defaultWidthPixels(s);
            g->nextX += s->hSpacing + s->marginLeft + s->marginRight + *w;
            // A HORI container in a VERT parent pushes the parent's next row down.
            if (parent.type == TypeContainer) {
                WidgetRecord& grand = s->records[parent.parent];
                if (grand.layout == LayoutVert) {
                    WidgetGeometry* gg = geometryOf(grand);
                    gg->nextY = std::max(gg->nextY, vStep + *y + *h);
                }
            }
        }
    }
    *x += s->marginLeft;
    *y += s->marginTop;
    s->extentX = std::max(s->extentX, *x + *w + s->marginRight);
    s->extentY = std::max(s->extentY, *y + *h + s->marginBottom);
    if (parent.alignmentOrFixed == 0) {
        if (parent.layout == LayoutVert) {
            g->height += s->vSpacing + *h;
        } else if (parent.layout == LayoutHori) {
            g->width += s->hSpacing + *w;
        } else {
            g->height = std::max(g->height, s->vSpacing + s->nextY + s->nextHeight);
            g->width = std::max(g->width, s->hSpacing + s->nextX + s->nextWidth);
        }
    }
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
        g->x = s->nextX + (container ? pg->x : 0);
        g->y = s->nextY + (container ? pg->y : 0);
        g->width = s->nextWidth;
        g->height = s->nextHeight;
        r.alignmentOrFixed = 1;
    } else {
        int k = latestEarlierChild(s, p, i);
        if (k >= 0 && isParentKind(s->records[k])) {
            WidgetGeometry* before = geometryOf(s->records[k]);
            if (pr.layout == LayoutVert)
                pg->nextY += before->height + s->vSpacing;
            else
                pg->nextX += before->width + s->hSpacing;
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
