// What the stand-in's modules read and keep of dimensions beyond the API,
// without an open: what one shows, its group 70, its overrides of the style
// and the block a drawing file gave it.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "arx/dbdim.h"

namespace arxsim {

// What a dimension shows: lines, arcs, arrowheads and its text, in world
// coordinates (plots, picks and the geometry block of drawing files).
struct DimensionPicture {
    struct Line {
        AcGePoint3d from, to;
    };
    struct Arc {
        AcGePoint3d center;
        double radius = 0, startAngle = 0, endAngle = 0;  // counter-clockwise in the dimension's plane
    };
    struct Arrow {
        AcGePoint3d tip;
        AcGeVector3d along;  // unit direction from the tail to the tip
        double size = 0;
        // The filled head: the tip and the two corners of its tail, a third
        // of its length wide.
        std::vector<AcGePoint3d> head() const {
            AcGeVector3d side(-along.y, along.x, 0);
            AcGePoint3d tail = tip - along * size;
            return {tip, tail + side * (size / 6), tail - side * (size / 6)};
        }
    };
    std::vector<Line> lines;
    std::vector<Arc> arcs;
    std::vector<Arrow> arrows;
    std::wstring text;
    AcGePoint3d textPosition;  // the middle of the text
    double textHeight = 0, textRotation = 0;
    AcGeVector3d normal{0, 0, 1};
};

struct DimensionAccess {
    static DimensionPicture Picture(const AcDbDimension* dim) { return dim->picture(); }
    // The type, + 32, + 64 for an X ordinate, + 128 for a text the user moved.
    static int TypeFlags(const AcDbDimension* dim) { return dim->typeFlags(); }
    static double Measurement(const AcDbDimension* dim) { return dim->measured(); }
    // By the group code of the style variable.
    static const std::map<int, double>& Overrides(const AcDbDimension* dim) { return dim->overrides(); }
    // As a drawing file gives it (no open, no check).
    static void SetOverride(AcDbDimension* dim, int code, double value) { dim->keepOverride(code, value); }
    // Null when the dimension has none or changed since it was read.
    static AcDbObjectId FileBlock(const AcDbDimension* dim) { return dim->fileBlock(); }
    static void SetFileBlock(AcDbDimension* dim, AcDbObjectId block) { dim->setFileBlock(block); }
    static bool UsesXAxis(const AcDbOrdinateDimension* dim) { return dim->usesXAxis(); }
};

}  // namespace arxsim
