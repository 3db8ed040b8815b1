// Keeping device coordinates within reach: segments, loops and curves cut
// to a box. Cairo holds coordinates in fixed point a few million units
// wide, and a drawing may place a point anywhere a double reaches; what lies
// beyond the box around the window is cut off before cairo sees it.
#pragma once
#include <cmath>
#include <vector>

namespace render {

// A device box {x0, y0, x1, y1}.
inline bool InBox(double x, double y, const double box[4]) {
    return x >= box[0] && x <= box[2] && y >= box[1] && y <= box[3];
}

// Cuts the segment to the box; false when nothing is left (or an end is
// not a number).
bool ClipToBox(double& x0, double& y0, double& x1, double& y1, const double box[4]);

// The part of a closed loop (x, y pairs) inside the box, as a loop of its
// own (Sutherland and Hodgman): what it fills inside the box is unchanged.
// A loop with a point that is not a number is dropped whole.
void ClipLoop(std::vector<double>& xy, const double box[4]);

// Points along the cubic curve from (x0, y0) to (x3, y3) with control points
// (x1, y1) and (x2, y2), appended to `xy` (the start is not), straying at
// most `tolerance` from it where it comes into the box; a part whose control
// points stay outside the box is its chord.
void FlattenCubic(double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3,
                  double tolerance, const double box[4], std::vector<double>& xy);

}  // namespace render
