// Hostile drawing files: counts that run past the groups given, nested
// blocks deep enough to break a recursive reader, blocks that refer to
// themselves, numbers that are no numbers. Each is refused as damaged (or
// read whole) at once, and what a read passes over reaches the user as one
// line per kind.
#include <sys/stat.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "TestRun.h"
#include "arx/arx.h"
#include "arx/drawingsim.h"
#include "arx/session.h"
#include "dxf/dxf.h"
#include "render/snapshot.h"
#include "arxinner/symtab.h"

namespace {

using Groups = std::vector<std::pair<int, std::string>>;

std::string Dxf(const Groups& groups) {
    std::string out;
    for (auto& [code, value] : groups) out += std::to_string(code) + "\n" + value + "\n";
    return out;
}

// A file of the given BLOCKS and ENTITIES sections' content, and header
// variables after $ACADVER.
std::string File(const Groups& blocks, const Groups& entities, const Groups& header = {}) {
    Groups g = {{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1015"}};
    g.insert(g.end(), header.begin(), header.end());
    g.push_back({0, "ENDSEC"});
    if (!blocks.empty()) {
        g.insert(g.end(), {{0, "SECTION"}, {2, "BLOCKS"}});
        g.insert(g.end(), blocks.begin(), blocks.end());
        g.push_back({0, "ENDSEC"});
    }
    g.insert(g.end(), {{0, "SECTION"}, {2, "ENTITIES"}});
    g.insert(g.end(), entities.begin(), entities.end());
    g.insert(g.end(), {{0, "ENDSEC"}, {0, "EOF"}});
    return Dxf(g);
}

Groups Block(const std::string& name, const Groups& entities) {
    Groups g = {{0, "BLOCK"}, {8, "0"}, {2, name}, {70, "0"}, {10, "0"}, {20, "0"}, {30, "0"}};
    g.insert(g.end(), entities.begin(), entities.end());
    g.insert(g.end(), {{0, "ENDBLK"}, {8, "0"}});
    return g;
}

Groups operator+(Groups a, const Groups& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Groups Insert(const std::string& block) { return {{0, "INSERT"}, {8, "0"}, {2, block}, {10, "1"}, {20, "2"}}; }

// A hatch with one polyline boundary that says it has `count` vertices and
// gives three, and `sources` source objects of which it names none.
Groups Hatch(const std::string& count, const std::string& sources, const std::string& loops = "1") {
    return {{0, "HATCH"}, {8, "0"}, {100, "AcDbHatch"}, {10, "0"}, {20, "0"}, {30, "0"}, {2, "SOLID"}, {70, "1"},
            {71, "0"}, {91, loops}, {92, "2"}, {72, "0"}, {73, "1"}, {93, count}, {10, "0"}, {20, "0"}, {10, "1"},
            {20, "0"}, {10, "1"}, {20, "1"}, {97, sources}, {75, "0"}, {76, "1"}, {98, "0"}};
}

class DxfHostileTest : public RunTest {
protected:
    // Reads bytes from memory into a new side database (null when refused).
    AcDbDatabase* Read(const std::string& bytes, Acad::ErrorStatus* status = nullptr) {
        auto* db = new AcDbDatabase(false, true);
        Acad::ErrorStatus es = dxf::ReadDrawing(db, bytes);
        if (status) *status = es;
        if (es != Acad::eOk) {
            delete db;
            return nullptr;
        }
        return db;
    }
    static int ModelCount(AcDbDatabase* db) {
        return arxsim::SymbolTableAccess::EntityIds(arxsim::Peek<AcDbBlockTableRecord>(db->modelSpaceId())).length();
    }
};

}  // namespace

TEST_F(DxfHostileTest, DamagedFilesAreRefusedNamingTheLine) {
    Groups hatch = Hatch("3", "0");
    std::string good = File({}, hatch);
    AcDbDatabase* db = Read(good);
    ASSERT_NE(db, nullptr) << dxf::LastReadError();
    EXPECT_EQ(ModelCount(db), 1);
    delete db;

    auto withValue = [](Groups g, int code, const std::string& from, const std::string& to) {
        for (auto& [c, v] : g)
            if (c == code && v == from) {
                v = to;
                break;
            }
        return g;
    };
    Groups lw = {{0, "LWPOLYLINE"}, {8, "0"}, {100, "AcDbPolyline"}, {90, "5"}, {70, "0"},
                 {10, "0"},         {20, "0"}, {10, "1"},            {20, "1"}};
    Groups spline = {{0, "SPLINE"}, {8, "0"}, {100, "AcDbSpline"}, {70, "0"}, {71, "3"}, {72, "0"},
                     {73, "0"},     {74, "4"}, {11, "0"},          {21, "0"}, {11, "1"}, {21, "1"}};
    Groups line = {{0, "LINE"}, {8, "0"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "1"}};
    struct Case {
        const char* what;
        std::string bytes;
        const char* says;
    };
    const Case cases[] = {
        {"source count 2^63-1", File({}, Hatch("3", "9223372036854775807")), "source objects (group 97)"},
        {"vertex count 2^31", File({}, Hatch("2147483648", "0")), "boundary vertices (group 93) but holds 3"},
        {"vertex count 3,000,000", File({}, Hatch("3000000", "0")), "3000000 boundary vertices"},
        {"vertex count above the points", File({}, Hatch("4", "0")), "holds 3"},
        {"more boundaries than given", File({}, Hatch("3", "0", "2")), "2 boundaries (group 91) but holds 1"},
        {"polyline vertex count", File({}, lw), "5 vertices (group 90) but holds 2"},
        {"spline fit point count", File({}, spline), "4 fit points (group 74) but holds 2"},
        {"NaN coordinate", File({}, withValue(line, 20, "0", "nan")), "needs a number, not 'nan'"},
        {"infinite coordinate", File({}, withValue(line, 11, "1", "-inf")), "needs a number, not '-inf'"},
        {"overflowing coordinate", File({}, withValue(line, 11, "1", "1e999")), "needs a number"},
        {"a block inserting itself", File(Block("SELF", Insert("SELF")), Insert("SELF")), "(SELF -> SELF)"},
        {"two blocks inserting each other", File(Block("A", Insert("B")) + Block("B", Insert("a")), {}),
         "(A -> B -> A)"},
        {"an entity without its 0 group", File({}, Groups(line.begin() + 1, line.end())),
         "group 8 stands where an entity belongs"},
    };
    for (const Case& c : cases) {
        Acad::ErrorStatus es = Acad::eOk;
        EXPECT_EQ(Read(c.bytes, &es), nullptr) << c.what;
        EXPECT_EQ(es, Acad::eBadDwgFile) << c.what;
        const std::string& error = dxf::LastReadError();
        EXPECT_EQ(error.rfind("line ", 0), 0u) << c.what << ": " << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
    }
    EXPECT_EQ(arxsim::FreeDatabaseCount(), 0u);
}

// Ten thousand blocks, each inserting the next: read, saved and read again
// whole, without the reader nesting a call per block.
TEST_F(DxfHostileTest, ADeepChainOfBlocksIsReadWhole) {
    const int depth = 10000;
    Groups blocks;
    for (int k = 0; k < depth; ++k) {
        Groups b = Block("B" + std::to_string(k), k + 1 < depth ? Insert("B" + std::to_string(k + 1)) : Groups{
                                                                      {0, "LINE"}, {8, "0"}, {10, "0"}, {20, "0"},
                                                                      {11, "1"}, {21, "1"}});
        blocks.insert(blocks.end(), b.begin(), b.end());
    }
    AcDbDatabase* db = Read(File(blocks, Insert("B0")));
    ASSERT_NE(db, nullptr) << dxf::LastReadError();
    AcDbDatabase* again = Read(dxf::WriteDrawing(db));
    ASSERT_NE(again, nullptr) << dxf::LastReadError();
    for (AcDbDatabase* d : {db, again}) {
        EXPECT_EQ(arxsim::SymbolTableAccess::RecordIds(arxsim::Peek<AcDbBlockTable>(d->blockTableId())).length(), depth + 2);
        AcDbObjectId last;
        arxsim::InternalAccess internal;
        ASSERT_EQ(arxsim::Peek<AcDbBlockTable>(d->blockTableId())->getAt(L"b9999", last), Acad::eOk);
        EXPECT_EQ(arxsim::SymbolTableAccess::EntityIds(arxsim::Peek<AcDbBlockTableRecord>(last)).length(), 1);
    }
    delete db;
    delete again;
}

// Drawings whose extents no view can show, past the largest number or too
// small for any scale: ZOOM Extents, typed or run by a program, says so and
// keeps the view, so a picture of the view can always be drawn.
TEST_F(DxfHostileTest, ZoomNeverLeavesAViewItCannotDraw) {
    const Groups dot = Block("DOT", {{0, "LINE"}, {8, "0"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "1"}});
    const Groups dimension = {{0, "DIMENSION"}, {8, "0"},  {100, "AcDbDimension"}, {10, "10"}, {20, "0"},
                              {11, "5"},        {21, "5"}, {70, "1"},  {100, "AcDbAlignedDimension"},
                              {13, "0"},        {23, "0"}, {14, "10"}, {24, "0"}};
    struct Case {
        const char* what;
        std::string bytes;
        bool shown;
    };
    const Case cases[] = {
        {"a circle of radius 1e308", File({}, {{0, "CIRCLE"}, {8, "0"}, {10, "0"}, {20, "0"}, {40, "1e308"}}), false},
        {"a line from one end of the numbers to the other",
         File({}, {{0, "LINE"}, {8, "0"}, {10, "1e308"}, {20, "0"}, {11, "-1e308"}, {21, "-1e308"}}), false},
        {"a block inserted 1e308 times its size",
         File(dot, {{0, "INSERT"}, {8, "0"}, {2, "DOT"}, {10, "0"}, {20, "0"}, {41, "1e308"}, {42, "1e308"}}), false},
        {"an array of copies 1e308 apart",
         File(dot, {{0, "INSERT"}, {8, "0"}, {2, "DOT"}, {10, "0"}, {20, "0"}, {70, "3"}, {71, "3"}, {44, "1e308"},
                    {45, "1e308"}}),
         false},
        {"a dimension whose header scale and text size are 1e308",
         File({}, dimension, {{9, "$DIMSCALE"}, {40, "1e308"}, {9, "$DIMTXT"}, {40, "1e308"}}), false},
        {"a line 1e-320 long", File({}, {{0, "LINE"}, {8, "0"}, {10, "0"}, {20, "0"}, {11, "1e-320"}, {21, "1e-320"}}),
         false},
        {"a text 1e308 high", File({}, {{0, "TEXT"}, {8, "0"}, {10, "0"}, {20, "0"}, {40, "1e308"}, {1, "HELLO"}}),
         false},
        {"a text 1e300 high", File({}, {{0, "TEXT"}, {8, "0"}, {10, "0"}, {20, "0"}, {40, "1e300"}, {1, "HELLO"}}),
         true},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        folder.WriteBytes("case.dxf", c.bytes);
        AcApDocument* doc = arxsim::OpenDocument(folder.Path(L"case.dxf"));
        ASSERT_NE(doc, nullptr) << dxf::LastReadError();
        const arxsim::View before = arxsim::GetView(doc->database());
        Script(L"text E");
        const size_t start = Transcript().size();
        EXPECT_EQ(arxsim::RunCommand(L"Z"), arxsim::CommandResult::Ran);
        const std::string said = Transcript().substr(start);
        const bool refused =
            said.find("ZOOM: the drawing's extents are too large or too small for a view to show; the view stays") !=
            std::string::npos;
        EXPECT_EQ(refused, !c.shown) << said;
        EXPECT_EQ(acedCommandS(RTSTR, L"_.ZOOM", RTSTR, L"E", RTNONE), c.shown ? RTNORM : RTERROR);
        const arxsim::View after = arxsim::GetView(doc->database());
        if (!c.shown) {
            EXPECT_EQ(after.center, before.center);
            EXPECT_EQ(after.height, before.height);
        }
        std::string error;
        EXPECT_TRUE(render::SnapshotView(doc->database(), folder.Linux() + "/view.png", error)) << error;
        arxsim::CloseDocument(doc);
    }
}

// Geometry reaching past the range of numbers: a file either opens, saves
// and opens again (its extents measured to the largest number), or is
// refused at once naming the line whose value makes a number no number.
TEST_F(DxfHostileTest, WhatASaveWritesOpensAgainHoweverFarTheGeometryReaches) {
    const Groups line = {{0, "LINE"}, {8, "0"}, {10, "1e308"}, {20, "0"}, {11, "-1e308"}, {21, "-1e308"}};
    const Groups bigText = {{0, "TEXT"}, {8, "0"}, {10, "0"}, {20, "0"}, {40, "1e300"}, {41, "1e10"}, {1, "HELLO"}};
    const Groups arc = {{0, "ARC"}, {8, "0"}, {10, "1e308"}, {20, "0"}, {40, "1e308"}, {50, "0"}, {51, "90"}};
    const Groups circle = {{0, "CIRCLE"}, {8, "0"}, {10, "-1e308"}, {20, "1e308"}, {40, "1e308"}};
    auto ellipse = [](const char* cx, const char* ax, const char* ay, const char* ratio) {
        return Groups{{0, "ELLIPSE"}, {8, "0"}, {100, "AcDbEllipse"}, {10, cx}, {20, "0"}, {11, ax}, {21, ay},
                      {40, ratio},    {41, "0"}, {42, "6.283185307179586"}};
    };
    const Groups tenByTen = Block("TEN", {{0, "LINE"}, {8, "0"}, {10, "0"}, {20, "0"}, {11, "1e10"}, {21, "1e10"}});
    struct Case {
        const char* what;
        std::string bytes;
        const char* refusal;  // what the refusal says, null when the file opens
    };
    const Case cases[] = {
        {"a line from one end of the numbers to the other", File({}, line), nullptr},
        {"a text 1e300 high, 1e10 times as wide", File({}, bigText), nullptr},
        {"an arc of radius 1e308 about 1e308", File({}, arc), nullptr},
        {"a circle of radius 1e308 about -1e308", File({}, circle), nullptr},
        {"an ellipse about 1e308 with an axis of -1e308", File({}, ellipse("1e308", "-1e308", "0", "0.5")), nullptr},
        {"an ellipse about -1e308 with an axis of (1e308, 1e308)", File({}, ellipse("-1e308", "1e308", "1e308", "0.5")),
         nullptr},
        {"a block of 1e10 inserted 1e300 times its size",
         File(tenByTen, {{0, "INSERT"}, {8, "0"}, {2, "TEN"}, {10, "0"}, {20, "0"}, {41, "1e300"}, {42, "1e300"}}), nullptr},
        {"an ellipse whose ratio makes its axis twice 1e308", File({}, ellipse("0", "0", "1e308", "2")),
         "beyond the range of numbers"},
        {"a dimension from one end of the numbers to the other",
         File({}, {{0, "DIMENSION"}, {8, "0"}, {100, "AcDbDimension"}, {10, "1e308"}, {20, "0"}, {11, "-1e308"},
                   {21, "0"}, {70, "1"}, {100, "AcDbAlignedDimension"}, {13, "-1e308"}, {23, "0"}, {14, "1e308"},
                   {24, "0"}}),
         "beyond the range of numbers"},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        Acad::ErrorStatus es = Acad::eOk;
        AcDbDatabase* db = Read(c.bytes, &es);
        if (c.refusal) {
            EXPECT_EQ(db, nullptr) << c.what;
            EXPECT_EQ(es, Acad::eBadDwgFile) << c.what;
            const std::string& error = dxf::LastReadError();
            EXPECT_EQ(error.rfind("line ", 0), 0u) << c.what << ": " << error;
            EXPECT_NE(error.find(c.refusal), std::string::npos) << c.what << ": " << error;
            continue;
        }
        ASSERT_NE(db, nullptr) << c.what << ": " << dxf::LastReadError();
        delete db;
        // Opened as the user opens it and zoomed to its extents, which the
        // saved view follows where a view can show them.
        folder.WriteBytes("case.dxf", c.bytes);
        AcApDocument* doc = arxsim::OpenDocument(folder.Path(L"case.dxf"));
        ASSERT_NE(doc, nullptr) << c.what;
        const int zoomed = acedCommandS(RTSTR, L"_.ZOOM", RTSTR, L"E", RTNONE);
        EXPECT_TRUE(zoomed == RTNORM || zoomed == RTERROR) << c.what;
        ASSERT_EQ(doc->database()->saveAs(folder.Path(L"saved.dxf").c_str()), Acad::eOk)
            << c.what << ": " << dxf::LastWriteError();
        arxsim::CloseDocument(doc);
        auto* again = new AcDbDatabase(false, true);
        EXPECT_EQ(again->readDwgFile(folder.Path(L"saved.dxf").c_str()), Acad::eOk) << c.what << ": "
                                                                                    << dxf::LastReadError();
        for (const AcGePoint3d& corner : {again->extmin(), again->extmax()})
            EXPECT_TRUE(std::isfinite(corner.x) && std::isfinite(corner.y) && std::isfinite(corner.z)) << c.what;
        delete again;
    }

    // A number that is none never reaches a file: the save is refused and
    // the file saved before stays as it was.
    auto* db = new AcDbDatabase(true, true);
    AcDbObjectId id = arxsim::AddToModelSpace(db, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 0)));
    const std::string before = folder.ReadBytes("saved.dxf");
    AcDbLine* open = nullptr;
    ASSERT_EQ(acdbOpenObject(open, id, AcDb::kForWrite), Acad::eOk);
    open->setEndPoint(AcGePoint3d(std::numeric_limits<double>::infinity(), 1, 0));
    open->close();
    EXPECT_EQ(db->saveAs(folder.Path(L"saved.dxf").c_str()), Acad::eFilerError);
    EXPECT_NE(dxf::LastWriteError().find("group 11 of the LINE"), std::string::npos) << dxf::LastWriteError();
    EXPECT_EQ(folder.ReadBytes("saved.dxf"), before);
    delete db;
}

// Other programs stop at 0/EOF; so do we. Binary files stay refused.
TEST_F(DxfHostileTest, WhatFollowsEndOfFileIsIgnored) {
    Groups line = {{0, "LINE"}, {8, "0"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "1"}};
    for (const char* tail : {"", "\x1a", "garbage that is no group\n\n", "0\nLINE\n8\n0\n"}) {
        AcDbDatabase* db = Read(File({}, line) + tail);
        ASSERT_NE(db, nullptr) << dxf::LastReadError();
        EXPECT_EQ(ModelCount(db), 1);
        delete db;
    }
    Acad::ErrorStatus es = Acad::eOk;
    EXPECT_EQ(Read("AutoCAD Binary DXF\r\n\x1a\0", &es), nullptr);
    EXPECT_NE(dxf::LastReadError().find("binary"), std::string::npos);
}

// Some writers close a section twice: the stray end is passed over with a
// note. One that stands inside a section is still the section's end.
TEST_F(DxfHostileTest, AStrayEndOfSectionIsPassedOverWithANote) {
    Groups line = {{0, "LINE"}, {8, "0"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "1"}};
    std::string file = File({}, line);
    std::string stray = file;
    stray.insert(stray.find("0\nSECTION\n2\nENTITIES"), "0\nENDSEC\n");
    AcDbDatabase* db = Read(stray);
    ASSERT_NE(db, nullptr) << dxf::LastReadError();
    EXPECT_EQ(ModelCount(db), 1);
    ASSERT_EQ(dxf::LastReadNotes().size(), 1u);
    EXPECT_EQ(dxf::LastReadNotes()[0], "a stray ENDSEC that closes no section is passed over");
    delete db;
    Acad::ErrorStatus es = Acad::eOk;
    std::string inside = file;
    inside.insert(inside.find("0\nLINE"), "0\nENDSEC\n");
    EXPECT_EQ(Read(inside, &es), nullptr);
    EXPECT_EQ(es, Acad::eBadDwgFile);
}

// Opening what is no regular file is refused at once with a message: a pipe
// would otherwise hold the read up until some program writes to it.
TEST_F(DxfHostileTest, WhatIsNoRegularFileIsRefused) {
    TempFolder folder{L'D'};
    ASSERT_EQ(mkfifo((folder.Linux() + "/pipe.dxf").c_str(), 0600), 0);
    auto* db = new AcDbDatabase(false, true);
    EXPECT_EQ(db->readDwgFile(folder.Path(L"pipe.dxf").c_str()), Acad::eBadDwgFile);
    EXPECT_EQ(dxf::LastReadError(), "it is a pipe, not a drawing file");
    EXPECT_EQ(db->readDwgFile(L"Z:\\dev\\null"), Acad::eBadDwgFile);
    EXPECT_EQ(dxf::LastReadError(), "it is a device or socket, not a drawing file");
    delete db;
}

// What a read passes over reaches the user once per kind, with a count and
// the first names, in the transcript of the drawing's opening.
TEST_F(DxfHostileTest, NotesOnPassedOverContentAreCountedPerKind) {
    Groups entities;
    for (const char* style : {"S1", "S2", "S3", "S4", "S1"}) {
        Groups t = {{0, "TEXT"}, {8, "0"}, {10, "0"}, {20, "0"}, {40, "1"}, {1, "x"}, {7, style}};
        entities.insert(entities.end(), t.begin(), t.end());
    }
    Groups one = {{0, "SPLINE"}, {8, "0"}, {100, "AcDbSpline"}, {70, "0"}, {71, "3"}};
    entities.insert(entities.end(), one.begin(), one.end());
    TempFolder folder{L'D'};
    folder.WriteBytes("notes.dxf", File({}, entities));
    auto* db = new AcDbDatabase(false, true);
    ASSERT_EQ(db->readDwgFile(folder.Path(L"notes.dxf").c_str()), Acad::eOk);
    std::vector<std::string> notes = dxf::LastReadNotes();
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0], "5 × the text style '…' is unknown; the current one is used ('S1', 'S2', 'S3', …)");
    EXPECT_EQ(notes[1], "a spline without points is passed over");
    std::string path = win::ToUtf8(folder.Path(L"notes.dxf"));
    EXPECT_NE(Transcript().find("[drawing read: " + path + "] 5 × the text style"), std::string::npos);
    EXPECT_NE(Transcript().find("[drawing read: " + path + "] a spline without points"), std::string::npos);
    delete db;
}

// The name index of a table follows renames and erasures.
TEST_F(DxfHostileTest, SymbolLookUpFollowsRenamesAndErasures) {
    auto* db = new AcDbDatabase(true, true);
    AcDbObjectId a = arxsim::AddLayer(db, L"Alpha");
    AcDbObjectId b = arxsim::AddLayer(db, L"Beta");
    arxsim::InternalAccess internal;
    auto* table = arxsim::Peek<AcDbLayerTable>(db->layerTableId());
    auto* layer = arxsim::Peek<AcDbLayerTableRecord>(a);
    EXPECT_EQ(layer->setName(L"BETA"), Acad::eDuplicateRecordName);
    ASSERT_EQ(layer->setName(L"Gamma"), Acad::eOk);
    AcDbObjectId id;
    EXPECT_EQ(table->getAt(L"alpha", id), Acad::eKeyNotFound);
    EXPECT_EQ(table->getAt(L"GAMMA", id), Acad::eOk);
    EXPECT_EQ(id, a);
    ASSERT_EQ(arxsim::Peek<AcDbLayerTableRecord>(b)->erase(), Acad::eOk);
    EXPECT_EQ(table->getAt(L"beta", id), Acad::eKeyNotFound);
    EXPECT_EQ(table->getAt(L"beta", id, true), Acad::eOk);
    EXPECT_EQ(id, b);
    ASSERT_EQ(layer->setName(L"Beta"), Acad::eOk);  // an erased record's name is free
    EXPECT_EQ(table->getAt(L"beta", id), Acad::eOk);
    EXPECT_EQ(id, a);
    delete db;
}
