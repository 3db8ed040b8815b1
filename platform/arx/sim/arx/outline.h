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
