// Hole-diameter statistics: the plain circular holes of a part inside a
// frame, grouped by diameter, listed in a hole table at the frame's
// hole-table point and lettered in the drawing.
#pragma once
#include <vector>
#include "StdAfx.h"

struct PlacedFrame;
struct TableSettings;

struct CircleData {
    AcGePoint3d ptCenter;  // world coordinates
    double dRadius = 0;
    AcDbObjectId id;
};

struct HoleData {
    AcGePoint3d ptCenter;        // the centre of its first circle
    AcGeDoubleArray radii;       // ascending
    AcDbObjectIdArray circleIds; // in joining order
};

struct HoleGroup {
    AcGeDoubleArray radii;                 // those of the group's first hole
    std::vector<AcDbObjectIdArray> holes;  // each hole's circle ids
};

// The command: pick a frame, select circles, table and letters.
void HoleStatistics();

// Appends the circles of the ids in order; the first id that is no circle
// ends the collection.
void CollectCircles(const AcDbObjectIdArray& ids, std::vector<CircleData>& circles);
// X ascending, then Y ascending, compared exactly.
bool CompareCircleCenters(const CircleData& a, const CircleData& b);
// Circles whose centres lie within 0.01 of a hole's first circle form that hole.
void GroupConcentricCircles(std::vector<CircleData> circles, std::vector<HoleData>& holes);
// Fewer radii first; with as many, the smaller first radius first.
bool CompareHoleRadii(const HoleData& a, const HoleData& b);
// Holes whose radii match within 0.01, position by position, form a group.
void GroupHolesByRadii(std::vector<HoleData> holes, std::vector<HoleGroup>& groups);

// The hole table is drawn from Config.ini [CMDHOLE] (`settings`, read once
// per command by ReadTableSettings); its first three columns take the
// letter, the count and the diameter.
bool CreateHoleTableBlock(const TableSettings& settings, AcDbObjectId& blockId);
bool HoleTableFits(const PlacedFrame& frame, const TableSettings& settings, size_t rows, AcDbObjectId blockId);
void InsertHoleTable(AcDbObjectId blockId, const TableSettings& settings, AcGePoint3d ptTable, AcGeScale3d scale,
                     const std::vector<HoleGroup>& groups);
void LabelHoles(const std::vector<HoleGroup>& groups, AcGeScale3d scale);

// Diagnostic listings on the command line; no command calls them.
void DumpCircles(const std::vector<CircleData>& circles);
void DumpHoles(const std::vector<HoleData>& holes);
void DumpHoleGroups(const std::vector<HoleGroup>& groups);
