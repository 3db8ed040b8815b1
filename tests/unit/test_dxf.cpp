// Drawing files: what a drawing holds comes back from its file exactly,
// foreign files read by their content and encoding, damaged files refused
// without touching the drawing, and a drawing inserted as a block.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <limits>

#include <filesystem>
#include <random>

#include "DrawingCheck.h"
#include "TestRun.h"
#include "arx/arx.h"
#include "arxinner/kept.h"
#include "arx/drawingsim.h"
#include "arxinner/entity.h"
#include "arx/session.h"
#include "dxf/dxf.h"
#include "arxinner/symtab.h"

namespace {

// Each test gets a new document and its working database; m_folder is the scratch folder that
// files are written to and read from.
class DxfTest : public RunTest {
protected:
    void SetUp() override {
        m_doc = arxsim::NewDocument();
        m_db = acdbHostApplicationServices()->workingDatabase();
    }
    // Saves `db` and reads the file into a new side database the caller deletes.
    AcDbDatabase* RoundTrip(AcDbDatabase* db, const std::wstring& name = L"round.dxf") {
        // Failures are recorded with EXPECT rather than ASSERT, so the copy is returned even when
        // reading failed, with the reader's error text in the message.
        EXPECT_EQ(db->saveAs(m_folder.Path(name).c_str()), Acad::eOk);
        // The side database is made without default contents, so everything in it comes from the
        // file.
        auto* copy = new AcDbDatabase(false, true);
        EXPECT_EQ(copy->readDwgFile(m_folder.Path(name).c_str()), Acad::eOk) << dxf::LastReadError();
        return copy;
    }
    static AcDbObjectIdArray ModelIds(AcDbDatabase* db) {
        // ModelIds opens nothing; erased ids are dropped and the model-space record's own order is
        // kept.
        auto* space = arxsim::Peek<AcDbBlockTableRecord>(db->modelSpaceId());
        AcDbObjectIdArray out;
        for (AcDbObjectId id : arxsim::SymbolTableAccess::EntityIds(space))
            if (!id.isErased()) out.append(id);
        return out;
    }
    // Open<T> opens for read and returns the pointer, null when the open failed, with the failure
    // recorded; the caller closes it.
    template <class T>
    static T* Open(AcDbObjectId id) {
        T* obj = nullptr;
        EXPECT_EQ(acdbOpenObject(obj, id, AcDb::kForRead), Acad::eOk);
        return obj;
    }
    static std::wstring Name(AcDbObjectId id) {
        // Gives an empty name when the id does not yield a symbol-table record.
        auto* r = arxsim::Peek<AcDbSymbolTableRecord>(id);
        return r ? arxsim::SymbolTableAccess::Name(r) : L"";
    }
    // DXF text from groups: code lines right-aligned, as files have them.
    static std::string Dxf(const std::vector<std::pair<int, std::string>>& groups, const char* eol = "\n") {
        // Each group becomes a code line padded to width 3 and a value line, both ended by eol:
        // {0, "SECTION"} gives "  0\nSECTION\n", and {1071, "12"} gives "1071\n12\n".
        std::string out;
        for (auto& [code, value] : groups) {
            char buf[16];
            std::snprintf(buf, sizeof buf, "%3d", code);
            out += buf + std::string(eol) + value + eol;
        }
        return out;
    }
    // A HEADER section holding only the version and the code page; callers append the rest,
    // including EOF.
    static std::vector<std::pair<int, std::string>> Header(const char* version, const char* codePage) {
        return {{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, version}, {9, "$DWGCODEPAGE"}, {3, codePage},
                {0, "ENDSEC"}};
    }
    // Reads bytes written to a file into a new side database (null when refused).
    AcDbDatabase* ReadBytes(const std::string& bytes, const std::string& name = "in.dxf",
                            Acad::ErrorStatus* status = nullptr) {
        // The bytes are written under name and read into a new side database; on any failure that
        // database is deleted and null returned, with the status passed out through status when
        // given.
        m_folder.WriteBytes(name, bytes);
        auto* db = new AcDbDatabase(false, true);
        Acad::ErrorStatus es = db->readDwgFile(m_folder.Path(win::FromUtf8(name)).c_str());
        if (status) *status = es;
        if (es != Acad::eOk) {
            delete db;
            return nullptr;
        }
        return db;
    }
    static std::vector<std::wstring> Texts(AcDbDatabase* db) {
        // Texts of model space in order; entities that are not text are passed over.
        std::vector<std::wstring> out;
        arxsim::InternalAccess internal;
        for (AcDbObjectId id : ModelIds(db))
            if (auto* t = arxsim::Peek<AcDbText>(id)) out.push_back(t->textString().GetString());
        return out;
    }
    TempFolder m_folder{L'D'};
    AcApDocument* m_doc = nullptr;
    AcDbDatabase* m_db = nullptr;
};

// Values with no short decimal form (0.1 + 0.2, 1/3, a number with more digits than a double
// holds, 1e-300) must come back equal to the bit, as the checks use exact equality.
TEST_F(DxfTest, EntitiesComeBackExactly) {
    const double x = 0.1 + 0.2, y = 1.0 / 3.0, big = 123456789.123456789;
    arxsim::AddToModelSpace(m_db, new AcDbLine(AcGePoint3d(x, y, 0), AcGePoint3d(big, -y, 1e-300)));
    arxsim::AddToModelSpace(m_db, new AcDbCircle(AcGePoint3d(y, x, 0), AcGeVector3d::kZAxis, 2.0 / 7.0));
    arxsim::AddToModelSpace(m_db, new AcDbArc(AcGePoint3d(5, 5, 0), 3.5, 0.1234567890123, 5.9876543210987));
    auto* pline = new AcDbPolyline();
    pline->addVertexAt(0, AcGePoint2d(x, y), 0.41421356237309503);
    pline->addVertexAt(1, AcGePoint2d(10, y), 0, 0.5, 0.25);
    pline->addVertexAt(2, AcGePoint2d(10, 10));
    pline->setClosed(true);
    arxsim::AddToModelSpace(m_db, pline);
    // The string holds a %%C code and a caret pair, which must come back as written, not
    // translated.
    auto* text = new AcDbText(AcGePoint3d(1, 2, 0), L"中文 %%C20 ^J", AcDbObjectId::kNull, 2.5, 0.7);
    text->setHorizontalMode(AcDb::kTextCenter);
    text->setVerticalMode(AcDb::kTextVertMid);
    text->setAlignmentPoint(AcGePoint3d(y, x, 0));
    text->setWidthFactor(0.8);
    arxsim::AddToModelSpace(m_db, text);

    AcDbDatabase* copy = RoundTrip(m_db);
    AcDbObjectIdArray ids = ModelIds(copy);
    // The five entities come back in the order they were added, so ids[0] to ids[4] follow it.
    ASSERT_EQ(ids.length(), 5);

    auto* line = Open<AcDbLine>(ids[0]);
    EXPECT_EQ(line->startPoint().x, x);
    EXPECT_EQ(line->startPoint().y, y);
    EXPECT_EQ(line->endPoint().x, big);
    EXPECT_EQ(line->endPoint().z, 1e-300);
    line->close();
    auto* circle = Open<AcDbCircle>(ids[1]);
    EXPECT_EQ(circle->radius(), 2.0 / 7.0);
    circle->close();
    auto* arc = Open<AcDbArc>(ids[2]);
    EXPECT_EQ(arc->startAngle(), 0.1234567890123);
    EXPECT_EQ(arc->endAngle(), 5.9876543210987);
    arc->close();
    auto* pl = Open<AcDbPolyline>(ids[3]);
    ASSERT_EQ(pl->numVerts(), 3u);
    EXPECT_TRUE(pl->isClosed());
    double bulge = 0, sw = 0, ew = 0;
    pl->getBulgeAt(0, bulge);
    EXPECT_EQ(bulge, 0.41421356237309503);
    pl->getWidthsAt(1, sw, ew);
    EXPECT_EQ(sw, 0.5);
    EXPECT_EQ(ew, 0.25);
    pl->close();
    auto* t = Open<AcDbText>(ids[4]);
    EXPECT_EQ(t->textString(), CString(L"中文 %%C20 ^J"));
    EXPECT_EQ(t->rotation(), 0.7);
    EXPECT_EQ(t->alignmentPoint().x, y);
    EXPECT_EQ(t->widthFactor(), 0.8);
    EXPECT_EQ(t->horizontalMode(), AcDb::kTextCenter);
    EXPECT_EQ(t->verticalMode(), AcDb::kTextVertMid);
    // The text was appended with a null style, and the style it was given comes back by name as
    // Standard.
    EXPECT_EQ(Name(t->textStyle()), L"Standard");
    t->close();
    delete copy;
}

}  // namespace

namespace {

// Angles are degrees in the file and radians in the drawing; whatever the
// radians, they come back to the last bit.
TEST_F(DxfTest, AnglesComeBackExactly) {
    // The fixed seed 7 gives the same 200 angle pairs on every run.
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> angle(0, 2 * PI);
    std::vector<std::pair<double, double>> written;
    for (int i = 0; i < 200; ++i) {
        written.push_back({angle(random), angle(random)});
        arxsim::AddToModelSpace(m_db, new AcDbArc(AcGePoint3d(i, 0, 0), 1.0, written.back().first, written.back().second));
    }
    AcDbObjectId block = arxsim::AddBlock(m_db, L"B");
    arxsim::AddToBlock(block, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
    // A block reference is added as the 201st model-space entity so that its rotation goes through
    // the file too.
    arxsim::InsertBlock(m_db, block, AcGePoint3d(0, 0, 0), 1.0, 1.2345678901234567);
    AcDbDatabase* copy = RoundTrip(m_db);
    AcDbObjectIdArray ids = ModelIds(copy);
    ASSERT_EQ(ids.length(), 201);
    arxsim::InternalAccess internal;
    for (int i = 0; i < 200; ++i) {
        auto* arc = arxsim::Peek<AcDbArc>(ids[i]);
        // Exact equality: after the trip to degrees in the file and back, each radian value
        // returns unchanged.
        EXPECT_EQ(arc->startAngle(), written[i].first) << i;
        EXPECT_EQ(arc->endAngle(), written[i].second) << i;
    }
    EXPECT_EQ(arxsim::Peek<AcDbBlockReference>(ids[200])->rotation(), 1.2345678901234567);
    delete copy;
}

// Symbol-table records, header variables, the UCS and the view survive a save and a read.
TEST_F(DxfTest, TablesHeaderAndViewComeBack) {
    AcDbObjectId hz;
    {
        AcDbTextStyleTable* styles = nullptr;
        ASSERT_EQ(m_db->getTextStyleTable(styles, AcDb::kForWrite), Acad::eOk);
        auto* style = new AcDbTextStyleTableRecord();
        style->setName(L"汉字");
        style->setFileName(L"宋体");
        style->setBigFontFileName(L"gbcbig.shx");
        style->setXScale(0.8);
        style->setObliquingAngle(0.2617993877991494);
        ASSERT_EQ(styles->add(hz, style), Acad::eOk);
        style->close();
        styles->close();
    }
    AcDbObjectId red = arxsim::AddLayer(m_db, L"RED", 1);
    AcDbObjectId hidden = arxsim::AddLayer(m_db, L"HIDDEN", 2);
    AcDbLayerTableRecord* layer = nullptr;
    // Every flag is set on and plotting off, so each has to be written out to come back.
    ASSERT_EQ(acdbOpenObject(layer, hidden, AcDb::kForWrite), Acad::eOk);
    layer->setIsHidden(true);
    layer->setIsOff(true);
    layer->setIsFrozen(true);
    layer->setIsLocked(true);
    layer->setIsPlottable(false);
    layer->setLineWeight(AcDb::kLnWt035);
    layer->close();
    AcDbObjectId dim;
    {
        AcDbDimStyleTable* dims = nullptr;
        ASSERT_EQ(m_db->getDimStyleTable(dims, AcDb::kForWrite), Acad::eOk);
        auto* style = new AcDbDimStyleTableRecord();
        style->setName(L"vorla2-2");
        style->setDimscale(2.5);
        style->setDimasz(3.25);
        style->setDimtad(1);
        style->setDimtxsty(hz);
        style->setDimtih(false);
        style->setDimtmove(2);
        AcCmColor blue;
        blue.setColorIndex(5);
        style->setDimclrt(blue);
        ASSERT_EQ(dims->add(dim, style), Acad::eOk);
        style->close();
        dims->close();
    }
    m_db->setClayer(red);
    m_db->setTextstyle(hz);
    m_db->setDimstyle(dim);
    m_db->setDimscale(2.5);
    m_db->setMirrtext(true);
    m_db->setInsbase(AcGePoint3d(1.5, -2.5, 0));
    // The UCS is turned 90° about (10, 20): its x axis points along y and its y axis along -x.
    arxsim::SetUcs(m_db, {AcGePoint3d(10, 20, 0), AcGeVector3d(0, 1, 0), AcGeVector3d(-1, 0, 0)});
    arxsim::SetView(m_db, {AcGePoint2d(123.25, 45.5), 88.0});

    AcDbDatabase* copy = RoundTrip(m_db);
    // The current layer, text style and dimension style come back by name, so the copy's ids point
    // at its own copied records.
    EXPECT_EQ(Name(copy->clayer()), L"RED");
    EXPECT_EQ(Name(copy->textstyle()), L"汉字");
    EXPECT_EQ(Name(copy->dimstyle()), L"vorla2-2");
    EXPECT_EQ(copy->dimscale(), 2.5);
    EXPECT_TRUE(copy->mirrtext());
    EXPECT_EQ(copy->insbase(), AcGePoint3d(1.5, -2.5, 0));
    arxsim::Ucs ucs = arxsim::GetUcs(copy);
    EXPECT_EQ(ucs.origin, AcGePoint3d(10, 20, 0));
    EXPECT_EQ(ucs.xAxis, AcGeVector3d(0, 1, 0));
    EXPECT_EQ(ucs.yAxis, AcGeVector3d(-1, 0, 0));
    arxsim::View view = arxsim::GetView(copy);
    EXPECT_EQ(view.center.x, 123.25);
    EXPECT_EQ(view.height, 88.0);

    arxsim::InternalAccess internal;
    AcDbObjectId id;
    auto* styles = arxsim::Peek<AcDbTextStyleTable>(copy->textStyleTableId());
    ASSERT_EQ(styles->getAt(L"汉字", id), Acad::eOk);
    auto* style = arxsim::Peek<AcDbTextStyleTableRecord>(id);
    AcString file, bigFont;
    style->fileName(file);
    style->bigFontFileName(bigFont);
    EXPECT_EQ(file, CString(L"宋体"));
    EXPECT_EQ(bigFont, CString(L"gbcbig.shx"));
    EXPECT_EQ(style->xScale(), 0.8);
    EXPECT_EQ(style->obliquingAngle(), 0.2617993877991494);

    auto* layers = arxsim::Peek<AcDbLayerTable>(copy->layerTableId());
    ASSERT_EQ(layers->getAt(L"HIDDEN", id), Acad::eOk);
    auto* h = arxsim::Peek<AcDbLayerTableRecord>(id);
    EXPECT_EQ(h->color().colorIndex(), 2);
    EXPECT_TRUE(h->isHidden() && h->isOff() && h->isFrozen() && h->isLocked());
    EXPECT_FALSE(h->isPlottable());
    EXPECT_EQ(h->lineWeight(), AcDb::kLnWt035);
    // The layer's linetype was never set here and reads back as Continuous.
    EXPECT_EQ(Name(h->linetypeObjectId()), L"Continuous");

    auto* dims = arxsim::Peek<AcDbDimStyleTable>(copy->dimStyleTableId());
    // Looked up in upper case, the record named in lower case is found.
    ASSERT_EQ(dims->getAt(L"VORLA2-2", id), Acad::eOk);
    auto* d = arxsim::Peek<AcDbDimStyleTableRecord>(id);
    EXPECT_EQ(d->dimscale(), 2.5);
    EXPECT_EQ(d->dimasz(), 3.25);
    EXPECT_EQ(d->dimtad(), 1);
    EXPECT_EQ(Name(d->dimtxsty()), L"汉字");
    EXPECT_FALSE(d->dimtih());
    // dimtoh and dimexe were never set here; they read back as true and 1.25.
    EXPECT_TRUE(d->dimtoh());
    EXPECT_EQ(d->dimtmove(), 2);
    EXPECT_EQ(d->dimclrt().colorIndex(), 5);
    EXPECT_EQ(d->dimexe(), 1.25);
    delete copy;
}

// A nested block, attributes with each flag and mode, scale, layer, a persistent reactor, handles
// and a paper-space line all survive the round trip.
TEST_F(DxfTest, BlocksReferencesAttributesAndPropertiesComeBack) {
    AcDbObjectId red = arxsim::AddLayer(m_db, L"RED", 1);
    AcDbObjectId nested = arxsim::AddBlock(m_db, L"NEST", AcGePoint3d(1, 1, 0));
    arxsim::AddToBlock(nested, new AcDbCircle(AcGePoint3d(1, 1, 0), AcGeVector3d::kZAxis, 1));
    AcDbObjectId block = arxsim::AddBlock(m_db, L"标题栏", AcGePoint3d(10, 5, 0));
    auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(20, 0, 0));
    line->setColorIndex(1);
    line->setLinetype(m_db->continuousLinetype());
    line->setLineWeight(AcDb::kLnWt050);
    line->setLinetypeScale(0.5);
    arxsim::AddToBlock(block, line);
    // Model space ends up with three entities in this order: this NEST reference, the title-block
    // reference, then the mirrored text; the paper-space line is not among them.
    arxsim::InsertBlock(m_db, nested, AcGePoint3d(3, 3, 0));  // a reference in model space ...
    AcDbObjectId inner = arxsim::AddToBlock(block, new AcDbBlockReference(AcGePoint3d(2, 2, 0), nested));  // ... and nested
    struct Def {
        const wchar_t* tag;
        const wchar_t* value;
        bool invisible, constant, verifiable, preset;
        AcDb::TextHorzMode h;
        AcDb::TextVertMode v;
    };
    // Four definitions, each with its own mix of flags and modes; FIXED is the constant one.
    const Def defs[] = {{L"DRAW'NO.", L"", false, false, false, false, AcDb::kTextLeft, AcDb::kTextVertMid},
                        {L"MatKind", L"钣金", true, false, true, false, AcDb::kTextCenter, AcDb::kTextTop},
                        {L"FIXED", L"常量", false, true, false, true, AcDb::kTextMid, AcDb::kTextBase},
                        {L"WIDE", L"fit", false, false, false, false, AcDb::kTextFit, AcDb::kTextBase}};
    double y = 0;
    for (const Def& d : defs) {
        auto* def = new AcDbAttributeDefinition(AcGePoint3d(1, y, 0), d.value, d.tag, L"提示");
        def->setHeight(2.5);
        def->setInvisible(d.invisible);
        def->setConstant(d.constant);
        def->setVerifiable(d.verifiable);
        def->setPreset(d.preset);
        def->setHorizontalMode(d.h);
        def->setVerticalMode(d.v);
        // The y += 4 inside the call moves only the alignment point: positions are at y 0, 4, 8
        // and 12, alignment points at 4, 8, 12 and 16.
        def->setAlignmentPoint(AcGePoint3d(15, y += 4, 0));
        arxsim::AddToBlock(block, def);
    }
    AcDbObjectId ref = arxsim::InsertBlock(m_db, block, AcGePoint3d(100, 50, 0), 2.0, PI / 2);
    AcDbBlockReference* r = nullptr;
    ASSERT_EQ(acdbOpenObject(r, ref, AcDb::kForWrite), Acad::eOk);
    // The non-uniform scale (2, 3, 4) replaces the uniform 2 given on insertion; the reactor
    // points to the nested reference inside the block.
    r->setScaleFactors(AcGeScale3d(2, 3, 4));
    r->setLayer(red);
    r->addPersistentReactor(inner);
    r->close();
    auto* mirrored = new AcDbText(AcGePoint3d(5, 5, 0), L"镜像", AcDbObjectId::kNull, 3.0);
    mirrored->mirrorInX(true);
    mirrored->setOblique(0.25);
    mirrored->setVisibility(AcDb::kInvisible);
    arxsim::AddToModelSpace(m_db, mirrored);
    arxsim::AddToBlock(m_db->paperSpaceId(), new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 0)));
    KeepDrawingForCheck(m_db, "blocks-references-attributes");

    AcDbDatabase* copy = RoundTrip(m_db);
    arxsim::InternalAccess internal;
    AcDbObjectIdArray ids = ModelIds(copy);
    ASSERT_EQ(ids.length(), 3);
    // r1 is the original reference in m_db, r2 its copy; the comparisons below run between the two
    // databases.
    auto* r2 = arxsim::Peek<AcDbBlockReference>(ids[1]);
    auto* r1 = arxsim::Peek<AcDbBlockReference>(ref);
    ASSERT_NE(r2, nullptr);
    EXPECT_EQ(Name(r2->blockTableRecord()), L"标题栏");
    EXPECT_EQ(r2->position(), r1->position());
    EXPECT_EQ(r2->rotation(), PI / 2);
    EXPECT_EQ(r2->scaleFactors().sy, 3.0);
    EXPECT_EQ(std::wstring(r2->layer().GetString()), L"RED");
    EXPECT_EQ(r2->handle(), r1->handle());  // handles are kept
    AcDbObjectIdArray reactors = r2->getPersistentReactors();
    ASSERT_EQ(reactors.length(), 1);
    // Ids of different databases are not compared; the reactor's handle is.
    EXPECT_EQ(reactors[0].handle(), inner.handle());
    // Constant definitions give no attribute; the others keep tag, flags and placement.
    ASSERT_EQ(arxsim::EntityAccess::AttributeIds(r2).length(), 3);
    for (int i = 0; i < 3; ++i) {
        auto* a1 = arxsim::Peek<AcDbAttribute>(arxsim::EntityAccess::AttributeIds(r1)[i]);
        auto* a2 = arxsim::Peek<AcDbAttribute>(arxsim::EntityAccess::AttributeIds(r2)[i]);
        EXPECT_EQ(a2->tag(), a1->tag());
        EXPECT_EQ(a2->textString(), a1->textString());
        EXPECT_EQ(a2->isInvisible(), a1->isInvisible());
        EXPECT_EQ(a2->isVerifiable(), a1->isVerifiable());
        EXPECT_EQ(a2->position(), a1->position());
        EXPECT_EQ(a2->alignmentPoint(), a1->alignmentPoint());
        EXPECT_EQ(a2->height(), a1->height());
        EXPECT_EQ(a2->widthFactor(), a1->widthFactor());
        EXPECT_EQ(a2->rotation(), a1->rotation());
        EXPECT_EQ(a2->horizontalMode(), a1->horizontalMode());
        EXPECT_EQ(a2->verticalMode(), a1->verticalMode());
    }

    auto* blocks = arxsim::Peek<AcDbBlockTable>(copy->blockTableId());
    AcDbObjectId copied;
    ASSERT_EQ(blocks->getAt(L"标题栏", copied), Acad::eOk);
    auto* def = arxsim::Peek<AcDbBlockTableRecord>(copied);
    EXPECT_EQ(def->origin(), AcGePoint3d(10, 5, 0));
    // The line, the nested reference and the four definitions, in that order.
    ASSERT_EQ(arxsim::SymbolTableAccess::EntityIds(def).length(), 6);
    auto* l = arxsim::Peek<AcDbLine>(arxsim::SymbolTableAccess::EntityIds(def)[0]);
    EXPECT_EQ(l->colorIndex(), 1);
    EXPECT_EQ(std::wstring(l->linetype().GetString()), L"Continuous");
    EXPECT_EQ(l->lineWeight(), AcDb::kLnWt050);
    EXPECT_EQ(l->linetypeScale(), 0.5);
    EXPECT_EQ(Name(arxsim::Peek<AcDbBlockReference>(arxsim::SymbolTableAccess::EntityIds(def)[1])->blockTableRecord()), L"NEST");
    for (int i = 0; i < 4; ++i) {
        auto* d = arxsim::Peek<AcDbAttributeDefinition>(arxsim::SymbolTableAccess::EntityIds(def)[2 + i]);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->tag(), CString(defs[i].tag));
        EXPECT_EQ(d->prompt(), CString(L"提示"));
        EXPECT_EQ(d->textString(), CString(defs[i].value));
        EXPECT_EQ(d->isInvisible(), defs[i].invisible);
        EXPECT_EQ(d->isConstant(), defs[i].constant);
        EXPECT_EQ(d->isVerifiable(), defs[i].verifiable);
        EXPECT_EQ(d->isPreset(), defs[i].preset);
        EXPECT_EQ(d->horizontalMode(), defs[i].h);
        EXPECT_EQ(d->verticalMode(), defs[i].v);
    }
    // ids[2] is the mirrored text.
    auto* t = arxsim::Peek<AcDbText>(ids[2]);
    EXPECT_TRUE(t->isMirroredInX());
    EXPECT_EQ(t->oblique(), 0.25);
    EXPECT_EQ(t->visibility(), AcDb::kInvisible);
    // The one paper-space line survives.
    EXPECT_EQ(arxsim::SymbolTableAccess::EntityIds(arxsim::Peek<AcDbBlockTableRecord>(copy->paperSpaceId())).length(), 1);
    delete copy;
}

// Files of other programs and versions: texts in the code page the file
// names, escapes, caret codes, CR LF line ends, a byte-order mark.
TEST_F(DxfTest, ForeignFilesAreReadWithTheirEncoding) {
    // A TEXT entity on layer 0 at (1, 2) with height 2.5, holding the value's bytes as given.
    auto text = [](const std::string& value) {
        return std::vector<std::pair<int, std::string>>{{0, "TEXT"}, {8, "0"}, {10, "1"}, {20, "2"},
                                                        {30, "0"}, {40, "2.5"}, {1, value}};
    };
    // A whole file: header, one ENTITIES section of these texts, then EOF.
    auto file = [&](const char* version, const char* page, const std::vector<std::string>& values) {
        std::vector<std::pair<int, std::string>> g = Header(version, page);
        g.push_back({0, "SECTION"});
        g.push_back({2, "ENTITIES"});
        for (const std::string& v : values)
            for (auto& p : text(v)) g.push_back(p);
        g.push_back({0, "ENDSEC"});
        g.push_back({0, "EOF"});
        return g;
    };
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::wstring> texts;
    };
    const Case cases[] = {
        {"code page 936", Dxf(file("AC1015", "ANSI_936", {"\xD6\xD0\xCE\xC4", "abc"})), {L"中文", L"abc"}},
        {"escapes", Dxf(file("AC1015", "ANSI_1252", {"\\U+4E2D\\u+6587", "\\M+5D6D0x", "\\U+D83D\\U+DE00", "A^JB^ C"})),
         {L"中文", L"中x", L"\U0001F600", L"A\nB^C"}},
        {"UTF-8", Dxf(file("AC1021", "ANSI_1252", {"中文 \\U+6587"})), {L"中文 文"}},
        {"UTF-8 claimed, code page given", Dxf(file("AC1024", "ANSI_936", {"\xD6\xD0"})), {L"中"}},
        {"CR LF and byte-order mark", "\xEF\xBB\xBF" + Dxf(file("AC1021", "ANSI_936", {"行"}), "\r\n"), {L"行"}},
        {"no header", Dxf({{0, "SECTION"}, {2, "ENTITIES"}, {0, "TEXT"}, {10, "0"}, {20, "0"}, {40, "1"}, {1, "x"},
                           {0, "ENDSEC"}, {0, "EOF"}}),
         {L"x"}},
    };
    for (const Case& c : cases) {
        // The file is named .dwg but holds DXF text; the reader goes by content.
        AcDbDatabase* db = ReadBytes(c.bytes, "foreign.dwg");
        // The ASSERT stops the test at the first case that fails to read, naming the case and the
        // reader's error.
        ASSERT_NE(db, nullptr) << c.what << ": " << dxf::LastReadError();
        EXPECT_EQ(Texts(db), c.texts) << c.what;
        delete db;
    }
}

// Unknown sections are passed over; entities of kinds the drawing does not
// model are kept as read and written back in place.
TEST_F(DxfTest, UnknownEntitiesAreKeptAndUnknownSectionsPassedOver) {
    // After the header come two sections that yield no entities, then entities of known and
    // unknown kinds.
    std::vector<std::pair<int, std::string>> g = Header("AC1015", "ANSI_1252");
    std::vector<std::pair<int, std::string>> body = {
        {0, "SECTION"}, {2, "ACDSDATA"}, {0, "ACDSSCHEMA"}, {90, "0"}, {0, "ENDSEC"},
        {0, "SECTION"}, {2, "FUTURE"}, {0, "THING"}, {1, "x"}, {0, "ENDSEC"},
        {0, "SECTION"}, {2, "ENTITIES"},
        {0, "WIPEOUT"}, {5, "2A"}, {8, "0"}, {10, "0"}, {20, "0"}, {1, "  spaced ^J text"}, {40, "1.50"},
        {0, "POLYLINE"}, {66, "1"}, {8, "0"}, {0, "VERTEX"}, {10, "1"}, {20, "1"}, {0, "SEQEND"},
        {0, "LINE"}, {8, "NEW LAYER"}, {62, "3"}, {999, "a comment"}, {1071, "12"}, {10, "1"}, {20, "2"}, {11, "3"},
        {21, "4"},
        {0, "FUTURETHING"}, {5, "3B"}, {66, "1"}, {8, "0"}, {0, "ATTRIB"}, {5, "3C"}, {8, "0"}, {1, "v"}, {0, "SEQEND"},
        {0, "ENDSEC"}, {0, "EOF"}};
    g.insert(g.end(), body.begin(), body.end());
    AcDbDatabase* db = ReadBytes(Dxf(g));
    ASSERT_NE(db, nullptr) << dxf::LastReadError();
    // Only FUTURE counts as unknown; ACDSDATA is passed over without an advisory.
    EXPECT_EQ(sim::CountDiag(sim::Severity::Advisory, "kept-entity"), 2u);  // the WIPEOUT and the FUTURETHING
    EXPECT_EQ(sim::CountDiag(sim::Severity::Advisory, "unknown-section"), 1u);  // FUTURE; ACDSDATA is known
    AcDbObjectIdArray ids = ModelIds(db);
    // Four entities: the kept WIPEOUT, the POLYLINE with its VERTEX and SEQEND folded in, the
    // LINE, and the kept FUTURETHING with its ATTRIB.
    ASSERT_EQ(ids.length(), 4);
    {
        arxsim::InternalAccess internal;
        auto* kept = arxsim::Peek<arxsim::KeptEntity>(ids[0]);
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(kept->typeName(), L"WIPEOUT");
        EXPECT_EQ(kept->handle().value(), 0x2Au);
        // The old-style POLYLINE is read as an AcDbPolyline.
        EXPECT_EQ(arxsim::Peek<AcDbPolyline>(ids[1])->numVerts(), 1u);  // its vertex came with it
        auto* line = arxsim::Peek<AcDbLine>(ids[2]);
        // The 999 comment and the 1071 group do not stop the line's own points from being read:
        // its end is (3, 4).
        EXPECT_EQ(line->endPoint(), AcGePoint3d(3, 4, 0));
        // A layer missing from the file's tables is made when an entity names it.
        EXPECT_EQ(std::wstring(line->layer().GetString()), L"NEW LAYER");  // made as other programs do
        EXPECT_EQ(line->colorIndex(), 3);
    }
    // Saved, the kept entity's groups come back as they stood, with its handle and owner.
    ASSERT_EQ(db->saveAs(m_folder.Path(L"kept.dxf").c_str()), Acad::eOk);
    // The saved file is read back as bytes to find each kept group's exact text.
    std::string saved = m_folder.ReadBytes("kept.dxf");
    // The handle 2A stays, and an owner group 330 follows it directly.
    EXPECT_NE(saved.find("  0\nWIPEOUT\n  5\n2A\n330\n"), std::string::npos);
    // Values keep their exact text: the leading spaces in the string, and "1.50" rather than a
    // reformatted number.
    EXPECT_NE(saved.find("  8\n0\n 10\n0\n 20\n0\n  1\n  spaced ^J text\n 40\n1.50\n  0\n"), std::string::npos);
    // Its followers come along, up to a SEQEND of our own.
    size_t thing = saved.find("  0\nFUTURETHING\n  5\n3B\n330\n");
    // FUTURETHING keeps handle 3B and gets an owner group.
    ASSERT_NE(thing, std::string::npos);
    size_t attrib = saved.find("  0\nATTRIB\n  5\n", thing);
    ASSERT_NE(attrib, std::string::npos);
    // The ATTRIB's owner is 3B, its groups follow as read, and a SEQEND closes the sequence.
    EXPECT_NE(saved.find("\n330\n3B\n  8\n0\n  1\nv\n  0\nSEQEND\n", attrib), std::string::npos);
    delete db;
}

// A damaged file is refused whole: the error names the line, and neither
// the database read into nor the open drawing changes.
TEST_F(DxfTest, DamagedFilesNameTheLineAndChangeNothing) {
    // The file saved from this one-circle drawing is the base that every damaged case alters.
    arxsim::AddToModelSpace(m_db, new AcDbCircle(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 5));
    ASSERT_EQ(m_db->saveAs(m_folder.Path(L"good.dxf").c_str()), Acad::eOk);
    std::string good = m_folder.ReadBytes("good.dxf");
    // Counts the newlines before the needle; a needle that starts with "\n" resolves to the line
    // before it, so +1 is the group code line and +2 its value line.
    auto lineOf = [&](const std::string& needle) {  // the 1-based line where `needle` stands
        size_t at = good.find(needle);
        return 1 + static_cast<int>(std::count(good.begin(), good.begin() + static_cast<long>(at), '\n'));
    };
    auto replace = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    auto lines = [](const std::string& s) { return static_cast<int>(std::count(s.begin(), s.end(), '\n')); };
    // good cut before the CIRCLE group ends just after a value line, so the reader runs out at the
    // line after the last, lines(cut) + 1.
    std::string cut = good.substr(0, good.find("  0\nCIRCLE\n"));  // at a group's end
    struct Case {
        const char* what;
        std::string bytes;
        int line;
        const char* says;
    };
    // Each case gives the line the error must name and a word its text must hold. After a cut, "
    // 0\n" puts a code at lines(cut) + 1, so the missing value is at lines(cut) + 2. Dropping the
    // last two lines leaves lines(good) - 2 lines, so a missing EOF is reported at lines(good) -
    // 1.
    const Case cases[] = {
        {"cut off", cut, lines(cut) + 1, "cut off"},
        {"cut after a group code", cut + "  0\n", lines(cut) + 2, "before its value"},
        {"no EOF", good.substr(0, good.rfind("  0\nEOF")), lines(good) - 1, "EOF"},
        {"a word for a group code", replace("\n 40\n5.0\n", "\nforty\n5.0\n"), lineOf("\n 40\n5.0\n") + 1,
         "group code"},
        {"a group code that does not exist", replace("\n 40\n5.0\n", "\n1234\n5.0\n"), lineOf("\n 40\n5.0\n") + 1,
         "1234"},
        {"a word for a number", replace("\n 40\n5.0\n", "\n 40\nfive\n"), lineOf("\n 40\n5.0\n") + 2, "five"},
        {"a fraction for a whole number", replace("$MIRRTEXT\n 70\n0\n", "$MIRRTEXT\n 70\n0.5\n"),
         lineOf("$MIRRTEXT\n 70\n0\n") + 2, "whole number"},
        {"a section without its end", replace("  0\nENDSEC\n  0\nSECTION\n  2\nBLOCKS", "  0\nSECTION\n  2\nBLOCKS"),
         lineOf("  0\nENDSEC\n  0\nSECTION\n  2\nBLOCKS"), "ENDSEC"},
        {"a section without a name", replace("  2\nENTITIES\n", "  8\nENTITIES\n"), lineOf("  2\nENTITIES\n"),
         "name"},
        {"a binary file", "AutoCAD Binary DXF\r\n\x1a", 1, "binary"},
        {"an empty file", "", 1, "empty"},
    };
    for (const Case& c : cases) {
        Acad::ErrorStatus es = Acad::eOk;
        // Every refusal returns eBadDwgFile, and ReadBytes returns null after deleting its
        // database.
        EXPECT_EQ(ReadBytes(c.bytes, "bad.dwg", &es), nullptr) << c.what;
        EXPECT_EQ(es, Acad::eBadDwgFile) << c.what;
        std::string error = dxf::LastReadError();
        // rfind at position 0 checks that the error starts with "line N:".
        EXPECT_EQ(error.rfind("line " + std::to_string(c.line) + ":", 0), 0u) << c.what << ": " << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;

        // Opening it as a drawing leaves the current drawing as it was.
        size_t documents = arxsim::Documents().size();
        // The same bad file opened as a document gives no document and leaves the document count
        // and current document as they were, with m_db still holding its one circle.
        Acad::ErrorStatus status = Acad::eOk;
        EXPECT_EQ(arxsim::OpenDocument(m_folder.Path(L"bad.dwg"), &status), nullptr);
        EXPECT_EQ(status, Acad::eBadDwgFile);
        EXPECT_EQ(arxsim::Documents().size(), documents);
        EXPECT_EQ(acDocManager->curDocument(), m_doc);
        EXPECT_EQ(ModelIds(m_db).length(), 1);
    }
    // No database from the refused reads and opens is left counted.
    EXPECT_EQ(arxsim::FreeDatabaseCount(), 0u);
}

TEST_F(DxfTest, FilesThatCannotBeReadOrWritten) {
    auto* db = new AcDbDatabase(false, true);
    EXPECT_EQ(db->readDwgFile(m_folder.Path(L"missing.dwg").c_str()), Acad::eFileNotFound);
    // Path(L"") names the folder itself, which reads as no file found.
    EXPECT_EQ(db->readDwgFile(m_folder.Path(L"").c_str()), Acad::eFileNotFound);  // a folder
    delete db;

    // Reading into m_db, the database of an open drawing, is recorded as misuse and refused with
    // eInvalidInput below.
    sim::ExpectMisuse("read-into-drawing");
    arxsim::AddToModelSpace(m_db, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
    ASSERT_EQ(m_db->saveAs(m_folder.Path(L"one.dxf").c_str()), Acad::eOk);
    // A successful save writes "[drawing saved: <path>]" to the transcript.
    EXPECT_NE(Transcript().find("[drawing saved: " + win::ToUtf8(m_folder.Path(L"one.dxf")) + "]"), std::string::npos);
    EXPECT_EQ(m_db->readDwgFile(m_folder.Path(L"one.dxf").c_str()), Acad::eInvalidInput);

    // A save that cannot be written leaves no file and no record of a save.
    EXPECT_EQ(m_db->saveAs(m_folder.Path(L"no such folder\\two.dxf").c_str()), Acad::eFilerError);
    // The backslash path names a folder that does not exist: the save fails with eFilerError, the
    // transcript never mentions two.dxf, and the folder still holds only one.dxf.
    EXPECT_EQ(Transcript().find("two.dxf"), std::string::npos);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_folder.Linux()), {}), 1);
}

// A save killed before it renamed its file over the drawing leaves
// NAME.saving<PID> behind: the next save of that drawing removes those of
// processes that are gone, and leaves a running process's one alone, as it
// does other drawings' files.
TEST_F(DxfTest, ASaveRemovesTheFilesOfKilledSavesOfItsDrawing) {
    // dead exits at once and is reaped, so its pid names no running process; live pauses until it
    // is killed after the save.
    pid_t dead = fork();
    ASSERT_GE(dead, 0);
    if (dead == 0) _exit(0);
    ASSERT_EQ(waitpid(dead, nullptr, 0), dead);
    pid_t live = fork();
    ASSERT_GE(live, 0);
    if (live == 0) {
        pause();
        _exit(0);
    }
    const std::string deadName = "part.dxf.saving" + std::to_string(dead);
    const std::string liveName = "part.dxf.saving" + std::to_string(live);
    const std::string otherName = "other.dxf.saving" + std::to_string(dead);
    // Three leftovers: one of part.dxf by the dead pid, one of part.dxf by the live pid, and one
    // of another drawing by the dead pid.
    for (const std::string& name : {deadName, liveName, otherName}) m_folder.WriteBytes(name, "half a drawing");

    arxsim::AddToModelSpace(m_db, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
    EXPECT_EQ(m_db->saveAs(m_folder.Path(L"part.dxf").c_str()), Acad::eOk);
    // The live child is killed and reaped only after the save, so it was running during the save.
    kill(live, SIGKILL);
    waitpid(live, nullptr, 0);
    EXPECT_FALSE(std::filesystem::exists(m_folder.Linux() + "/" + deadName));
    EXPECT_EQ(m_folder.ReadBytes(liveName), "half a drawing");
    EXPECT_EQ(m_folder.ReadBytes(otherName), "half a drawing");
    EXPECT_NE(m_folder.ReadBytes("part.dxf").find("LINE"), std::string::npos);
}

// A dimension style whose scale and text height are each finite but whose
// product is not, and a text placed by its alignment point a width past the
// range of numbers away: the drawing saves with the dimension's picture
// parts that are no number left out, says so, and its file opens again.
TEST_F(DxfTest, WhatOverflowsFiniteValuesIsLeftOutOrTheLargestNumber) {
    // The current dimension style gets a scale and a text height of 1e308 each, so each is finite
    // but their product overflows.
    AcDbDimStyleTableRecord* style = nullptr;
    ASSERT_EQ(acdbOpenObject(style, m_db->dimstyle(), AcDb::kForWrite), Acad::eOk);
    style->setDimscale(1e308);
    style->setDimtxt(1e308);
    style->close();
    arxsim::AddToModelSpace(
        m_db, new AcDbRotatedDimension(0, AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0), AcGePoint3d(0, 5, 0)));
    // Height 1e308 times width factor 1e308 overflows the width; with right alignment at x =
    // 1e308, the position lies that width to the left.
    auto* text = new AcDbText(AcGePoint3d(0, 0, 0), L"wide", AcDbObjectId::kNull, 1e308);
    text->setWidthFactor(1e308);
    text->setHorizontalMode(AcDb::kTextRight);
    text->setAlignmentPoint(AcGePoint3d(1e308, 0, 0));
    // adjustAlignment works out the position from the alignment point before the text is appended.
    text->adjustAlignment(m_db);
    arxsim::AddToModelSpace(m_db, text);
    ASSERT_EQ(m_db->saveAs(m_folder.Path(L"huge.dxf").c_str()), Acad::eOk) << dxf::LastWriteError();
    // The transcript notes the dimension picture parts that were left out.
    EXPECT_NE(Transcript().find("] left out: parts of dimension pictures whose size is no number"), std::string::npos)
        << Transcript();
    auto* again = new AcDbDatabase(false, true);
    // The saved file is read again through the file reader directly.
    ASSERT_EQ(dxf::ReadDrawingFile(again, m_folder.Linux() + "/huge.dxf"), Acad::eOk) << dxf::LastReadError();
    std::string saved = m_folder.ReadBytes("huge.dxf");
    // The position is written as -1.7976931348623157e+308, the lowest finite double, in place of a
    // value past the range.
    EXPECT_NE(saved.find("\n 10\n-1.7976931348623157e+308\n"), std::string::npos);
    delete again;
}

// A saved file opened as a document becomes current, is titled by its file name and is the working
// database; closing it makes m_doc current again.
TEST_F(DxfTest, ADrawingOpensAsADocument) {
    arxsim::AddToModelSpace(m_db, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
    ASSERT_EQ(m_db->saveAs(m_folder.Path(L"frame.dwg").c_str()), Acad::eOk);
    Acad::ErrorStatus status = Acad::eNotApplicable;
    AcApDocument* doc = arxsim::OpenDocument(m_folder.Path(L"frame.dwg"), &status);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(status, Acad::eOk);
    EXPECT_EQ(acDocManager->curDocument(), doc);
    EXPECT_STREQ(doc->docTitle(), L"frame.dwg");
    EXPECT_EQ(ModelIds(doc->database()).length(), 1);
    EXPECT_EQ(acdbHostApplicationServices()->workingDatabase(), doc->database());
    arxsim::CloseDocument(doc);
    EXPECT_EQ(acDocManager->curDocument(), m_doc);
}

// AcDbDatabase::insert: the source's model space as a block, with the
// records it uses; what the drawing has already stays as it is.
TEST_F(DxfTest, InsertMakesABlockOfTheSourcesModelSpace) {
    // The source is built with default contents; entities use its layers L1 and L2 but not UNUSED,
    // and a reference uses NEST.
    auto* source = new AcDbDatabase(true, true);
    AcDbObjectId l1 = arxsim::AddLayer(source, L"L1", 3);
    AcDbObjectId l2 = arxsim::AddLayer(source, L"L2", 4);
    arxsim::AddLayer(source, L"UNUSED", 5);
    AcDbObjectId nest = arxsim::AddBlock(source, L"NEST");
    arxsim::AddToBlock(nest, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 0)));
    auto* line = new AcDbLine(AcGePoint3d(-10, -10, 0), AcGePoint3d(10, 10, 0));
    line->setLayer(l1);
    arxsim::AddToModelSpace(source, line);
    auto* circle = new AcDbCircle(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 3);
    circle->setLayer(l2);
    arxsim::AddToModelSpace(source, circle);
    auto* constant = new AcDbAttributeDefinition(AcGePoint3d(0, 0, 0), L"固定", L"CONST", L"");
    constant->setConstant(true);
    arxsim::AddToModelSpace(source, constant);
    arxsim::AddToModelSpace(source, new AcDbAttributeDefinition(AcGePoint3d(0, 5, 0), L"", L"DRAW'NO.", L"图号"));
    arxsim::AddToModelSpace(source, new AcDbBlockReference(AcGePoint3d(2, 2, 0), nest));
    source->setInsbase(AcGePoint3d(5, 5, 0));
    // m_db already holds "l1", which matches the source's L1 when case is ignored.
    arxsim::AddLayer(m_db, L"l1", 1);  // the drawing's own, in another letter case

    AcDbObjectId block;
    // The new block takes the source's model space, with the source's insertion base (5, 5) as
    // origin; entity classes come in the source's order.
    ASSERT_EQ(m_db->insert(block, L"FRAME", source), Acad::eOk);
    arxsim::InternalAccess internal;
    auto* def = arxsim::Peek<AcDbBlockTableRecord>(block);
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(arxsim::SymbolTableAccess::Name(def), L"FRAME");
    EXPECT_EQ(def->origin(), AcGePoint3d(5, 5, 0));
    std::vector<std::wstring> kinds;
    for (AcDbObjectId id : arxsim::SymbolTableAccess::EntityIds(def)) kinds.push_back(id.objectClass()->name());
    EXPECT_EQ(kinds, (std::vector<std::wstring>{L"AcDbLine", L"AcDbCircle", L"AcDbAttributeDefinition",
                                                L"AcDbAttributeDefinition", L"AcDbBlockReference"}));
    // A constant definition stays a constant definition inside the block.
    EXPECT_TRUE(arxsim::Peek<AcDbAttributeDefinition>(arxsim::SymbolTableAccess::EntityIds(def)[2])->isConstant());
    auto* layers = arxsim::Peek<AcDbLayerTable>(m_db->layerTableId());
    AcDbObjectId id;
    ASSERT_EQ(layers->getAt(L"L1", id), Acad::eOk);
    // The existing l1 keeps colour 1 and its name, and the inserted line is put on it.
    EXPECT_EQ(arxsim::Peek<AcDbLayerTableRecord>(id)->color().colorIndex(), 1);  // kept as it was
    EXPECT_EQ(Name(id), L"l1");
    EXPECT_EQ(arxsim::Peek<AcDbEntity>(arxsim::SymbolTableAccess::EntityIds(def)[0])->layerId(), id);
    ASSERT_EQ(layers->getAt(L"L2", id), Acad::eOk);
    // L2 was missing and is copied with colour 4; UNUSED is not copied; NEST comes along because a
    // block reference uses it.
    EXPECT_EQ(arxsim::Peek<AcDbLayerTableRecord>(id)->color().colorIndex(), 4);  // copied
    EXPECT_FALSE(layers->has(L"UNUSED"));
    EXPECT_TRUE(arxsim::Peek<AcDbBlockTable>(m_db->blockTableId())->has(L"NEST"));
    EXPECT_EQ(ModelIds(source).length(), 5);  // the source is intact
    // The source keeps its five entities, and m_db's model space gets nothing, as insert makes
    // only a block.
    EXPECT_EQ(ModelIds(m_db).length(), 0);

    // Once there, a block of that name is not made again, in any letter case;
    // a bad name changes nothing either.
    size_t blocks = arxsim::SymbolTableAccess::RecordIds(arxsim::Peek<AcDbBlockTable>(m_db->blockTableId())).length();
    // again starts as a real id so that the failed insert can be seen to set it null.
    AcDbObjectId again = m_db->modelSpaceId();
    EXPECT_EQ(m_db->insert(again, L"frame", source), Acad::eDuplicateRecordName);
    EXPECT_TRUE(again.isNull());
    // An asterisk inside the name is refused, and neither failure changes the block count.
    EXPECT_EQ(m_db->insert(again, L"A*B", source), Acad::eInvalidSymbolTableName);
    EXPECT_EQ(arxsim::SymbolTableAccess::RecordIds(arxsim::Peek<AcDbBlockTable>(m_db->blockTableId())).length(), blocks);
    delete source;
}

}  // namespace

// A hatch's edges follow it through a turn and a mirror: the outline made
// again from the edges written lies where the moved outline lies (arcs of
// both senses, an elliptic arc), and a shear lets the edges go for it.
TEST_F(DxfTest, HatchEdgesFollowTransforms) {
    // One boundary loop of four edges by group 72 (1 line, 2 arc, 3 elliptic arc): a line, an arc
    // with 73 = 1, an elliptic arc, and an arc with 73 = 0, so arcs of both senses.
    std::vector<std::pair<int, std::string>> g = Header("AC1015", "ANSI_1252");
    std::vector<std::pair<int, std::string>> body = {
        {0, "SECTION"}, {2, "ENTITIES"}, {0, "HATCH"}, {8, "0"}, {100, "AcDbHatch"}, {10, "0"}, {20, "0"},
        {30, "0"}, {2, "ANSI31"}, {70, "0"}, {71, "0"}, {91, "1"}, {92, "1"}, {93, "4"},
        {72, "1"}, {10, "0"}, {20, "0"}, {11, "20"}, {21, "0"},
        {72, "2"}, {10, "20"}, {20, "10"}, {40, "10"}, {50, "-90"}, {51, "90"}, {73, "1"},
        {72, "3"}, {10, "10"}, {20, "20"}, {11, "10"}, {21, "0"}, {40, "0.5"}, {50, "0"}, {51, "180"}, {73, "1"},
        {72, "2"}, {10, "0"}, {20, "10"}, {40, "10"}, {50, "-90"}, {51, "90"}, {73, "0"},
        {97, "0"}, {75, "0"}, {76, "1"}, {52, "0"}, {41, "1"}, {77, "0"}, {78, "0"}, {98, "0"},
        {0, "ENDSEC"}, {0, "EOF"}};
    g.insert(g.end(), body.begin(), body.end());
    // turn is 0.7 rad about (3, 4); mirror reflects across the line through (1, 0) along (1, 2);
    // shear adds 0.5 × y to x.
    AcGeMatrix3d turn = AcGeMatrix3d::rotation(0.7, AcGeVector3d::kZAxis, AcGePoint3d(3, 4, 0));
    AcGeMatrix3d mirror = AcGeMatrix3d::mirroring(AcGeLine3d(AcGePoint3d(1, 0, 0), AcGeVector3d(1, 2, 0)));
    AcGeMatrix3d shear;
    shear.entry[0][1] = 0.5;
    // Each matrix starts from a freshly read drawing, so transforms do not pile up.
    for (const AcGeMatrix3d& m : {turn, mirror, turn * mirror, shear}) {
        AcDbDatabase* db = ReadBytes(Dxf(g));
        ASSERT_NE(db, nullptr) << dxf::LastReadError();
        AcDbObjectId id = ModelIds(db)[0];
        AcDbHatch* h = nullptr;
        ASSERT_EQ(acdbOpenObject(h, id, AcDb::kForWrite), Acad::eOk);
        ASSERT_EQ(arxsim::EntityAccess::Loops(h).size(), 1u);
        ASSERT_EQ(arxsim::EntityAccess::Loops(h)[0].edges.size(), 4u);
        // The outline vertices after the transform are what the reread outline is compared
        // against; they are taken only when transformBy succeeds.
        Acad::ErrorStatus es = h->transformBy(m);
        std::vector<AcDbPolyline::Vertex> moved =
            es == Acad::eOk ? arxsim::EntityAccess::Loops(h)[0].vertices : std::vector<AcDbPolyline::Vertex>{};
        size_t edges = arxsim::EntityAccess::Loops(h)[0].edges.size();
        h->close();
        if (es != Acad::eOk) {  // refused whole (bulged arcs under a shear): nothing to compare
            delete db;
            continue;
        }
        auto* again = new AcDbDatabase(false, true);
        // The transformed drawing is written to text and read straight back, with no file in
        // between.
        ASSERT_EQ(dxf::ReadDrawing(again, dxf::WriteDrawing(db)), Acad::eOk) << dxf::LastReadError();
        auto* back = arxsim::Peek<AcDbHatch>(ModelIds(again)[0]);
        ASSERT_NE(back, nullptr);
        // The edges written must rebuild an outline with the same edge count and with points and
        // bulges each within 1e-9.
        ASSERT_EQ(arxsim::EntityAccess::Loops(back)[0].edges.size(), edges);
        const auto& made = arxsim::EntityAccess::Loops(back)[0].vertices;
        ASSERT_EQ(made.size(), moved.size());
        for (size_t k = 0; k < made.size(); ++k) {
            EXPECT_NEAR(made[k].point.x, moved[k].point.x, 1e-9) << k;
            EXPECT_NEAR(made[k].point.y, moved[k].point.y, 1e-9) << k;
            EXPECT_NEAR(made[k].bulge, moved[k].bulge, 1e-9) << k;
        }
        delete again;
        delete db;
    }
}
