#include "HoleStatistics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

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

void CollectCircles(const AcDbObjectIdArray& ids, std::vector<CircleData>& circles) {
    circles.reserve(circles.size() + static_cast<size_t>(ids.length()));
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

// Hole centres by cells of twice the tolerance in the plan: a circle within
// the tolerance of a centre lies in that centre's cell or, on each axis, the
// neighbour on the nearer side, so a circle is measured against the few
// holes of 4 cells (9 where rounding could decide the side) instead of every
// hole; holes of other heights in a cell are measured and missed. New holes lie at least the tolerance from every
// other, so no cell holds many. A cell keeps its holes as a chain through
// `m_next`, in the order they were formed. The cells are one open table:
// a drawing's tens of thousands of holes are looked up without a node each.
class HoleCells {
public:
    explicit HoleCells(size_t expected) {
        Resize(expected + expected / 2 + 16);
        m_next.reserve(expected);
    }
    // The first hole, by index, whose first circle's centre is within the
    // tolerance of `centre`, or -1.
    long FirstNear(const std::vector<HoleData>& holes, size_t first, const AcGePoint3d& centre) const {
        Cell c;
        if (!CellOf(centre, c)) return -1;  // a centre not finite is near nothing
        long long xs[3], ys[3];
        const int nx = Sides(centre.x, c.x, xs), ny = Sides(centre.y, c.y, ys);
        long found = -1;
        for (int i = 0; i < nx; ++i)
            for (int j = 0; j < ny; ++j) {
                const Slot& slot = m_slots[SlotOf(Cell{xs[i], ys[j]})];
                for (long index = slot.first; index >= 0; index = m_next[static_cast<size_t>(index)]) {
                    if (found >= 0 && index >= found) break;  // each chain ascends
                    if (holes[first + static_cast<size_t>(index)].ptCenter.distanceTo(centre) < kTolerance) {
                        found = index;
                        break;
                    }
                }
            }
        return found;
    }
    // Holes are added with indexes 0, 1, 2, ...
    void Add(const AcGePoint3d& centre, long index) {
        m_next.push_back(-1);
        Cell c;
        if (!CellOf(centre, c)) return;
        Slot& slot = m_slots[SlotOf(c)];
        if (slot.first >= 0) {
            m_next[static_cast<size_t>(slot.last)] = index;
            slot.last = index;
            return;
        }
        slot = Slot{c.x, c.y, index, index};
        if (++m_used * 4 > m_slots.size() * 3) Resize(m_slots.size() * 2);
    }

private:
    struct Cell {
        long long x, y;
    };
    struct Slot {
        long long x = 0, y = 0;
        long first = -1, last = -1;  // first < 0: an empty slot
    };
    // Where a cell's slot is, or the empty one where it would go.
    size_t SlotOf(const Cell& c) const {
        // Neighbouring cells differ in their low bits only: mixed, so that a
        // grid of holes spreads over the table.
        uint64_t h = static_cast<uint64_t>(c.x) * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(c.y);
        h ^= h >> 31;
        h *= 0xBF58476D1CE4E5B9ull;
        h ^= h >> 29;
        const size_t mask = m_slots.size() - 1;
        for (size_t i = static_cast<size_t>(h) & mask;; i = (i + 1) & mask) {
            const Slot& slot = m_slots[i];
            if (slot.first < 0 || (slot.x == c.x && slot.y == c.y)) return i;
        }
    }
    void Resize(size_t atLeast) {
        size_t size = 16;
        while (size < atLeast) size *= 2;
        std::vector<Slot> old(size);
        old.swap(m_slots);
        for (const Slot& slot : old)
            if (slot.first >= 0) m_slots[SlotOf(Cell{slot.x, slot.y})] = slot;
    }
    // The cell index of `v` and, after it, the neighbour on the side of the
    // cell `v` lies nearer to; both neighbours where `v` lies near the middle
    // (a hole there may round into either) or where a double no longer
    // resolves a cell.
    static int Sides(double v, long long cell, long long out[3]) {
        const double q = v / (2 * kTolerance);
        const double frac = q - std::floor(q);
        const double slack = 1e-6;
        const bool coarse = !(std::fabs(q) < 1e7);
        int n = 0;
        out[n++] = cell;
        if (coarse || frac < 0.5 + slack) out[n++] = cell - 1;
        if (coarse || frac > 0.5 - slack) out[n++] = cell + 1;
        return n;
    }
    static bool Index(double v, long long& out) {
        if (!std::isfinite(v)) return false;
        // Clamped far out: a cell there holds more, but nothing is missed.
        const double limit = 1e15;
        double q = std::floor(v / (2 * kTolerance));
        out = static_cast<long long>(std::clamp(q, -limit, limit));
        return true;
    }
    static bool CellOf(const AcGePoint3d& p, Cell& c) {
        return std::isfinite(p.z) && Index(p.x, c.x) && Index(p.y, c.y);
    }
    std::vector<Slot> m_slots;
    size_t m_used = 0;
    std::vector<long> m_next;
};

}  // namespace

void GroupConcentricCircles(std::vector<CircleData> circles, std::vector<HoleData>& holes) {
    std::stable_sort(circles.begin(), circles.end(), CompareCircleCenters);
    size_t first = holes.size();
    holes.reserve(first + circles.size());
    HoleCells cells(circles.size());
    for (const CircleData& circle : circles) {
        // The first hole formed whose first circle is this near takes it.
        long index = cells.FirstNear(holes, first, circle.ptCenter);
        if (index < 0) {
            HoleData hole;
            hole.ptCenter = circle.ptCenter;
            holes.push_back(std::move(hole));
            index = static_cast<long>(holes.size() - 1 - first);
            cells.Add(circle.ptCenter, index);
        }
        HoleData& hole = holes[first + static_cast<size_t>(index)];
        hole.radii.append(circle.dRadius);
        hole.circleIds.append(circle.id);
    }
    for (auto it = holes.begin() + static_cast<std::ptrdiff_t>(first); it != holes.end(); ++it)
        if (it->radii.length() > 1) std::sort(it->radii.begin(), it->radii.end());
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
    for (HoleData& hole : holes) {
        if (!group.holes.empty() && !matches(hole, group.radii)) {
            groups.push_back(std::move(group));
            group = HoleGroup();
            group.radii = hole.radii;
        }
        group.holes.push_back(std::move(hole.circleIds));
    }
    groups.push_back(std::move(group));
}

bool CreateHoleTableBlock(const TableSettings& settings, AcDbObjectId& blockId) {
    // The table writes three columns (letter, count, diameter); a section
    // with fewer tags cannot hold them.
    if (settings.tags.GetSize() < kHoleTableTags) {
        acutPrintf(L"\n%s", L"创建统计孔径图块失败!");
        return false;
    }
    return CreateTableRowBlock(&blockId, settings, g_szBlkHole, L"RB", L"创建统计孔径图块失败!");
}

namespace {

// Why no hole table is drawn, on the command line.
void PrintHoleTableRefused(const CString& why) { acutPrintf(L"\n%s孔径表未插入!", why.GetString()); }

}  // namespace

// Whether a hole table of `rows` rows of the row block `blockId`, drawn at
// the frame's hole point, lies inside the frame; says why not on the
// command line.
bool HoleTableFits(const PlacedFrame& frame, const TableSettings& settings, size_t rows, AcDbObjectId blockId) {
    if (!frame.problem.IsEmpty()) {
        PrintHoleTableRefused(frame.problem);
        return false;
    }
    if (!settings.problem.IsEmpty()) {
        PrintHoleTableRefused(settings.problem);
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
    // A hole table already there counts too: the command erases nothing, so
    // a second run would draw its table and letters over the first ones.
    const CString under = TableUnderRows(SelectFrameWindowRows(frame), CString(), blockId, places, frame.scale.sx);
    if (!under.IsEmpty()) {
        acutPrintf(L"\n%d 行的孔径表会压在图框内的%s上,孔径表未插入!请先删除或移开该表格,或检查 BlockLocation.ini 的表格位置。",
                   static_cast<int>(rows), under.GetString());
        return false;
    }
    return true;
}

void InsertHoleTable(AcDbObjectId blockId, const TableSettings& settings, AcGePoint3d ptTable, AcGeScale3d scale,
                     const std::vector<HoleGroup>& groups) {
    const CStringArray& tags = settings.tags;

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
        FitAttributeWidths(refId, &scale, tags, settings.widths);
        pt.y += kTableRowHeight * scale.sx;
    }
}

void LabelHoles(const std::vector<HoleGroup>& groups, AcGeScale3d scale) {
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
    GroupConcentricCircles(std::move(circles), holes);
    GroupHolesByRadii(std::move(holes), groups);
    // Only plain holes: concentric circles (counterbores, rings) are left out.
    std::vector<HoleGroup> kept;
    for (HoleGroup& group : groups)
        if (group.radii.length() == 1) kept.push_back(std::move(group));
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
    TableSettings settings;
    ReadTableSettings(PlugInFilePath(g_szConfigIni), g_szSecHole, settings);
    AcDbObjectId blockId;
    const bool tableBlock = CreateHoleTableBlock(settings, blockId);
    if (tableBlock && !HoleTableFits(frame, settings, kept.size(), blockId)) return;
    GetOrCreateLayer(kHoleLayer, kHoleLayerColor);
    if (tableBlock) InsertHoleTable(blockId, settings, frame.tablePoints[kTableHole], frame.scale, kept);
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
