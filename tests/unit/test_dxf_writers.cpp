// Drawing files as other programs write them: the groups every entity has
// wherever the writer put them, records named as the file names them, and
// what a save of such a file writes the same on every save.
#include <memory>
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

std::string Dxf(const Groups& groups) {
    std::string out;
    for (auto& [code, value] : groups) out += std::to_string(code) + "\n" + value + "\n";
    return out;
}

// A file of the given TABLES and ENTITIES sections' content.
std::string File(const Groups& tables, const Groups& entities, const char* version = "AC1015") {
    Groups g = {{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, version}, {0, "ENDSEC"}};
    if (!tables.empty()) g = g + Groups{{0, "SECTION"}, {2, "TABLES"}} + tables + Groups{{0, "ENDSEC"}};
    g = g + Groups{{0, "SECTION"}, {2, "ENTITIES"}} + entities + Groups{{0, "ENDSEC"}, {0, "EOF"}};
    return Dxf(g);
}

Groups Table(const std::string& name, const Groups& records) {
    return Groups{{0, "TABLE"}, {2, name}, {70, "1"}} + records + Groups{{0, "ENDTAB"}};
}

Groups DashedLinetype() {
    return Table("LTYPE", {{0, "LTYPE"}, {2, "DASHED"}, {70, "0"}, {3, "__ __"}, {72, "65"}, {73, "2"}, {40, "1.5"},
                           {49, "1.0"}, {74, "0"}, {49, "-0.5"}, {74, "0"}});
}

class DxfWritersTest : public RunTest {
protected:
    // Reads bytes from memory into a new side database; fails the test when refused.
    AcDbDatabase* Read(const std::string& bytes) {
        auto* db = new AcDbDatabase(false, true);
        Acad::ErrorStatus es = dxf::ReadDrawing(db, bytes);
        EXPECT_EQ(es, Acad::eOk) << dxf::LastReadError();
        if (es == Acad::eOk) return db;
        delete db;
        return nullptr;
    }
    static std::vector<AcDbEntity*> Entities(AcDbObjectId space) {
        std::vector<AcDbEntity*> out;
        for (AcDbObjectId id : arxsim::SymbolTableAccess::EntityIds(arxsim::Peek<AcDbBlockTableRecord>(space)))
            out.push_back(arxsim::Peek<AcDbEntity>(id));
        return out;
    }
};

}  // namespace

// Layer, linetype, colour, lineweight, linetype scale, visibility and space
// are the entity's before the AcDbEntity marker, inside its subclass, after
// the entity's own marker (before or after its points) or in a file without
// markers; a modelled and a kept kind alike. Where the AcDbEntity part gives
// a group, one of the same code further on is the entity's own data; so is
// an MTEXT's column width (48) in its own subclass.
TEST_F(DxfWritersTest, CommonGroupsAreTakenWhereverTheWriterPutThem) {
    arxsim::InternalAccess internal;  // entities are looked at without opens
    const Groups common = {{8, "BEND"}, {6, "DASHED"}, {62, "3"}, {370, "50"}, {48, "2.5"}, {60, "1"}};
    const Groups points = {{10, "1"}, {20, "2"}, {30, "0"}, {11, "3"}, {21, "4"}, {31, "0"}};
    const Groups entity = {{100, "AcDbEntity"}};
    const Groups line = {{100, "AcDbLine"}};
    const Groups handle = {{5, "2A"}, {330, "1F"}};
    struct Case {
        const char* what;
        Groups record;
    };
    const Case cases[] = {
        {"inside AcDbEntity", Groups{{0, "LINE"}} + handle + entity + common + line + points},
        {"before AcDbEntity", Groups{{0, "LINE"}} + handle + common + entity + line + points},
        {"after the own marker", Groups{{0, "LINE"}} + handle + entity + line + common + points},
        {"after the points", Groups{{0, "LINE"}} + handle + entity + line + points + common},
        {"without markers", Groups{{0, "LINE"}} + common + points},
        {"split", Groups{{0, "LINE"}} + Groups{{8, "BEND"}, {6, "DASHED"}} + entity + Groups{{62, "3"}, {370, "50"}} +
                      line + Groups{{48, "2.5"}, {60, "1"}} + points},
        {"kept kind, after its marker",
         Groups{{0, "WIPEOUT"}} + handle + entity + Groups{{100, "AcDbWipeout"}} + common + points},
    };
    for (const Case& c : cases) {
        AcDbDatabase* db = Read(File(DashedLinetype(), c.record));
        ASSERT_NE(db, nullptr) << c.what;
        std::vector<AcDbEntity*> model = Entities(db->modelSpaceId());
        ASSERT_EQ(model.size(), 1u) << c.what;
        const AcDbEntity* e = model[0];
        EXPECT_EQ(std::wstring(e->layer().GetString()), L"BEND") << c.what;
        EXPECT_EQ(std::wstring(e->linetype().GetString()), L"DASHED") << c.what;
        EXPECT_EQ(e->colorIndex(), 3) << c.what;
        EXPECT_EQ(e->lineWeight(), AcDb::kLnWt050) << c.what;
        EXPECT_EQ(e->linetypeScale(), 2.5) << c.what;
        EXPECT_EQ(e->visibility(), AcDb::kInvisible) << c.what;
        delete db;
    }

    // Paper space after the own marker; the AcDbEntity part's layer and
    // colour over later groups of the same codes; an MTEXT's column width.
    Groups paper = Groups{{0, "LINE"}} + entity + Groups{{8, "A"}} + line + Groups{{67, "1"}, {8, "B"}, {62, "5"}} + points;
    Groups mtext = Groups{{0, "MTEXT"}} + entity + Groups{{8, "0"}} +
                   Groups{{100, "AcDbMText"}, {10, "0"}, {20, "0"}, {40, "2"}, {1, "x"}, {75, "1"}, {48, "30"}};
    AcDbDatabase* db = Read(File({}, paper + mtext));
    ASSERT_NE(db, nullptr);
    std::vector<AcDbEntity*> inPaper = Entities(db->paperSpaceId()), inModel = Entities(db->modelSpaceId());
    ASSERT_EQ(inPaper.size(), 1u);
    EXPECT_EQ(std::wstring(inPaper[0]->layer().GetString()), L"A");
    EXPECT_EQ(inPaper[0]->colorIndex(), 5);
    ASSERT_EQ(inModel.size(), 1u);
    EXPECT_EQ(inModel[0]->linetypeScale(), 1.0);
    delete db;
}

// A hatch of an older writer gives no count of source objects (97) after
// each boundary: it is read by the boundaries it holds, polylines or edges.
TEST_F(DxfWritersTest, AHatchWithoutSourceCountsIsReadByItsBoundaries) {
    arxsim::InternalAccess internal;  // entities are looked at without opens
    auto square = [](const char* at, const Groups& tail) {
        return Groups{{92, "2"}, {72, "0"}, {73, "1"}, {93, "4"}, {10, at}, {20, "0"}, {10, "1"}, {20, "0"}, {10, "1"},
                      {20, "1"}, {10, at}, {20, "1"}} + tail;
    };
    const Groups edges = {{92, "1"}, {93, "2"}, {72, "1"}, {10, "5"}, {20, "0"}, {11, "6"}, {21, "0"},
                          {72, "1"}, {10, "6"}, {20, "0"}, {11, "5"}, {21, "0"}};
    const Groups head = {{0, "HATCH"}, {8, "0"}, {100, "AcDbHatch"}, {10, "0"}, {20, "0"}, {30, "0"},
                         {2, "SOLID"}, {70, "1"}, {71, "0"}};
    const Groups style = {{75, "0"}, {76, "1"}, {98, "0"}};
    struct Case {
        const char* what;
        Groups record;
        int loops;
    };
    const Case cases[] = {
        {"two polylines", head + Groups{{91, "2"}} + square("0", {}) + square("2", {}) + style, 2},
        {"a polyline and edges", head + Groups{{91, "2"}} + square("0", {}) + edges + style, 2},
        {"no style after them", head + Groups{{91, "2"}} + square("0", {}) + square("2", {}), 2},
        {"counts given", head + Groups{{91, "2"}} + square("0", {{97, "0"}}) + square("2", {{97, "0"}}) + style, 2},
    };
    for (const Case& c : cases) {
        AcDbDatabase* db = Read(File({}, c.record));
        ASSERT_NE(db, nullptr) << c.what;
        std::vector<AcDbEntity*> model = Entities(db->modelSpaceId());
        ASSERT_EQ(model.size(), 1u) << c.what;
        auto* hatch = AcDbHatch::cast(model[0]);
        ASSERT_NE(hatch, nullptr) << c.what;
        EXPECT_EQ(hatch->numLoops(), c.loops) << c.what;
        delete db;
    }
}

namespace {

// The text a drawing read from `bytes` is saved as, and that text read and
// saved again (which must be the same).
struct Saves {
    std::string first, second;
};
Saves SaveTwice(const std::string& bytes) {
    Saves out;
    for (std::string* save : {&out.first, &out.second}) {
        auto* db = new AcDbDatabase(false, true);
        EXPECT_EQ(dxf::ReadDrawing(db, save == &out.first ? bytes : out.first), Acad::eOk) << dxf::LastReadError();
        *save = dxf::WriteDrawing(db);
        delete db;
    }
    return out;
}

}  // namespace

// A linetype's texts and shapes (flags, shape number, style, scale,
// rotation, offsets, text) are written back as read; a shape file's style,
// which has no name, is kept, and so is the SHAPE that draws from it.
TEST_F(DxfWritersTest, ComplexLinetypesAndShapeFilesAreKept) {
    arxsim::InternalAccess internal;  // entities are looked at without opens
    const Groups tables =
        Table("STYLE", {{0, "STYLE"}, {5, "40"}, {100, "AcDbSymbolTableRecord"}, {100, "AcDbTextStyleTableRecord"},
                        {2, ""}, {70, "1"}, {40, "0"}, {41, "1"}, {50, "0"}, {71, "0"}, {42, "2.5"}, {3, "ltypeshp.shx"},
                        {4, ""}}) +
        Table("LTYPE", {{0, "LTYPE"}, {5, "41"}, {100, "AcDbSymbolTableRecord"}, {100, "AcDbLinetypeTableRecord"},
                        {2, "GAS_LINE"}, {70, "0"}, {3, "Gas line ----GAS----"}, {72, "65"}, {73, "3"}, {40, "1.5"},
                        {49, "0.5"}, {74, "0"},
                        {49, "-0.2"}, {74, "2"}, {75, "0"}, {340, "40"}, {46, "0.1"}, {50, "0"}, {44, "-0.1"},
                        {45, "-0.05"}, {9, "GAS"},
                        {49, "-0.25"}, {74, "4"}, {75, "132"}, {340, "40"}, {46, "0.1"}, {50, "90"}, {44, "0"},
                        {45, "0"}});
    const Groups shape = {{0, "SHAPE"}, {5, "50"}, {100, "AcDbEntity"}, {8, "0"}, {100, "AcDbShape"},
                          {10, "1"}, {20, "2"}, {30, "0"}, {40, "1"}, {2, "TRACK1"}};
    const std::string elements =
        " 49\n-0.2\n 74\n2\n 75\n0\n340\n40\n 46\n0.1\n 50\n0\n 44\n-0.1\n 45\n-0.05\n  9\nGAS\n"
        " 49\n-0.25\n 74\n4\n 75\n132\n340\n40\n 46\n0.1\n 50\n90\n 44\n0\n 45\n0\n";
    Saves saved = SaveTwice(File(tables, shape));
    EXPECT_EQ(sim::CountDiag(sim::Severity::Advisory, "read-note"), 0u);
    EXPECT_NE(saved.first.find(" 49\n0.5\n 74\n0\n" + elements), std::string::npos) << saved.first;
    EXPECT_NE(saved.first.find("  0\nSTYLE\n  5\n40\n"), std::string::npos);
    EXPECT_NE(saved.first.find("  2\n\n 70\n1\n"), std::string::npos);
    EXPECT_NE(saved.first.find("  3\nltypeshp.shx\n"), std::string::npos);
    EXPECT_NE(saved.first.find("  0\nSHAPE\n"), std::string::npos);
    EXPECT_EQ(saved.second, saved.first);

    // Two shape files are two styles; a linetype whose dashes change loses
    // the elements of the dashes it had.
    Groups two = tables;
    two.insert(two.begin() + 3, {{0, "STYLE"}, {5, "42"}, {2, ""}, {70, "1"}, {3, "other.shx"}});
    AcDbDatabase* db = Read(File(two, shape));
    ASSERT_NE(db, nullptr);
    int shapeFiles = 0;
    for (AcDbObjectId id : arxsim::SymbolTableAccess::RecordIds(arxsim::Peek<AcDbTextStyleTable>(db->textStyleTableId())))
        shapeFiles += arxsim::Peek<AcDbTextStyleTableRecord>(id)->isShapeFile();
    EXPECT_EQ(shapeFiles, 2);
    AcDbObjectId gas;
    ASSERT_EQ(arxsim::Peek<AcDbLinetypeTable>(db->linetypeTableId())->getAt(L"GAS_LINE", gas), Acad::eOk);
    {
        arxsim::InternalAccess internal;
        arxsim::Peek<AcDbLinetypeTableRecord>(gas)->setNumDashes(2);
    }
    std::string changed = dxf::WriteDrawing(db);
    EXPECT_EQ(changed.find("  9\nGAS\n"), std::string::npos);  // the text went with its dash
    EXPECT_NE(changed.find(" 73\n2\n 40\n1.5\n 49\n0.5\n 74\n0\n 49\n-0.2\n 74\n0\n"), std::string::npos);
    delete db;
}

// Layer, linetype, text style and block names a file gives are the records'
// names whatever their characters; names users give are checked as before.
TEST_F(DxfWritersTest, NamesFromAFileAreKeptAsSpelled) {
    arxsim::InternalAccess internal;  // entities are looked at without opens
    const std::vector<std::string> layers = {"a\\b", "say \"hi\"", "in/out", "it's", "*SYSTEM", "x<y>|z"};
    Groups tables = Table("LTYPE", {{0, "LTYPE"}, {2, "dash/dot"}, {70, "0"}, {3, ""}, {72, "65"}, {73, "0"}, {40, "0"}}) +
                    Table("STYLE", {{0, "STYLE"}, {2, "st\"yle"}, {70, "0"}, {40, "0"}, {41, "1"}, {3, "txt"}});
    Groups layerRecords;
    for (const std::string& name : layers) layerRecords = layerRecords + Groups{{0, "LAYER"}, {2, name}, {70, "0"}, {62, "7"}};
    tables = tables + Table("LAYER", layerRecords);
    Groups blocks = {{0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"}, {8, "0"}, {2, "bl\\ock"}, {70, "0"}, {10, "0"},
                     {20, "0"}, {0, "ENDBLK"}, {8, "0"}, {0, "ENDSEC"}};
    Groups entities;
    for (const std::string& name : layers)
        entities = entities + Groups{{0, "LINE"}, {8, name}, {6, "dash/dot"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "1"}};
    entities = entities + Groups{{0, "TEXT"}, {8, "no:such"}, {7, "st\"yle"}, {10, "0"}, {20, "0"}, {40, "1"}, {1, "t"}} +
               Groups{{0, "INSERT"}, {8, "0"}, {2, "bl\\ock"}, {10, "0"}, {20, "0"}};
    std::string file = File(tables, entities);
    file.insert(file.find("0\nSECTION\n2\nENTITIES"), Dxf(blocks));
    Saves saved = SaveTwice(file);
    EXPECT_EQ(saved.second, saved.first);
    EXPECT_EQ(sim::CountDiag(sim::Severity::Advisory, "read-note"), 0u);
    AcDbDatabase* db = Read(saved.first);
    ASSERT_NE(db, nullptr);
    std::vector<AcDbEntity*> model = Entities(db->modelSpaceId());
    ASSERT_EQ(model.size(), layers.size() + 2);
    for (size_t k = 0; k < layers.size(); ++k) {
        EXPECT_EQ(win::ToUtf8(model[k]->layer().GetString()), layers[k]);
        EXPECT_EQ(std::string(win::ToUtf8(model[k]->linetype().GetString())), "dash/dot");
    }
    EXPECT_EQ(win::ToUtf8(model[layers.size()]->layer().GetString()), "no:such");  // made as named
    auto* text = AcDbText::cast(model[layers.size()]);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(win::ToUtf8(arxsim::SymbolTableAccess::Name(arxsim::Peek<AcDbSymbolTableRecord>(text->textStyle()))), "st\"yle");
    auto* insert = AcDbBlockReference::cast(model[layers.size() + 1]);
    ASSERT_NE(insert, nullptr);
    EXPECT_EQ(win::ToUtf8(arxsim::SymbolTableAccess::Name(arxsim::Peek<AcDbSymbolTableRecord>(insert->blockTableRecord()))), "bl\\ock");
    delete db;

    // A name typed by the user is still checked.
    AcDbLayerTableRecord layer;
    for (const wchar_t* name : {L"a\\b", L"*SYSTEM", L"in/out", L""})
        EXPECT_EQ(layer.setName(name), Acad::eInvalidSymbolTableName) << win::ToUtf8(name);
}

// What a save writes of a file's angles, texts and dictionaries is written
// the same by the next save: an angle a hair below zero, an escape split
// between two chunks of an MTEXT (decoded on the first read), a pattern line
// at an angle in degrees no radians give back exactly, the root dictionary
// and its group and layout dictionaries with their handles and other
// applications' extended data.
TEST_F(DxfWritersTest, ASecondSaveWritesWhatTheFirstDid) {
    arxsim::InternalAccess internal;  // entities are looked at without opens
    const Groups entities = {
        {0, "ARC"}, {5, "30"}, {100, "AcDbEntity"}, {8, "0"}, {100, "AcDbCircle"}, {10, "0"}, {20, "0"}, {30, "0"},
        {40, "1"}, {100, "AcDbArc"}, {50, "-6e-15"}, {51, "90"},
        {0, "HATCH"}, {5, "31"}, {100, "AcDbEntity"}, {8, "0"}, {100, "AcDbHatch"}, {10, "0"}, {20, "0"}, {30, "0"},
        {2, "ANSI31"}, {70, "0"}, {71, "0"}, {91, "1"}, {92, "2"}, {72, "0"}, {73, "1"}, {93, "3"}, {10, "0"},
        {20, "0"}, {10, "1"}, {20, "0"}, {10, "1"}, {20, "1"}, {97, "0"}, {75, "0"}, {76, "1"}, {52, "-6e-15"},
        {41, "1"}, {77, "0"}, {78, "1"}, {53, "45"}, {43, "0"}, {44, "0"}, {45, "-0.1"}, {46, "0.1"}, {79, "0"},
        {98, "0"},
        {0, "MTEXT"}, {5, "32"}, {100, "AcDbEntity"}, {8, "0"}, {100, "AcDbMText"}, {10, "0"}, {20, "0"},
        {40, "2"}, {3, "R = 5\\U+21"}, {1, "26 k\xE2\x84\xA6"},
        // A pattern line at an angle whose radians no other degree value gives.
        {0, "HATCH"}, {5, "33"}, {100, "AcDbEntity"}, {8, "0"}, {100, "AcDbHatch"}, {10, "0"}, {20, "0"}, {30, "0"},
        {2, "USER"}, {70, "0"}, {71, "0"}, {91, "1"}, {92, "2"}, {72, "0"}, {73, "1"}, {93, "3"}, {10, "0"},
        {20, "0"}, {10, "1"}, {20, "0"}, {10, "1"}, {20, "1"}, {97, "0"}, {75, "0"}, {76, "0"}, {52, "0"},
        {41, "1"}, {77, "0"}, {78, "1"}, {53, "228.0128"}, {43, "0"}, {44, "0"}, {45, "-0.1"}, {46, "0.1"},
        {79, "0"}, {98, "0"}};
    Saves saved = SaveTwice(File({}, entities, "AC1021"));
    EXPECT_EQ(saved.second, saved.first);
    EXPECT_NE(saved.first.find(" 53\n228.0128\n"), std::string::npos);
    EXPECT_EQ(saved.first.find("RADIANS"), std::string::npos) << saved.first;
    EXPECT_NE(saved.first.find(" 50\n0.0\n"), std::string::npos);
    EXPECT_NE(saved.first.find("R = 5\xE2\x84\xA6 k\xE2\x84\xA6"), std::string::npos) << saved.first;
}

// The root dictionary and its empty group dictionary keep the handles and
// the extended data the file gave them.
TEST_F(DxfWritersTest, TheRootAndGroupDictionariesKeepHandlesAndExtendedData) {
    arxsim::InternalAccess internal;  // entities are looked at without opens
    const Groups objects = {
        {0, "SECTION"}, {2, "OBJECTS"},
        {0, "DICTIONARY"}, {5, "A"}, {330, "0"}, {100, "AcDbDictionary"}, {281, "1"}, {3, "ACAD_GROUP"}, {350, "C"},
        {1001, "MYAPP"}, {1000, "root data"},
        {0, "DICTIONARY"}, {5, "C"}, {330, "A"}, {100, "AcDbDictionary"}, {281, "1"}, {1001, "MYAPP"},
        {1000, "groups"},
        {0, "ENDSEC"}};
    const Groups tables = Table("APPID", {{0, "APPID"}, {5, "9"}, {2, "MYAPP"}, {70, "0"}});
    std::string file = File(tables, {{0, "LINE"}, {5, "20"}, {8, "0"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "1"}});
    file.insert(file.rfind("0\nEOF"), Dxf(objects));
    Saves saved = SaveTwice(file);
    EXPECT_EQ(saved.second, saved.first);
    size_t root = saved.first.find("  0\nDICTIONARY\n  5\nA\n");
    ASSERT_NE(root, std::string::npos) << saved.first;
    size_t groups = saved.first.find("  0\nDICTIONARY\n  5\nC\n330\nA\n");
    ASSERT_NE(groups, std::string::npos) << saved.first;
    EXPECT_NE(saved.first.find("  3\nACAD_GROUP\n350\nC\n"), std::string::npos);
    EXPECT_LT(saved.first.find("1001\nMYAPP\n1000\nroot data\n", root), groups);
    EXPECT_NE(saved.first.find("1001\nMYAPP\n1000\ngroups\n", groups), std::string::npos);
}

namespace {

// An R2018 block of one attribute definition, referenced once with its
// attribute: both of several lines (an embedded text).
Groups AttributesOfSeveralLines() {
    auto embedded = [](const char* x, const char* text) {
        return Groups{{101, "Embedded Object"}, {10, x}, {20, "10"}, {30, "0"}, {40, "2.5"}, {41, "40"}, {46, "0"},
                      {71, "1"}, {72, "5"}, {1, text}};
    };
    Groups def = Groups{{0, "ATTDEF"}, {5, "40"}, {100, "AcDbEntity"}, {8, "0"}, {100, "AcDbText"}, {10, "0"},
                        {20, "10"}, {30, "0"}, {40, "2.5"}, {1, "DEFLINE1"}, {100, "AcDbAttributeDefinition"},
                        {280, "0"}, {3, "NOTE?"}, {2, "NOTE"}, {70, "0"}, {74, "0"}, {71, "4"}, {72, "0"},
                        {11, "0"}, {21, "10"}, {31, "0"}} +
                 embedded("0", "DEFLINE1\\PDEFLINE2");
    Groups att = Groups{{0, "ATTRIB"}, {5, "42"}, {100, "AcDbEntity"}, {8, "0"}, {100, "AcDbText"}, {10, "5"},
                        {20, "10"}, {30, "0"}, {40, "2.5"}, {1, "ATTLINE1"}, {100, "AcDbAttribute"}, {280, "0"},
                        {2, "NOTE"}, {70, "0"}, {74, "0"}, {71, "2"}, {72, "0"}, {11, "5"}, {21, "10"}, {31, "0"}} +
                 embedded("5", "ATTLINE1\\PATTLINE2\\PATTLINE3");
    Groups blocks = Groups{{0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"}, {5, "3F"}, {100, "AcDbEntity"}, {8, "0"},
                           {100, "AcDbBlockBegin"}, {2, "NOTED"}, {70, "2"}, {10, "0"}, {20, "0"}, {30, "0"}} +
                    def + Groups{{0, "ENDBLK"}, {5, "41"}, {100, "AcDbEntity"}, {8, "0"}, {0, "ENDSEC"}};
    return blocks + Groups{{0, "SECTION"}, {2, "ENTITIES"}, {0, "INSERT"}, {5, "43"}, {100, "AcDbEntity"},
                           {8, "0"}, {100, "AcDbBlockReference"}, {66, "1"}, {2, "NOTED"}, {10, "5"}, {20, "0"},
                           {30, "0"}} +
           att + Groups{{0, "SEQEND"}, {5, "44"}, {100, "AcDbEntity"}, {8, "0"}, {0, "ENDSEC"}};
}

std::string FileOfSections(const Groups& sections) {
    return Dxf(Groups{{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1032"}, {0, "ENDSEC"}} + sections +
               Groups{{0, "EOF"}});
}

}  // namespace

// Attributes and definitions of several lines keep their lines: read as a
// multiline text the attribute holds (which a new reference's attribute
// takes from the definition, moved with it), written back with what else
// their subclass held, the same on the next save.
TEST_F(DxfWritersTest, AttributesOfSeveralLinesKeepTheirLines) {
    arxsim::InternalAccess internal;  // entities are looked at without opens
    const std::string file = FileOfSections(AttributesOfSeveralLines());
    Saves saved = SaveTwice(file);
    EXPECT_EQ(saved.second, saved.first);
    for (const char* kept : {"DEFLINE1\\PDEFLINE2", "ATTLINE1\\PATTLINE2\\PATTLINE3", " 71\n4\n", " 71\n2\n",
                             " 46\n0\n", " 72\n5\n", "  3\nNOTE?\n"})
        EXPECT_NE(saved.first.find(kept), std::string::npos) << kept;

    AcDbDatabase* db = Read(file);
    ASSERT_TRUE(db);
    AcDbBlockReference* ref = nullptr;
    for (AcDbEntity* e : Entities(db->modelSpaceId()))
        if (auto* r = AcDbBlockReference::cast(e)) ref = r;
    ASSERT_TRUE(ref);
    ASSERT_EQ(arxsim::EntityAccess::AttributeIds(ref).length(), 1);
    auto* att = arxsim::Peek<AcDbAttribute>(arxsim::EntityAccess::AttributeIds(ref)[0]);
    ASSERT_TRUE(att && att->isMTextAttribute());
    EXPECT_EQ(att->textString(), AcString(L"ATTLINE1"));
    std::unique_ptr<AcDbMText> lines(att->getMTextAttribute());
    EXPECT_EQ(lines->contents(), AcString(L"ATTLINE1\\PATTLINE2\\PATTLINE3"));
    EXPECT_EQ(lines->location(), AcGePoint3d(5, 10, 0));

    // A new reference 100 to the right takes the definition's lines, moved.
    AcDbAttributeDefinition* def = nullptr;
    for (AcDbEntity* e : Entities(ref->blockTableRecord()))
        if (auto* d = AcDbAttributeDefinition::cast(e)) def = d;
    ASSERT_TRUE(def && def->isMTextAttributeDefinition());
    AcDbAttribute fresh;
    ASSERT_EQ(fresh.setAttributeFromBlock(def, AcGeMatrix3d::translation(AcGeVector3d(100, 0, 0))), Acad::eOk);
    ASSERT_TRUE(arxsim::EntityAccess::MTextOf(&fresh));
    EXPECT_EQ(arxsim::EntityAccess::MTextOf(&fresh)->location(), AcGePoint3d(100, 10, 0));
    EXPECT_EQ(arxsim::EntityAccess::MTextOf(&fresh)->contents(), AcString(L"DEFLINE1\\PDEFLINE2"));
    // A value set from outside is what the lines show.
    fresh.setTextString(L"ONE LINE");
    EXPECT_EQ(arxsim::EntityAccess::MTextOf(&fresh)->contents(), AcString(L"ONE LINE"));
    delete db;
}

// A gradient fill keeps its kind, colours, angle, shift, tint and
// single-colour flag, and the hatch's seed points stay with it; a plain
// hatch that carries the gradient's groups switched off keeps them too.
TEST_F(DxfWritersTest, GradientFillsAreKeptWhole) {
    arxsim::InternalAccess internal;  // entities are looked at without opens
    auto hatch = [](const char* handle, const Groups& gradient) {
        return Groups{{0, "HATCH"}, {5, handle}, {100, "AcDbEntity"}, {8, "0"}, {100, "AcDbHatch"}, {10, "0"},
                      {20, "0"}, {30, "0"}, {2, "SOLID"}, {70, "1"}, {71, "0"}, {91, "1"}, {92, "2"}, {72, "0"},
                      {73, "1"}, {93, "3"}, {10, "0"}, {20, "0"}, {10, "4"}, {20, "0"}, {10, "4"}, {20, "3"},
                      {97, "0"}, {75, "0"}, {76, "1"}, {47, "0.05"}, {98, "1"}, {10, "1"}, {20, "1"}} +
               gradient;
    };
    const Groups gradient = {{450, "1"}, {451, "0"}, {460, "0.5235987755982988"}, {461, "0.5"}, {452, "1"},
                             {462, "0.25"}, {453, "2"}, {463, "0"}, {63, "5"}, {421, "16711680"}, {463, "1"},
                             {421, "255"}, {470, "CYLINDER"}};
    const Groups off = {{450, "0"}, {451, "0"}, {460, "0"}, {461, "0"}, {452, "0"}, {462, "0"}, {453, "0"},
                        {470, "LINEAR"}};
    const std::string file = File({}, hatch("30", gradient) + hatch("31", off), "AC1021");
    Saves saved = SaveTwice(file);
    EXPECT_EQ(saved.second, saved.first);
    for (const char* piece : {" 47\n0.05\n 98\n1\n 10\n1\n 20\n1\n450\n1\n451\n0\n460\n0.5235987755982988\n",
                              "461\n0.5\n452\n1\n462\n0.25\n453\n2\n463\n0.0\n 63\n5\n421\n16711680\n",
                              "463\n1.0\n421\n255\n470\nCYLINDER\n", "450\n0\n", "453\n0\n470\nLINEAR\n"})
        EXPECT_NE(saved.first.find(piece), std::string::npos) << piece;

    AcDbDatabase* db = Read(file);
    ASSERT_TRUE(db);
    std::vector<AcDbEntity*> hatches = Entities(db->modelSpaceId());
    ASSERT_EQ(hatches.size(), 2u);
    auto* filled = AcDbHatch::cast(hatches[0]);
    ASSERT_TRUE(filled && filled->isGradient());
    EXPECT_EQ(std::wstring(filled->gradientName()), L"CYLINDER");
    EXPECT_DOUBLE_EQ(filled->gradientAngle(), 0.5235987755982988);
    EXPECT_DOUBLE_EQ(filled->gradientShift(), 0.5);
    EXPECT_TRUE(filled->getGradientOneColorMode());
    EXPECT_DOUBLE_EQ(filled->getShadeTintValue(), 0.25);
    std::vector<AcCmColor> colors;
    std::vector<double> values;
    filled->getGradientColors(colors, values);
    ASSERT_EQ(colors.size(), 2u);
    EXPECT_EQ(values, (std::vector<double>{0, 1}));
    EXPECT_EQ(colors[0].red(), 255);
    EXPECT_EQ(colors[1].blue(), 255);
    EXPECT_FALSE(AcDbHatch::cast(hatches[1])->isGradient());
    delete db;
}
