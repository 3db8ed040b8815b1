// acdbEntGet: an entity's DXF groups, the common ones first.
#include <cmath>
#include <map>

#include "TestRun.h"
#include "arx/acedads.h"
#include "arx/drawingsim.h"

namespace {

// Tests acdbEntGet on entities added to the working database, reading back their resbuf lists and
// releasing each with acutRelRb. A plain line on layer BEND with colour 1 must yield -1 name, 0
// type, 5 handle, 8 layer and 62 colour in that order. An entity with no explicit colour has no
// group 62. Dimensions are checked for type flags (70), measurement (42) and, for rotated ones
// only, rotation (50). An erased entity, or an empty name, yields null.
class EntityDataTest : public PluginTest {};

TEST_F(EntityDataTest, CommonGroupsAndErasedEntities) {
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    arxsim::AddLayer(db, L"BEND", 3);
    auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0));
    line->setLayer(L"BEND");
    line->setColorIndex(1);
    AcDbObjectId id = arxsim::AddToModelSpace(db, line);
    auto* plain = new AcDbPolyline();
    plain->addVertexAt(0, AcGePoint2d(0, 0));
    plain->addVertexAt(1, AcGePoint2d(5, 5));
    AcDbObjectId polyline = arxsim::AddToModelSpace(db, plain);

    ads_name name;
    ASSERT_EQ(acdbGetAdsName(name, id), Acad::eOk);
    resbuf* data = acdbEntGet(name);
    ASSERT_NE(data, nullptr);
    std::vector<std::pair<int, std::wstring>> groups;
    for (resbuf* rb = data; rb; rb = rb->rbnext) {
        std::wstring value;
        // The -1 group must carry the same name that was asked for. The handle's text (group 5) is
        // not checked, so its value is recorded as empty.
        if (rb->restype == -1)
            value = rb->resval.rlname[0] == name[0] && rb->resval.rlname[1] == name[1] ? L"name" : L"other";
        else if (rb->restype == 62)
            value = std::to_wstring(rb->resval.rint);
        else if (rb->restype != 5)
            value = rb->resval.rstring;
        groups.push_back({rb->restype, value});
    }
    acutRelRb(data);
    EXPECT_EQ(groups, (std::vector<std::pair<int, std::wstring>>{
                          {-1, L"name"}, {0, L"LINE"}, {5, L""}, {8, L"BEND"}, {62, L"1"}}));

    ASSERT_EQ(acdbGetAdsName(name, polyline), Acad::eOk);
    data = acdbEntGet(name);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::wstring(data->rbnext->resval.rstring), L"LWPOLYLINE");
    // The fifth element is null, so the list holds only -1, 0, 5 and 8, with no colour group.
    EXPECT_EQ(data->rbnext->rbnext->rbnext->rbnext, nullptr);  // ByLayer: no colour group
    acutRelRb(data);

    AcDbEntity* e = nullptr;
    ASSERT_EQ(acdbOpenAcDbEntity(e, id, AcDb::kForWrite), Acad::eOk);
    e->erase();
    e->close();
    ASSERT_EQ(acdbGetAdsName(name, id), Acad::eOk);
    // The erased entity still has an ads_name, but its data is no longer returned.
    EXPECT_EQ(acdbEntGet(name), nullptr);
    name[0] = name[1] = 0;
    EXPECT_EQ(acdbEntGet(name), nullptr);
}

// A rotated dimension's type, measurement and rotation; an aligned one has
// no rotation group.
TEST_F(EntityDataTest, DimensionGroups) {
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    AcDbObjectId rotated = arxsim::AddToModelSpace(
        db, new AcDbRotatedDimension(0.5, AcGePoint3d(0, 0, 0), AcGePoint3d(0, 100, 0), AcGePoint3d(10, 50, 0)));
    AcDbObjectId aligned = arxsim::AddToModelSpace(
        db, new AcDbAlignedDimension(AcGePoint3d(0, 0, 0), AcGePoint3d(30, 40, 0), AcGePoint3d(0, 10, 0)));
    struct Want {
        AcDbObjectId id;
        int flags;
        double measurement;
        bool hasRotation;
    };
    // The rotated dimension measures the span (0,0)-(0,100) along the direction at 0.5 rad: 100 *
    // sin(0.5) ≈ 47.94. The aligned one measures the distance (0,0)-(30,40), which is 50. The low
    // bits of group 70 give the type (0 rotated, 1 aligned), and 32 is set in both.
    for (const Want& w : {Want{rotated, 32, 100 * std::sin(0.5), true}, Want{aligned, 33, 50, false}}) {
        ads_name name;
        ASSERT_EQ(acdbGetAdsName(name, w.id), Acad::eOk);
        resbuf* data = acdbEntGet(name);
        ASSERT_NE(data, nullptr);
        std::map<int, const resbuf*> groups;
        // The map keeps the last resbuf for each group code, which is enough for these
        // single-valued groups.
        for (resbuf* rb = data; rb; rb = rb->rbnext) groups[rb->restype] = rb;
        EXPECT_EQ(std::wstring(groups.at(0)->resval.rstring), L"DIMENSION");
        EXPECT_EQ(groups.at(70)->resval.rint, w.flags);
        EXPECT_NEAR(groups.at(42)->resval.rreal, w.measurement, 1e-9);
        EXPECT_EQ(groups.count(50), w.hasRotation ? 1u : 0u);
        if (w.hasRotation) {
            EXPECT_EQ(groups.at(50)->resval.rreal, 0.5);
        }
        acutRelRb(data);
    }
}

}  // namespace
