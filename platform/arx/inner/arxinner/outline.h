// The stand-in's view of an entity's geometry: polylines and filled areas in
// world coordinates. Picks measure the distance to it, window selections and
// plots use it.
#pragma once
#include <vector>
#include "arx/dbmain.h"

namespace arxsim {

struct Outline {
    std::vector<std::vector<AcGePoint3d>> paths;  // polylines (a closed one repeats its first point)
    std::vector<std::vector<AcGePoint3d>> faces;  // closed areas: a pick inside one hits

    void addPath(std::vector<AcGePoint3d> path) { paths.push_back(std::move(path)); }
    void addFace(std::vector<AcGePoint3d> face) { faces.push_back(std::move(face)); }
    void append(const Outline& other);
    void transformBy(const AcGeMatrix3d& m);
    bool isEmpty() const { return paths.empty() && faces.empty(); }
    // Distance in the XY plane from p to the geometry; 0 inside a face.
    double distanceTo(const AcGePoint3d& p) const;
    AcDbExtents extents() const;
};

// Where the copies of a block reference stand: copy (row, column) is the
// first moved by row * rowStep + column * columnStep. Walked, never listed:
// an array may hold four billion copies.
struct CopyGrid {
    AcGeVector3d columnStep, rowStep;
    unsigned columns = 1, rows = 1;

    unsigned long long count() const { return static_cast<unsigned long long>(columns) * rows; }
    AcGeVector3d at(unsigned row, unsigned column) const { return rowStep * row + columnStep * column; }
    // The same copies seen through `m` (their moves turned and scaled by it).
    CopyGrid through(const AcGeMatrix3d& m) const { return {m * columnStep, m * rowStep, columns, rows}; }
    // The box of `one` at every copy: the moves grow evenly along rows and
    // columns, so the four corner copies bound the rest.
    AcDbExtents spread(const AcDbExtents& one) const;
    // Calls fn(move) for every copy, row by row, while it returns true;
    // false when it stopped the walk.
    template <typename Fn>
    bool forEach(Fn&& fn) const {
        for (unsigned r = 0; r < rows; ++r)
            for (unsigned c = 0; c < columns; ++c)
                if (!fn(at(r, c))) return false;
        return true;
    }
    // forEach of the copies whose box (`one` moved) meets `region` in the
    // plan; the others are not visited, however many.
    template <typename Fn>
    bool forEachMeeting(const AcDbExtents& one, const AcDbExtents& region, Fn&& fn) const {
        if (one.isEmpty() || region.isEmpty()) return true;
        for (unsigned r = 0; r < rows; ++r) {
            unsigned first = 0, last = 0;
            if (!columnsMeeting(one, region, r, first, last)) continue;
            for (unsigned c = first; c <= last; ++c) {
                AcGeVector3d move = at(r, c);
                if (!MeetsInPlan(one, move, region)) continue;
                if (!fn(move)) return false;
            }
        }
        return true;
    }

private:
    // The columns of row `r` whose copy may meet `region` (a column more each
    // side, for rounding); false when none.
    bool columnsMeeting(const AcDbExtents& one, const AcDbExtents& region, unsigned r, unsigned& first,
                        unsigned& last) const;
    static bool MeetsInPlan(const AcDbExtents& one, const AcGeVector3d& move, const AcDbExtents& region);
};

// Points along an arc in the plane of `normal`, counter-clockwise from start
// to end angle; fine enough that a chord strays at most `tolerance` (relative
// to the radius) from the arc.
std::vector<AcGePoint3d> ArcPoints(const AcGePoint3d& center, const AcGeVector3d& normal, double radius,
                                   double startAngle, double endAngle);
// The plane coordinate system of a normal (the drawing format's arbitrary axis).
void PlaneAxes(const AcGeVector3d& normal, AcGeVector3d& xAxis, AcGeVector3d& yAxis);

// The part of the segment from (ax, ay) to (bx, by) inside the box {x0, y0,
// x1, y1}, border included (Liang and Barsky): the segment's parameters t0
// <= t1 of that part, 0 at a and 1 at b. False when no part is inside.
inline bool ClipSegment(double ax, double ay, double bx, double by, const double box[4], double& t0, double& t1) {
    t0 = 0, t1 = 1;
    double dx = bx - ax, dy = by - ay;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {ax - box[0], box[2] - ax, ay - box[1], box[3] - ay};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        double r = q[i] / p[i];
        if (p[i] < 0) t0 = r > t0 ? r : t0;
        else t1 = r < t1 ? r : t1;
        if (t0 > t1) return false;
    }
    return true;
}

}  // namespace arxsim
