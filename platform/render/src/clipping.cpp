// Device coordinates cut to a box.
#include "clipping.h"

#include <algorithm>

#include "arxinner/outline.h"

namespace render {

// Cuts device coordinates to a box before they are drawn: segments by parameter, closed loops one
// box side at a time, and cubic curves by repeated halving. ClipToBox leaves the cutting to
// arxsim::ClipSegment, which gives the kept part as the fractions t0..t1 of the segment. All three
// functions read the box as {x0, y0, x1, y1}. A segment or loop with a non-finite coordinate is
// dropped whole.
bool ClipToBox(double& x0, double& y0, double& x1, double& y1, const double box[4]) {
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return false;
    double t0 = 0, t1 = 0;
    if (!arxsim::ClipSegment(x0, y0, x1, y1, box, t0, t1)) return false;
    double dx = x1 - x0, dy = y1 - y0;
    // x1 is moved first because its new value needs the original x0; from (0,0) to (10,0) with t0
    // = 0.2 and t1 = 0.5 this gives (2,0) to (5,0).
    x1 = x0 + t1 * dx, y1 = y0 + t1 * dy;
    x0 += t0 * dx, y0 += t0 * dy;
    return true;
}

void ClipLoop(std::vector<double>& xy, const double box[4]) {
    for (double v : xy)
        if (!std::isfinite(v)) return xy.clear();
    std::vector<double> in;
    // One side of the box at a time: inside(x, y) and where an edge crosses it.
    for (int side = 0; side < 4 && !xy.empty(); ++side) {
        in.swap(xy);
        xy.clear();
        int axis = side % 2;           // 0: x, 1: y
        double limit = box[side];      // x0, y0, x1, y1
        bool low = side < 2;           // keep >= limit on the low sides, <= on the high
        auto inside = [&](size_t i) { return low ? in[i + axis] >= limit : in[i + axis] <= limit; };
        size_t n = in.size();
        for (size_t i = 0; i < n; i += 2) {
            // j wraps to 0 at the last pair, so the closing edge back to the first point is
            // clipped too.
            size_t j = (i + 2) % n;
            bool a = inside(i), b = inside(j);
            if (a) xy.insert(xy.end(), {in[i], in[i + 1]});
            if (a != b) {
                // a != b puts the two ends on opposite sides of the limit, so the denominator is
                // never zero.
                double t = (limit - in[i + axis]) / (in[j + axis] - in[i + axis]);
                xy.insert(xy.end(), {in[i] + (in[j] - in[i]) * t, in[i + 1] + (in[j + 1] - in[i + 1]) * t});
                // The crossing is set exactly on the side, not a rounding step off it.
                xy[xy.size() - 2 + axis] = limit;
            }
        }
    }
}

namespace {

void Flatten(const double (&c)[8], double tolerance, const double box[4], int depth, std::vector<double>& xy) {
    double x0 = std::min({c[0], c[2], c[4], c[6]}), x1 = std::max({c[0], c[2], c[4], c[6]});
    double y0 = std::min({c[1], c[3], c[5], c[7]}), y1 = std::max({c[1], c[3], c[5], c[7]});
    // The curve stays inside its control points' hull, so a hull wholly outside the box means the
    // curve is too, and its chord is enough.
    bool away = x1 < box[0] || x0 > box[2] || y1 < box[1] || y0 > box[3];
    // How far the control points stand off the chord bounds how far the curve does.
    double dx = c[6] - c[0], dy = c[7] - c[1], length = std::hypot(dx, dy);
    auto off = [&](double x, double y) {
        // When the chord has no length, the distance from the start point stands in.
        return length > 0 ? std::fabs((x - c[0]) * dy - (y - c[1]) * dx) / length : std::hypot(x - c[0], y - c[1]);
    };
    if (away || depth >= 40 || std::max(off(c[2], c[3]), off(c[4], c[5])) <= tolerance) {
        // Only the end is appended, because the start is already there from the caller or the
        // previous half.
        xy.insert(xy.end(), {c[6], c[7]});
        return;
    }
    // Halves at t = 1/2 (de Casteljau).
    double ab[2], bc[2], cd[2], abc[2], bcd[2], m[2];
    for (int k = 0; k < 2; ++k) {
        ab[k] = (c[k] + c[2 + k]) / 2, bc[k] = (c[2 + k] + c[4 + k]) / 2, cd[k] = (c[4 + k] + c[6 + k]) / 2;
        abc[k] = (ab[k] + bc[k]) / 2, bcd[k] = (bc[k] + cd[k]) / 2, m[k] = (abc[k] + bcd[k]) / 2;
    }
    const double first[8] = {c[0], c[1], ab[0], ab[1], abc[0], abc[1], m[0], m[1]};
    const double second[8] = {m[0], m[1], bcd[0], bcd[1], cd[0], cd[1], c[6], c[7]};
    Flatten(first, tolerance, box, depth + 1, xy);
    Flatten(second, tolerance, box, depth + 1, xy);
}

}  // namespace

void FlattenCubic(double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3,
                  double tolerance, const double box[4], std::vector<double>& xy) {
    const double c[8] = {x0, y0, x1, y1, x2, y2, x3, y3};
    Flatten(c, tolerance, box, 0, xy);
}

}  // namespace render
