// POLYLINEs as programs of every version write them: a plain 2D one read as
// the host opens an older drawing, as a lightweight polyline keeping all it
// had; 3D ones, meshes and polylines fitted to a curve or a spline read as
// they are and written back with the same vertices and flags.
#include <cmath>
#include <string>
#include <vector>

#include "TestRun.h"
#include "arx/arx.h"
#include "arxinner/kept.h"
#include "arx/drawingsim.h"
#include "arxinner/entity.h"
#include "arxinner/symtab.h"
#include "dxf/dxf.h"

namespace {

using Groups = std::vector<std::pair<int, std::string>>;

Groups operator+(Groups a, const Groups& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A file of the given ENTITIES section (an APPID table for extended data).
std::string File(const Groups& entities, const char* version) {
    Groups g = {{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, version}, {0, "ENDSEC"},
                {0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"}, {2, "APPID"}, {70, "1"},
                {0, "APPID"}, {2, "SHOP"}, {70, "0"}, {0, "ENDTAB"}, {0, "ENDSEC"},
                {0, "SECTION"}, {2, "ENTITIES"}};
    g = g + entities + Groups{{0, "ENDSEC"}, {0, "EOF"}};
    std::string out;
    for (auto& [code, value] : g) out += std::to_string(code) + "\n" + value + "\n";
    return out;
}

// An R12 POLYLINE (no handles, no markers) of `head` groups and vertices.
Groups R12(const Groups& head, const std::vector<Groups>& vertices) {
    Groups g = Groups{{0, "POLYLINE"}, {8, "0"}, {66, "1"}} + head;
    for (const Groups& v : vertices) g = g + Groups{{0, "VERTEX"}, {8, "0"}} + v;
    return g + Groups{{0, "SEQEND"}, {8, "0"}};
}

Groups At(const char* x, const char* y) { return {{10, x}, {20, y}, {30, "0"}}; }

// The groups of the ENTITIES section from POLYLINE to SEQEND, without
// handles, owners, subclass markers and layers, with numbers as numbers: what
// any reader takes from them.
std::vector<std::pair<int, std::string>> PolylineGroups(const std::string& file) {
    std::vector<std::pair<int, std::string>> all;
    size_t at = 0;
    while (at < file.size()) {
        size_t end = file.find('\n', at);
        size_t next = file.find('\n', end + 1);
        if (end == std::string::npos || next == std::string::npos) break;
        all.push_back({std::stoi(file.substr(at, end - at)), file.substr(end + 1, next - end - 1)});
        at = next + 1;
    }
    std::vector<std::pair<int, std::string>> out;
    bool in = false;
    for (auto [code, value] : all) {
        if (code == 0 && value == "POLYLINE") in = true;
        if (!in || code == 5 || code == 330 || code == 100 || code == 8) continue;
        bool real = (code >= 10 && code < 60) || (code >= 210 && code < 240) || (code >= 1010 && code < 1060);
        if (real) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%.17g", std::stod(value));
            value = buf;
        }
        out.push_back({code, value});
        if (code == 0 && value == "SEQEND") in = false;
    }
    return out;
}

class DxfPolylineTest : public RunTest {
protected:
    AcDbDatabase* Read(const std::string& bytes) {
        auto* db = new AcDbDatabase(false, true);
        Acad::ErrorStatus es = dxf::ReadDrawing(db, bytes);
        EXPECT_EQ(es, Acad::eOk) << dxf::LastReadError();
        if (es == Acad::eOk) return db;
        delete db;
        return nullptr;
    }
    static std::vector<AcDbEntity*> Entities(AcDbDatabase* db) {
        std::vector<AcDbEntity*> out;
        for (AcDbObjectId id :
             arxsim::SymbolTableAccess::EntityIds(arxsim::Peek<AcDbBlockTableRecord>(db->modelSpaceId())))
            out.push_back(arxsim::Peek<AcDbEntity>(id));
        return out;
    }
    static double Length(const AcDbCurve* curve) {
        double end = 0, length = 0;
        EXPECT_EQ(curve->getEndParam(end), Acad::eOk);
        EXPECT_EQ(curve->getDistAtParam(end, length), Acad::eOk);
        return length;
    }
};

}  // namespace

// A plain 2D polyline, from any writer, is a lightweight polyline with its
// vertices, bulges, widths (the polyline's where a vertex gives none),
// closed flag, elevation, normal, thickness, linetype generation, layer,
// colour and handle.
TEST_F(DxfPolylineTest, PlainTwoDimensionalPolylinesAreReadAsLightweightOnes) {
    arxsim::InternalAccess internal;
    struct Vertex {
        double x, y, bulge, startWidth, endWidth;
    };
    struct Case {
        const char* what;
        const char* version;
        Groups entities;
        std::vector<Vertex> vertices;
        bool closed;
        double elevation = 0, thickness = 0;
        AcGeVector3d normal = AcGeVector3d::kZAxis;
        bool plinegen = false;
        std::string layer = "0";
        int color = 256;
    };
    const Case cases[] = {
        {"R12, closed", "AC1009",
         R12({{10, "0"}, {20, "0"}, {30, "0"}, {70, "1"}}, {At("0", "0"), At("10", "0"), At("10", "5")}),
         {{0, 0, 0, 0, 0}, {10, 0, 0, 0, 0}, {10, 5, 0, 0, 0}}, true},
        {"R12, bulges and widths", "AC1009",
         R12({{10, "0"}, {20, "0"}, {30, "0"}, {70, "0"}, {40, "0.5"}, {41, "0.25"}},
             {At("0", "0") + Groups{{42, "1"}}, At("10", "0") + Groups{{40, "2"}, {41, "3"}, {42, "-0.5"}},
              At("20", "0")}),
         {{0, 0, 1, 0.5, 0.25}, {10, 0, -0.5, 2, 3}, {20, 0, 0, 0.5, 0.25}}, false},
        {"R12, elevation, thickness, linetype generation, turned over", "AC1009",
         R12({{10, "0"}, {20, "0"}, {30, "7.5"}, {39, "2"}, {70, "129"}, {210, "0"}, {220, "0"}, {230, "-1"}},
             {At("1", "2"), At("3", "4")}),
         {{1, 2, 0, 0, 0}, {3, 4, 0, 0, 0}}, true, 7.5, 2, AcGeVector3d(0, 0, -1), true},
        {"R2000, markers, handles, layer and colour", "AC1015",
         Groups{{0, "POLYLINE"}, {5, "2A"}, {330, "1F"}, {100, "AcDbEntity"}, {8, "Outline"}, {62, "1"},
                {100, "AcDb2dPolyline"}, {66, "1"}, {10, "0"}, {20, "0"}, {30, "0"}, {70, "1"},
                {0, "VERTEX"}, {5, "2B"}, {330, "2A"}, {100, "AcDbEntity"}, {8, "Outline"}, {100, "AcDbVertex"},
                {100, "AcDb2dVertex"}, {10, "60"}, {20, "60"}, {30, "0"}, {70, "0"},
                {0, "VERTEX"}, {5, "2C"}, {330, "2A"}, {100, "AcDbEntity"}, {8, "Outline"}, {100, "AcDbVertex"},
                {100, "AcDb2dVertex"}, {10, "180"}, {20, "60"}, {30, "0"}, {70, "0"},
                {0, "SEQEND"}, {5, "2D"}, {330, "2A"}, {100, "AcDbEntity"}, {8, "Outline"}},
         {{60, 60, 0, 0, 0}, {180, 60, 0, 0, 0}}, true, 0, 0, AcGeVector3d::kZAxis, false, "Outline", 1},
        {"curve-fit tangents without fitting (dropped, as the host does)", "AC1009",
         R12({{70, "0"}}, {At("0", "0") + Groups{{70, "2"}, {50, "45"}}, At("5", "5")}),
         {{0, 0, 0, 0, 0}, {5, 5, 0, 0, 0}}, false},
        {"no vertices", "AC1009", R12({{70, "0"}}, {}), {}, false},
    };
    for (const Case& c : cases) {
        AcDbDatabase* db = Read(File(c.entities, c.version));
        if (!db) continue;
        std::vector<AcDbEntity*> entities = Entities(db);
        ASSERT_EQ(entities.size(), 1u) << c.what;
        auto* pline = AcDbPolyline::cast(entities[0]);
        ASSERT_NE(pline, nullptr) << c.what << ": " << win::ToUtf8(entities[0]->isA()->name());
        ASSERT_EQ(pline->numVerts(), c.vertices.size()) << c.what;
        for (unsigned i = 0; i < pline->numVerts(); ++i) {
            const Vertex& want = c.vertices[i];
            AcGePoint2d p;
            double bulge = 0, sw = 0, ew = 0;
            pline->getPointAt(i, p);
            pline->getBulgeAt(i, bulge);
            pline->getWidthsAt(i, sw, ew);
            EXPECT_EQ(p, AcGePoint2d(want.x, want.y)) << c.what << " " << i;
            EXPECT_EQ(bulge, want.bulge) << c.what << " " << i;
            EXPECT_EQ(sw, want.startWidth) << c.what << " " << i;
            EXPECT_EQ(ew, want.endWidth) << c.what << " " << i;
        }
        EXPECT_EQ(pline->isClosed(), c.closed) << c.what;
        EXPECT_EQ(pline->elevation(), c.elevation) << c.what;
        EXPECT_EQ(pline->thickness(), c.thickness) << c.what;
        EXPECT_EQ(pline->normal(), c.normal) << c.what;
        EXPECT_EQ(pline->hasPlinegen(), c.plinegen) << c.what;
        EXPECT_EQ(win::ToUtf8(pline->layer().GetString()), c.layer) << c.what;
        EXPECT_EQ(pline->colorIndex(), c.color) << c.what;
        if (std::string(c.version) != "AC1009") {
            EXPECT_EQ(pline->handle().value(), 0x2Au) << c.what;
        }

        // Saved, it is a lightweight polyline that reads back the same.
        std::string saved = dxf::WriteDrawing(db);
        EXPECT_NE(saved.find("LWPOLYLINE"), std::string::npos) << c.what;
        EXPECT_EQ(saved.find("\nPOLYLINE\n"), std::string::npos) << c.what;
        AcDbDatabase* again = Read(saved);
        if (again) {
            auto* back = AcDbPolyline::cast(Entities(again)[0]);
            ASSERT_NE(back, nullptr) << c.what;
            EXPECT_EQ(back->numVerts(), pline->numVerts()) << c.what;
            EXPECT_EQ(back->thickness(), c.thickness) << c.what;
            EXPECT_EQ(back->hasPlinegen(), c.plinegen) << c.what;
            EXPECT_EQ(back->elevation(), c.elevation) << c.what;
            EXPECT_EQ(dxf::WriteDrawing(again), saved) << c.what;
            delete again;
        }
        delete db;
    }
}

// What the host does not convert stays as it is and is written back with
// the same groups: 3D polylines, meshes, polylines fitted to a curve (their
// added vertices, tangents and arcs) or to a spline (the control frame
// beside the fitted vertices), and 2D ones with other applications' data on
// their vertices.
TEST_F(DxfPolylineTest, WhatTheHostDoesNotConvertIsWrittenBackAsRead) {
    arxsim::InternalAccess internal;
    // In the writer's order, so that the groups compare one by one.
    auto vertex = [](const char* subclass, const Groups& data) {
        return Groups{{0, "VERTEX"}, {5, "1"}, {330, "1"}, {100, "AcDbEntity"}, {8, "0"}, {100, "AcDbVertex"},
                      {100, subclass}} + data;
    };
    auto polyline = [](const char* subclass, const Groups& head, const std::vector<Groups>& vertices) {
        Groups g = Groups{{0, "POLYLINE"}, {5, "2A"}, {330, "1F"}, {100, "AcDbEntity"}, {8, "0"},
                          {100, subclass}, {66, "1"}} + head;
        for (const Groups& v : vertices) g = g + v;
        return g + Groups{{0, "SEQEND"}, {5, "1"}, {330, "2A"}, {100, "AcDbEntity"}, {8, "0"}};
    };
    auto v2 = [&](const char* x, const char* y, const Groups& rest) { return vertex("AcDb2dVertex", At(x, y) + rest); };
    auto v3 = [&](const char* x, const char* y, const char* z, int flags) {
        return vertex("AcDb3dPolylineVertex", Groups{{10, x}, {20, y}, {30, z}, {70, std::to_string(flags)}});
    };
    const Groups origin = {{10, "0"}, {20, "0"}, {30, "0"}};
    struct Case {
        const char* what;
        Groups entity;
        const char* kind;  // the class read
        int drawn;         // vertices it is drawn through
        int type;          // its polyType
        double length;     // 0: not measured
    };
    // A curve-fit half circle of radius 10: the vertices at 0°, 90° (added,
    // flag 1) and 180°, each arc a quarter turn (bulge tan(22.5°)).
    const std::string quarter = "0.41421356237309503";
    const Case cases[] = {
        {"3D polyline", polyline("AcDb3dPolyline", origin + Groups{{70, "8"}},
                                 {v3("0", "0", "0", 32), v3("10", "0", "5", 32), v3("10", "10", "10", 32)}),
         "AcDb3dPolyline", 3, AcDb::k3dSimplePoly, 0},
        {"3D polyline fitted to a quadratic spline",
         polyline("AcDb3dPolyline", origin + Groups{{70, "12"}, {75, "5"}},
                  {v3("0", "0", "0", 48), v3("10", "0", "5", 48), v3("10", "10", "10", 48), v3("0", "0", "0", 40),
                   v3("7.5", "2.5", "5", 40), v3("10", "10", "10", 40)}),
         "AcDb3dPolyline", 3, AcDb::k3dQuadSplinePoly, 0},
        {"2D polyline fitted to a cubic spline",
         polyline("AcDb2dPolyline", origin + Groups{{70, "4"}, {75, "6"}},
                  {v2("0", "0", {{70, "16"}}), v2("10", "10", {{70, "16"}}), v2("20", "0", {{70, "16"}}),
                   v2("30", "10", {{70, "16"}}), v2("0", "0", {{70, "8"}}), v2("10", "4", {{70, "8"}}),
                   v2("20", "6", {{70, "8"}}), v2("30", "10", {{70, "8"}})}),
         "AcDb2dPolyline", 4, AcDb::k2dCubicSplinePoly, 0},
        {"2D polyline fitted to a curve, with tangents and widths",
         polyline("AcDb2dPolyline", origin + Groups{{70, "2"}, {40, "0.5"}, {41, "0.5"}},
                  {v2("10", "0", {{42, quarter}, {70, "2"}, {50, "90"}}),
                   v2("0", "10", {{40, "1"}, {41, "1"}, {42, quarter}, {70, "1"}, {50, "180"}}),
                   v2("-10", "0", {{70, "2"}, {50, "270"}})}),
         "AcDb2dPolyline", 3, AcDb::k2dFitCurvePoly, 10 * PI},
        {"2D polyline with other applications' data on its vertices",
         polyline("AcDb2dPolyline", origin + Groups{{70, "1"}},
                  {v2("0", "0", {{70, "0"}, {1001, "SHOP"}, {1000, "corner A"}, {1070, "3"}}),
                   v2("10", "0", {{70, "0"}}), v2("10", "10", {{70, "0"}, {1001, "SHOP"}, {1040, "2.5"}})}),
         "AcDb2dPolyline", 3, AcDb::k2dSimplePoly, 20 + 10 * std::sqrt(2.0)},
        {"polygon mesh", polyline("AcDbPolygonMesh", origin + Groups{{70, "16"}, {71, "2"}, {72, "2"}},
                                  {v3("0", "0", "0", 64), v3("1", "0", "0", 64), v3("0", "1", "0", 64),
                                   v3("1", "1", "1", 64)}),
         "KeptEntity", 0, 0, 0},
        {"polyface mesh",
         polyline("AcDbPolyFaceMesh", origin + Groups{{70, "64"}, {71, "3"}, {72, "1"}},
                  {v3("0", "0", "0", 192), v3("1", "0", "0", 192), v3("0", "1", "0", 192),
                   vertex("AcDbFaceRecord", origin + Groups{{70, "128"}, {71, "1"}, {72, "2"}, {73, "3"}})}),
         "KeptEntity", 0, 0, 0},
    };
    for (const Case& c : cases) {
        std::string file = File(c.entity, "AC1015");
        AcDbDatabase* db = Read(file);
        if (!db) continue;
        std::vector<AcDbEntity*> entities = Entities(db);
        ASSERT_EQ(entities.size(), 1u) << c.what;
        EXPECT_EQ(win::ToUtf8(entities[0]->isA()->name()), c.kind) << c.what;
        if (auto* p2 = AcDb2dPolyline::cast(entities[0])) {
            EXPECT_EQ(p2->numVerts(), c.drawn) << c.what;
            EXPECT_EQ(p2->polyType(), c.type) << c.what;
            EXPECT_NE(arxsim::EntityAccess::FileForm(p2), nullptr) << c.what;
            if (c.length > 0) {
                EXPECT_NEAR(Length(p2), c.length, 1e-9) << c.what;
            }
        }
        if (auto* p3 = AcDb3dPolyline::cast(entities[0])) {
            EXPECT_EQ(p3->numVerts(), c.drawn) << c.what;
            EXPECT_EQ(p3->polyType(), c.type) << c.what;
        }
        std::string saved = dxf::WriteDrawing(db);
        EXPECT_EQ(PolylineGroups(saved), PolylineGroups(file)) << c.what;
        // And again from the saved file: the same file.
        if (AcDbDatabase* again = Read(saved)) {
            EXPECT_EQ(dxf::WriteDrawing(again), saved) << c.what;
            delete again;
        }
        delete db;
    }
}

// A fitted polyline moves, turns and mirrors with its control frame and
// tangents; a change of its vertices leaves a plain polyline of the vertices
// it is drawn through.
TEST_F(DxfPolylineTest, AFittedPolylineMovesWithItsFrame) {
    arxsim::InternalAccess internal;
    auto v = [](const char* x, const char* y, const Groups& rest) {
        return Groups{{0, "VERTEX"}, {8, "0"}, {10, x}, {20, y}, {30, "0"}} + rest;
    };
    std::string file = File(Groups{{0, "POLYLINE"}, {8, "0"}, {66, "1"}, {70, "2"}} +
                                v("10", "0", {{42, "0.41421356237309503"}, {70, "2"}, {50, "90"}}) +
                                v("0", "10", {{42, "0.41421356237309503"}, {70, "1"}}) +
                                v("-10", "0", {{70, "2"}, {50, "270"}}) + Groups{{0, "SEQEND"}},
                            "AC1009");
    AcDbDatabase* db = Read(file);
    ASSERT_NE(db, nullptr);
    auto* pline = AcDb2dPolyline::cast(Entities(db)[0]);
    ASSERT_NE(pline, nullptr);
    // A quarter turn about the origin, then a mirror in the plane x = 0.
    AcGeMatrix3d turn = AcGeMatrix3d::rotation(PI / 2, AcGeVector3d::kZAxis, AcGePoint3d::kOrigin);
    AcGeMatrix3d mirror;
    mirror.setToMirroring(AcGePlane(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis));
    ASSERT_EQ(pline->transformBy(mirror * turn), Acad::eOk);
    // (10,0) -> (0,10) -> (0,10); (0,10) -> (-10,0) -> (10,0); the arcs
    // now turn clockwise about the origin.
    const arxsim::PolylineFileForm* form = arxsim::EntityAccess::FileForm(pline);
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->vertices.size(), 3u);
    EXPECT_TRUE(form->vertices[0].point.isEqualTo(AcGePoint3d(0, 10, 0)));
    EXPECT_TRUE(form->vertices[1].point.isEqualTo(AcGePoint3d(10, 0, 0)));
    EXPECT_NEAR(form->vertices[0].bulge, -0.41421356237309503, 1e-15);
    // The tangent along +y at (10,0) runs along -x, turned, then along +x.
    EXPECT_NEAR(std::cos(form->vertices[0].tangent), 1, 1e-12);
    EXPECT_NEAR(std::sin(form->vertices[0].tangent), 0, 1e-12);
    EXPECT_NEAR(Length(pline), 10 * PI, 1e-9);
    AcGePoint3d p;
    pline->getPointAtParam(0.5, p);
    EXPECT_TRUE(p.isEqualTo(AcGePoint3d(10 * std::sqrt(0.5), 10 * std::sqrt(0.5), 0), AcGeTol{1e-9})) << p.x << "," << p.y;
    ASSERT_EQ(pline->appendVertex(AcGePoint3d(0, -10, 0)), Acad::eOk);
    EXPECT_EQ(arxsim::EntityAccess::FileForm(pline), nullptr);
    EXPECT_EQ(pline->polyType(), AcDb::k2dSimplePoly);
    EXPECT_EQ(pline->numVerts(), 4);
    delete db;
}
