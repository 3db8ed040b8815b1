#include "HoleStatistics.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "ArxUtility.h"
#include "BlockAttributes.h"
#include "CreateEnt.h"
#include "FrameGeometry.h"
#include "GeomSelect.h"
#include "PlugInFiles.h"
#include "SharedTexts.h"
#include "SymbolTables.h"
#include "TableBlocks.h"
#include "TableRead.h"

namespace {

const double kTolerance = 0.01;
const ACHAR* const kHoleLayer = L"MARK";
const Adesk::UInt16 kHoleLayerColor = 3;
const int kHoleTableTags = 3;   // letter, count, diameter

// The letter of the i-th group: a, b, ... and past z whatever character
// code follows.
wchar_t GroupLetter(size_t i) { return static_cast<wchar_t>(L'a' + i); }

}  // namespace

void CollectCircles(AcDbObjectIdArray ids, std::vector<CircleData>& circles) {
    for (int i = 0; i < ids.length(); ++i) {
        AcDbCircle* pCircle = NULL;
        if (acdbOpenObject(pCircle, ids[i], AcDb::kForRead) != Acad::eOk) return;
        CircleData data;
        data.ptCenter = pCircle->center();
        data.dRadius = pCircle->radius();
        data.id = ids[i];
        pCircle->close();
        circles.push_back(data);
    }
}

bool CompareCircleCenters(const CircleData& a, const CircleData& b) {
    // Exact X then Y: a tolerance inside a sort order is no strict order, and
    // the tolerance belongs to the grouping that follows.
    if (a.ptCenter.x != b.ptCenter.x) return a.ptCenter.x < b.ptCenter.x;
    return a.ptCenter.y < b.ptCenter.y;
}

namespace {

// Hole centres by cells of twice the tolerance: a circle within the tolerance
// of a centre lies in that centre's cell or a neighbouring one, so a circle is
// measured against the few holes of 27 cells instead of every hole. New holes
// lie at least the tolerance from every other, so no cell holds many.
class HoleCells {
public:
    // The first hole, by index, whose first circle's centre is within the
    // tolerance of `centre`, or -1.
    long FirstNear(const std::vector<HoleData>& holes, size_t first, const AcGePoint3d& centre) const {
        Cell c;
        if (!CellOf(centre, c)) return -1;  // a centre not finite is near nothing
        long found = -1;
        for (long dx = -1; dx <= 1; ++dx)
            for (long dy = -1; dy <= 1; ++dy)
                for (long dz = -1; dz <= 1; ++dz) {
                    auto it = m_cells.find(Cell{c.x + dx, c.y + dy, c.z + dz});
                    if (it == m_cells.end()) continue;
                    for (long index : it->second) {
                        if (found >= 0 && index >= found) break;  // each cell's list ascends
                        if (holes[first + index].ptCenter.distanceTo(centre) < kTolerance) {
                            found = index;
                            break;
                        }
                    }
                }
        return found;
    }
    void Add(const AcGePoint3d& centre, long index) {
        Cell c;
        if (CellOf(centre, c)) m_cells[c].push_back(index);
    }

private:
    struct Cell {
        long long x, y, z;
        bool operator==(const Cell& o) const { return x == o.x && y == o.y && z == o.z; }
    };
    struct CellHash {
        size_t operator()(const Cell& c) const {
            size_t h = std::hash<long long>()(c.x);
            h = h * 1000003u ^ std::hash<long long>()(c.y);
            return h * 1000003u ^ std::hash<long long>()(c.z);
        }
    };
    static bool Index(double v, long long& out) {
        if (!std::isfinite(v)) return false;
        // Clamped far out: a cell there holds more, but nothing is missed.
        const double limit = 1e15;
        double q = std::floor(v / (2 * kTolerance));
        out = static_cast<long long>(std::clamp(q, -limit, limit));
        return true;
    }
    static bool CellOf(const AcGePoint3d& p, Cell& c) { return Index(p.x, c.x) && Index(p.y, c.y) && Index(p.z, c.z); }
    std::unordered_map<Cell, std::vector<long>, CellHash> m_cells;
};

}  // namespace

void GroupConcentricCircles(std::vector<CircleData> circles, std::vector<HoleData>& holes) {
    std::stable_sort(circles.begin(), circles.end(), CompareCircleCenters);
    size_t first = holes.size();
    HoleCells cells;
    for (const CircleData& circle : circles) {
        // The first hole formed whose first circle is this near takes it.
        long index = cells.FirstNear(holes, first, circle.ptCenter);
        if (index < 0) {
            HoleData hole;
            hole.ptCenter = circle.ptCenter;
            holes.push_back(hole);
            index = static_cast<long>(holes.size() - 1 - first);
            cells.Add(circle.ptCenter, index);
        }
        HoleData& hole = holes[first + index];
        hole.radii.append(circle.dRadius);
        hole.circleIds.append(circle.id);
    }
    for (auto it = holes.begin() + first; it != holes.end(); ++it) {
        std::vector<double> radii;
        for (int i = 0; i < it->radii.length(); ++i) radii.push_back(it->radii[i]);
        std::sort(radii.begin(), radii.end());
        for (int i = 0; i < it->radii.length(); ++i) it->radii[i] = radii[i];
    }
}

bool CompareHoleRadii(const HoleData& a, const HoleData& b) {
    if (a.radii.length() != b.radii.length()) return a.radii.length() < b.radii.length();
    return a.radii.length() > 0 && a.radii[0] < b.radii[0];
}

void GroupHolesByRadii(std::vector<HoleData> holes, std::vector<HoleGroup>& groups) {
    if (holes.empty()) return;
    std::stable_sort(holes.begin(), holes.end(), CompareHoleRadii);
    auto matches = [](const HoleData& hole, const AcGeDoubleArray& radii) {
        if (hole.radii.length() != radii.length()) return false;
        for (int i = 0; i < radii.length(); ++i)
            if (std::fabs(hole.radii[i] - radii[i]) > kTolerance) return false;
        return true;
    };
    HoleGroup group;
    group.radii = holes.front().radii;
    for (const HoleData& hole : holes) {
        if (!group.holes.empty() && !matches(hole, group.radii)) {
            groups.push_back(group);
            group = HoleGroup();
            group.radii = hole.radii;
        }
        group.holes.push_back(hole.circleIds);
    }
    groups.push_back(group);
}

bool CreateHoleTableBlock(AcDbObjectId& blockId) {
    CString csIni = PlugInFilePath(g_szConfigIni);
    // The table writes three columns (letter, count, diameter); a section
    // with fewer tags cannot hold them.
    CStringArray tags;
    ReadConfigList(g_szSecHole, L"BlkTag", tags);
    if (tags.GetSize() < kHoleTableTags) {
        acutPrintf(L"\n%s", L"创建统计孔径图块失败!");
        return false;
    }
    return CreateTableRowBlock(&blockId, csIni, g_szSecHole, g_szBlkHole, L"RB", L"创建统计孔径图块失败!");
}

namespace {

// Why no hole table is drawn, on the command line.
void PrintHoleTableRefused(const CString& why) { acutPrintf(L"\n%s孔径表未插入!", why.GetString()); }

}  // namespace

// Whether a hole table of `rows` rows of the row block `blockId`, drawn at
// the frame's hole point, lies inside the frame; says why not on the
// command line.
bool HoleTableFits(const PlacedFrame& frame, size_t rows, AcDbObjectId blockId) {
    if (!frame.problem.IsEmpty()) {
        PrintHoleTableRefused(frame.problem);
        return false;
    }
    TableSettings settings;
    CString problem;
    if (!ReadTableSettings(PlugInFilePath(g_szConfigIni), g_szSecHole, settings, problem)) {
        PrintHoleTableRefused(problem);
        return false;
    }
    const std::vector<TableRowPlace> places =
        PlaceTableRows(settings, frame.tablePoints[kTableHole], frame.scale.sx, static_cast<int>(rows));
    if (FitTableRows(blockId, places, frame.scale.sx, frame.points[kFrameLB], frame.points[kFrameRT]) !=
        TableRowsFit::kInside) {
        acutPrintf(L"\n%d 行的孔径表超出图框,孔径表未插入!请检查 Config.ini [%s] 的 BlkWidth 及 BlockLocation.ini 的表格位置。",
                   static_cast<int>(rows), g_szSecHole);
        return false;
    }
    const CString under = TableUnderRows(frame, g_szBlkHole, blockId, places);
    if (!under.IsEmpty()) {
        acutPrintf(L"\n%d 行的孔径表会压在图框内的%s上,孔径表未插入!请先删除或移开该表格,或检查 BlockLocation.ini 的表格位置。",
                   static_cast<int>(rows), under.GetString());
        return false;
    }
    return true;
}

void InsertHoleTable(AcDbObjectId blockId, AcGePoint3d ptTable, AcGeScale3d scale, std::vector<HoleGroup> groups) {
    CStringArray tags, widthTexts;
    ReadConfigList(g_szSecHole, L"BlkTag", tags);
    ReadConfigList(g_szSecHole, L"BlkWidth", widthTexts);
    AcDbIntArray widths;
    ToWholeNumbers(widthTexts, widths);

    AcDbObjectId refId;
    InsertBlockWithAttributes(&refId, ptTable, blockId, scale, NULL, kHoleLayer);
    AcGePoint3d pt = ptTable;
    pt.y += kTableRowHeight * scale.sx;
    for (size_t i = 0; i < groups.size(); ++i) {
        CString csLetter, csCount, csDiameter;
        csLetter.Format(L"%c", GroupLetter(i));
        csCount.Format(L"%d", static_cast<int>(groups[i].holes.size()));
        csDiameter.Format(L"%s%.2f", L"%%C", 2 * groups[i].radii[0]);
        CMapStringToString values;
        values.SetAt(tags[0], csLetter);
        values.SetAt(tags[1], csCount);
        values.SetAt(tags[2], csDiameter);
        InsertBlockWithAttributes(&refId, pt, blockId, scale, &values, kHoleLayer);
        FitAttributeWidths(refId, &scale, tags, widths);
        pt.y += kTableRowHeight * scale.sx;
    }
}

void LabelHoles(std::vector<HoleGroup> groups, AcGeScale3d scale) {
    CTempSysVar layer(L"CLAYER", CString(kHoleLayer));
    double dHeight = 2.5 * scale.sx;
    double dAngle = DegreeToRadian(45);
    for (size_t i = 0; i < groups.size(); ++i) {
        CString csLetter;
        csLetter.Format(L"%c", GroupLetter(i));
        for (const AcDbObjectIdArray& hole : groups[i].holes) {
            for (int c = 0; c < hole.length(); ++c) {
                AcDbCircle* pCircle = NULL;
                if (acdbOpenObject(pCircle, hole[c], AcDb::kForRead) != Acad::eOk) continue;
                AcGePoint3d ptCenter = pCircle->center();
                double dRadius = pCircle->radius();
                pCircle->close();
                CreateText(PolarPoint(ptCenter, dAngle, dRadius), csLetter, dHeight, 0.8, L"BL", AcDbObjectId::kNull);
            }
        }
    }
}

void HoleStatistics() {
    AcDbObjectId idFrame;
    if (!PickFrame(&idFrame)) return;

    acutPrintf(L"\n请框选范围: ");
    resbuf* pFilter = acutBuildList(RTDXF0, L"CIRCLE", RTNONE);
    CSelectionSet ss;
    int nResult = acedSSGet(NULL, NULL, NULL, pFilter, ss);
    acutRelRb(pFilter);
    if (nResult != RTNORM) return;
    AcDbObjectIdArray ids;
    ss.GetObjectIds(ids);
    if (ids.isEmpty()) return;

    std::vector<CircleData> circles;
    std::vector<HoleData> holes;
    std::vector<HoleGroup> groups;
    CollectCircles(ids, circles);
    GroupConcentricCircles(circles, holes);
    GroupHolesByRadii(holes, groups);
    // Only plain holes: concentric circles (counterbores, rings) are left out.
    std::vector<HoleGroup> kept;
    for (const HoleGroup& group : groups)
        if (group.radii.length() == 1) kept.push_back(group);
    if (kept.empty()) return;

    CDocLock lock;
    PlacedFrame frame;
    if (!ReadPlacedFrame(idFrame, frame)) {
        PrintNotABlock();
        return;
    }
    // A frame whose points miss its drawing gets neither table nor letters,
    // whatever its row block.
    if (!frame.problem.IsEmpty()) {
        PrintHoleTableRefused(frame.problem);
        return;
    }
    // Nothing is drawn, letters included, unless the whole table fits; a
    // section that makes no row block still gets the letters.
    AcDbObjectId blockId;
    const bool tableBlock = CreateHoleTableBlock(blockId);
    if (tableBlock && !HoleTableFits(frame, kept.size(), blockId)) return;
    GetOrCreateLayer(kHoleLayer, kHoleLayerColor);
    if (tableBlock) InsertHoleTable(blockId, frame.tablePoints[kTableHole], frame.scale, kept);
    LabelHoles(kept, frame.scale);
    acutPrintf(L"\n孔径统计功能完成!");
}

void DumpCircles(const std::vector<CircleData>& circles) {
    for (const CircleData& c : circles) acutPrintf(L"\n圆心: %.2f \t %.2f \t %.2f", c.ptCenter.x, c.ptCenter.y, c.dRadius);
    acutPrintf(L"\n打印成功!");
}

void DumpHoles(const std::vector<HoleData>& holes) {
    for (const HoleData& h : holes) {
        acutPrintf(L"\n圆心: %.2f \t %.2f ", h.ptCenter.x, h.ptCenter.y);
        for (int i = 0; i < h.radii.length(); ++i) acutPrintf(L"\t %.2f", h.radii[i]);
    }
    acutPrintf(L"\n打印成功!");
}

void DumpHoleGroups(const std::vector<HoleGroup>& groups) {
    for (const HoleGroup& g : groups) {
        acutPrintf(L"\n半径 ");
        for (int i = 0; i < g.radii.length(); ++i) acutPrintf(L"\t %.2f", g.radii[i]);
        acutPrintf(L" 数量: %d", static_cast<int>(g.holes.size()));
    }
    acutPrintf(L"\n打印成功!");
}
