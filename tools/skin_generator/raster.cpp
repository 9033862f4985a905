/*
 * Turns an outline into pixel coverage in three stages. The path is flattened into straight edges
 * stored top to bottom, with their original direction kept beside them. The edges are then listed
 * under the pixel rows they touch, so that a row looks only at its own. Last, the sample lines of
 * a row sort their crossings, and the spans that the fill rule counts as inside add up in a row
 * buffer, which is scaled down into the mask.
 */
#include "raster.h"

#include <algorithm>
#include <cmath>

namespace skin {

namespace {

constexpr int subRows = 16;

// y0 is always less than y1, so the interpolation in scanSubRow never divides by zero.
struct Edge {
    double x0, y0, x1, y1;
    int direction; // +1 downwards, -1 upwards
};

class EdgeList {
  public:
    void moveTo(QPointF p) {
        // Filling needs closed outlines, so an open subpath is closed before the next begins. On
        // the first call both points are still equal and nothing is added.
        close();
        start_ = current_ = p;
    }
    void lineTo(QPointF p) {
        // Horizontal edges are dropped: the half-open test in scanSubRow could never hit them.
        if (p.y() != current_.y()) {
            const bool down = p.y() > current_.y();
            const QPointF a = down ? current_ : p;
            const QPointF b = down ? p : current_;
            edges_.push_back({a.x(), a.y(), b.x(), b.y(), down ? 1 : -1});
        }
        current_ = p;
    }
    void cubicTo(QPointF c1, QPointF c2, QPointF end) {
        const QPointF p0 = current_;
        const double length = std::hypot(c1.x() - p0.x(), c1.y() - p0.y()) +
                              std::hypot(c2.x() - c1.x(), c2.y() - c1.y()) +
                              std::hypot(end.x() - c2.x(), end.y() - c2.y());
        // About 1.5 segments per pixel of control polygon: a length of 10 gives 15 steps.
        const int steps = std::clamp(int(std::ceil(length * 1.5)), 4, 400);
        for (int i = 1; i <= steps; ++i) {
            const double t = double(i) / steps;
            const double u = 1 - t;
            const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
            lineTo({a * p0.x() + b * c1.x() + c * c2.x() + d * end.x(),
                    a * p0.y() + b * c1.y() + c * c2.y() + d * end.y()});
        }
    }
    void close() {
        if (current_ != start_) lineTo(start_);
    }
    const std::vector<Edge>& edges() const { return edges_; }

  private:
    QPointF start_, current_;
    std::vector<Edge> edges_;
};

std::vector<Edge> flatten(const QPainterPath& path) {
    EdgeList list;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isMoveTo()) {
            list.moveTo(e);
        } else if (e.isLineTo()) {
            list.lineTo(e);
        } else if (e.isCurveTo() && i + 2 < path.elementCount()) {
            // Qt stores a cubic as three consecutive elements, the first control point carrying
            // the curve type.
            list.cubicTo(e, path.elementAt(i + 1), path.elementAt(i + 2));
            i += 2;
        }
    }
    list.close();
    return list.edges();
}

// Adds the span [a, b) of one sub-row to the row's coverage accumulator.
void addSpan(std::vector<double>& row, double a, double b) {
    const double limit = double(row.size());
    a = std::clamp(a, 0.0, limit);
    b = std::clamp(b, 0.0, limit);
    if (b <= a) return;
    const int first = int(a);
    // A span ending at the right border stays in the last pixel: with 10 pixels, [2.25, 10) adds
    // 0.75 to pixel 2, 1 to pixels 3 to 8 and 1 to pixel 9.
    const int last = std::min(int(b), int(row.size()) - 1);
    if (first == last) {
        row[first] += b - a;
        return;
    }
    row[first] += first + 1 - a;
    for (int i = first + 1; i < last; ++i)
        row[i] += 1;
    if (last < int(row.size())) row[last] += b - last;
}

struct Crossing {
    double x;
    int direction;
};

void scanSubRow(const std::vector<const Edge*>& active, double y, bool winding,
                std::vector<Crossing>& crossings, std::vector<double>& row) {
    crossings.clear();
    for (const Edge* e : active) {
        // The half-open range counts a vertex shared by two stacked edges once, not twice.
        if (y < e->y0 || y >= e->y1) continue;
        const double t = (y - e->y0) / (e->y1 - e->y0);
        crossings.push_back({e->x0 + t * (e->x1 - e->x0), e->direction});
    }
    std::sort(crossings.begin(), crossings.end(),
              [](const Crossing& p, const Crossing& q) { return p.x < q.x; });
    int count = 0;
    for (std::size_t i = 0; i + 1 < crossings.size(); ++i) {
        // Two nested outlines running the same way reach 2: inside by winding, a hole by odd-even.
        count += winding ? crossings[i].direction : 1;
        const bool inside = winding ? count != 0 : (count & 1) != 0;
        if (inside) addSpan(row, crossings[i].x, crossings[i + 1].x);
    }
}

} // namespace

Mask rasterize(const QPainterPath& path, int width, int height) {
    Mask mask(width, height);
    const std::vector<Edge> edges = flatten(path);
    // The rows point into edges, which must therefore stay unchanged from here on.
    std::vector<std::vector<const Edge*>> rows(height);
    for (const Edge& e : edges) {
        const int top = std::max(0, int(std::floor(e.y0)));
        const int bottom = std::min(height - 1, int(std::floor(e.y1)));
        for (int y = top; y <= bottom; ++y)
            rows[y].push_back(&e);
    }
    const bool winding = path.fillRule() == Qt::WindingFill;
    std::vector<Crossing> crossings;
    std::vector<double> row(width);
    for (int y = 0; y < height; ++y) {
        if (rows[y].empty()) continue;
        std::fill(row.begin(), row.end(), 0.0);
        for (int s = 0; s < subRows; ++s)
            scanSubRow(rows[y], y + (s + 0.5) / subRows, winding, crossings, row);
        for (int x = 0; x < width; ++x)
            mask.ref(x, y) = float(std::min(1.0, row[x] / subRows));
    }
    return mask;
}

} // namespace skin
