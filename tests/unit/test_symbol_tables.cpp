// Symbol tables and their records in the drawing database, and the drawing
// library's symbol-table layer: names, look-ups, creators of layers, text
// styles and dimension styles, the current dimension style and dimscale.
#include "SymbolTables.h"
#include "TestRun.h"
#include "arx/drawingsim.h"
#include "arx/session.h"
#include "arxinner/symtab.h"

namespace {

// Each test starts from a fresh document and works in that document's working database.
class SymbolTest : public RunTest {
protected:
    void SetUp() override {
        arxsim::NewDocument();
        m_db = acdbHostApplicationServices()->workingDatabase();
        ASSERT_NE(m_db, nullptr);
    }
    template <class Record>
    Record* Open(AcDbObjectId id) {
        // The record stays null when the open fails; any record this returns is open for read and
        // the caller must close it.
        Record* record = nullptr;
        EXPECT_EQ(acdbOpenObject(record, id, AcDb::kForRead), Acad::eOk);
        return record;
    }
    AcDbObjectId Id(AcRxClass* cls, const wchar_t* name) {
        AcDbObjectId id;
        // The status is ignored: a name that is not found leaves the id default-constructed, that
        // is null.
        GetSymbolId(cls, name, id);
        return id;
    }
    double DimscaleVariable() {
        // The zeroed resbuf makes a failed read return 0.0 instead of garbage.
        resbuf value{};
        EXPECT_EQ(acedGetVar(L"DIMSCALE", &value), RTNORM);
        return value.resval.rreal;
    }
    AcDbDatabase* m_db = nullptr;
};

TEST_F(SymbolTest, EveryRecordClassOpensItsTable) {
    AcRxClass* classes[] = {AcDbBlockTableRecord::desc(),    AcDbDimStyleTableRecord::desc(),
                            AcDbLayerTableRecord::desc(),    AcDbLinetypeTableRecord::desc(),
                            AcDbTextStyleTableRecord::desc(), AcDbRegAppTableRecord::desc(),
                            AcDbUCSTableRecord::desc(),      AcDbViewTableRecord::desc(),
                            AcDbViewportTableRecord::desc()};
    for (AcRxClass* cls : classes) {
        // OpenSymbolTable chooses the table from the record class it is given and opens it for
        // write here.
        AcDbSymbolTable* table = OpenSymbolTable(cls, AcDb::kForWrite);
        ASSERT_NE(table, nullptr) << win::ToUtf8(cls->name());
        // Confirms that each class reached its own table rather than some other table.
        EXPECT_EQ(arxsim::SymbolTableAccess::RecordClass(table), cls);
        EXPECT_TRUE(table->isWriteEnabled());
        table->close();
    }
    // Successful opens print nothing.
    EXPECT_EQ(Transcript(), "");

    // Another class: the error line, no table.
    EXPECT_EQ(OpenSymbolTable(AcDbLine::desc(), AcDb::kForRead), nullptr);
    // A class that is not a symbol-table record gets one error line and no table.
    EXPECT_EQ(Transcript(), "\nARX ERROR: eInvalidInput");
    // The look-ups stay silent.
    AcDbObjectId id;
    EXPECT_EQ(GetSymbolId(AcDbLine::desc(), L"0", id), Acad::eInvalidInput);
    EXPECT_FALSE(SymbolExists(AcDbLine::desc(), L"0"));
    AcDbObjectIdArray ids;
    EXPECT_EQ(CollectSymbolIds(AcDbLine::desc(), ids), Acad::eInvalidInput);
    // The transcript still holds only the line from OpenSymbolTable: the look-ups above added
    // nothing.
    EXPECT_EQ(Transcript(), "\nARX ERROR: eInvalidInput");
    // Every object opened on the way, including the tables, has been closed again.
    EXPECT_EQ(arxsim::OpenObjectCount(), 0u);
}

TEST_F(SymbolTest, NameRule) {
    struct Case {
        std::wstring name;
        bool layerOk, blockOk;
    };
    // Layers and blocks share every rule except "*U7", which only a block accepts; the only bare
    // asterisk a block takes is a leading one. 255 characters are allowed, 256 are not, and the
    // blank is refused only at either end.
    const Case cases[] = {
        {L"MARK", true, true},          {L"宋体", true, true},          {std::wstring(255, L'a'), true, true},
        {std::wstring(256, L'a'), false, false}, {L"", false, false},       {L" lead", false, false},
        {L"trail ", false, false},      {L"in side", true, true},       {L"a<b", false, false},
        {L"a|b", false, false},         {L"a=b", false, false},         {L"a`b", false, false},
        {L"*U7", false, true},          {L"*", false, false},           {L"a*b", false, false},
    };
    for (const Case& c : cases) {
        AcDbLayerTableRecord layer;
        EXPECT_EQ(layer.setName(c.name.c_str()) == Acad::eOk, c.layerOk) << win::ToUtf8(c.name);
        AcDbBlockTableRecord block;
        Acad::ErrorStatus es = block.setName(c.name.c_str());
        EXPECT_EQ(es == Acad::eOk, c.blockOk) << win::ToUtf8(c.name);
        if (es != Acad::eOk) {
            // Whatever the reason, a refusal returns the same status.
            EXPECT_EQ(es, Acad::eInvalidSymbolTableName);
        }
        AcString kept;
        block.getName(kept);
        // The record is new, so after a refused name getName gives the empty string.
        EXPECT_EQ(std::wstring(kept.GetString()), c.blockOk ? c.name : L"");  // a refused name changes nothing
    }
}

TEST_F(SymbolTest, RenameKeepsTheSpellingAndRefusesATakenName) {
    ASSERT_TRUE(AddLayer(L"Mark", 3));
    ASSERT_TRUE(AddLayer(L"Other", 1));
    AcDbObjectId mark = Id(AcDbLayerTableRecord::desc(), L"MARK");
    ASSERT_FALSE(mark.isNull());
    // Names are looked up without regard to letter case, so "MARK" and "mark" both find "Mark".
    EXPECT_EQ(Id(AcDbLayerTableRecord::desc(), L"mark"), mark);

    // The new name is stored exactly as it is written.
    EXPECT_EQ(RenameSymbol(mark, L"Marks"), Acad::eOk);
    CString name;
    EXPECT_EQ(GetSymbolName(mark, name), Acad::eOk);
    EXPECT_EQ(name, L"Marks");
    // "OTHER" collides with "Other" because the duplicate check ignores case.
    EXPECT_EQ(RenameSymbol(mark, L"OTHER"), Acad::eDuplicateRecordName);
    EXPECT_EQ(RenameSymbol(mark, L"bad:name"), Acad::eInvalidSymbolTableName);
    EXPECT_EQ(RenameSymbol(AcDbObjectId::kNull, L"x"), Acad::eNullObjectId);
    // None of the refused renames touched the name set by the successful one.
    EXPECT_EQ(GetSymbolName(mark, name), Acad::eOk);
    EXPECT_EQ(name, L"Marks");
    // The refusals above return their status without printing an error line.
    EXPECT_EQ(Transcript(), "");  // renaming is silent
}

TEST_F(SymbolTest, GetSymbolName) {
    AcDbObjectId none;
    CString name = L"kept";
    EXPECT_EQ(GetSymbolName(none, name), Acad::eNullObjectId);
    // A null id overwrites the output with the literal "AcDbObjectId::kNull" rather than leaving
    // "kept".
    EXPECT_EQ(name, L"AcDbObjectId::kNull");

    AcDbObjectId line = arxsim::AddToModelSpace(m_db, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
    name = L"kept";
    EXPECT_EQ(GetSymbolName(line, name), Acad::eInvalidInput);
    // For an object that is not a symbol record the name is left as it was; the returned status is
    // eInvalidInput while the printed line is eNotThatKindOfClass.
    EXPECT_EQ(name, L"kept");
    EXPECT_EQ(Transcript(), "\nARX ERROR: eNotThatKindOfClass");

    AcDbObjectId zero = m_db->layerZero();
    EXPECT_EQ(GetSymbolName(zero, name), Acad::eOk);
    EXPECT_EQ(name, L"0");
    EXPECT_EQ(arxsim::OpenObjectCount(), 0u);
}

TEST_F(SymbolTest, LookUpsAndCollectingIds) {
    ASSERT_TRUE(AddLayer(L"Shown", 1));
    ASSERT_TRUE(AddLayer(L"Hidden", 2));
    ASSERT_TRUE(AddLayer(L"Erased", 3));
    AcDbLayerTableRecord* layer = nullptr;
    // The name is looked up in lower case; the layer was added as "Hidden".
    ASSERT_EQ(acdbOpenObject(layer, Id(AcDbLayerTableRecord::desc(), L"hidden"), AcDb::kForWrite), Acad::eOk);
    layer->setIsHidden(true);
    layer->close();
    AcDbObjectId erased = Id(AcDbLayerTableRecord::desc(), L"ERASED");
    ASSERT_EQ(acdbOpenObject(layer, erased, AcDb::kForWrite), Acad::eOk);
    // An erased record stays in the table but drops out of every look-up below.
    layer->erase();
    layer->close();

    EXPECT_TRUE(SymbolExists(AcDbLayerTableRecord::desc(), L"shown"));
    EXPECT_TRUE(SymbolExists(AcDbLayerTableRecord::desc(), L"HIDDEN"));
    EXPECT_FALSE(SymbolExists(AcDbLayerTableRecord::desc(), L"Erased"));
    AcDbObjectId id;
    // An erased record is reported as not found, the same as a name that never existed.
    EXPECT_EQ(GetSymbolId(AcDbLayerTableRecord::desc(), L"Erased", id), Acad::eKeyNotFound);

    // Layers: hidden ones too, erased ones not; the array is appended to.
    AcDbObjectIdArray ids;
    // The null entry placed in front shows that CollectSymbolIds appends and never clears the
    // array, which is why the names are read from index 1.
    ids.append(AcDbObjectId::kNull);
    EXPECT_EQ(CollectSymbolIds(AcDbLayerTableRecord::desc(), ids), Acad::eOk);
    std::vector<std::wstring> names;
    for (int i = 1; i < ids.length(); ++i) {
        CString name;
        GetSymbolName(ids[i], name);
        names.push_back(name.GetString());
    }
    EXPECT_TRUE(ids[0].isNull());
    // The order is the table's: layer "0" first, then the layers in the order they were added,
    // with the erased one left out.
    EXPECT_EQ(names, (std::vector<std::wstring>{L"0", L"Shown", L"Hidden"}));

    // The layer table's own iterator leaves hidden layers out by default.
    AcDbLayerTable* table = nullptr;
    ASSERT_EQ(m_db->getLayerTable(table), Acad::eOk);
    AcDbLayerTableIterator* it = nullptr;
    table->newIterator(it);
    int walked = 0;
    // Only "0" and "Shown" are visited, so 2: the hidden layer is skipped and the erased one is
    // gone.
    for (; !it->done(); it->step()) ++walked;
    // Deleting the iterator and closing the table are both needed for the LiveIteratorCount and
    // open-object checks to stay at zero.
    delete it;
    table->close();
    EXPECT_EQ(walked, 2);

    AcDbObjectIdArray linetypes;
    EXPECT_EQ(CollectSymbolIds(AcDbLinetypeTableRecord::desc(), linetypes), Acad::eOk);
    EXPECT_EQ(linetypes.length(), 3);  // ByBlock, ByLayer, Continuous
    EXPECT_EQ(arxsim::LiveIteratorCount(), 0u);
}

TEST_F(SymbolTest, CreatorsKeepAnExistingRecord) {
    EXPECT_TRUE(AddLayer(L"MARK", 3));
    // A second call with a different case still returns true, but it neither changes the colour 3
    // nor the spelling "MARK".
    EXPECT_TRUE(AddLayer(L"mark", 5));  // exists: unchanged
    auto* layer = Open<AcDbLayerTableRecord>(Id(AcDbLayerTableRecord::desc(), L"MARK"));
    EXPECT_EQ(layer->color().colorIndex(), 3);
    const ACHAR* name = nullptr;
    layer->getName(name);
    EXPECT_STREQ(name, L"MARK");
    layer->close();

    EXPECT_TRUE(AddTextStyle(L"OSTREL", L"宋体", 0.8));
    // The existing "OSTREL" keeps the font and width factor of the first call.
    EXPECT_TRUE(AddTextStyle(L"Ostrel", L"txt", 1.0));
    auto* style = Open<AcDbTextStyleTableRecord>(Id(AcDbTextStyleTableRecord::desc(), L"OSTREL"));
    const ACHAR* font = nullptr;
    style->fileName(font);
    EXPECT_STREQ(font, L"宋体");
    EXPECT_EQ(style->xScale(), 0.8);
    style->close();

    AcDbObjectId textStyle = Id(AcDbTextStyleTableRecord::desc(), L"OSTREL");
    EXPECT_TRUE(AddDimStyle(L"Tables", 2, textStyle));
    // This call finds "Tables" and changes nothing, so the colour stays 2 and the text style stays
    // the one set by the first call.
    EXPECT_TRUE(AddDimStyle(L"TABLES", 4, AcDbObjectId::kNull));
    auto* dim = Open<AcDbDimStyleTableRecord>(Id(AcDbDimStyleTableRecord::desc(), L"Tables"));
    EXPECT_EQ(dim->dimclrd().colorIndex(), 2);
    EXPECT_EQ(dim->dimclre().colorIndex(), 2);
    EXPECT_EQ(dim->dimclrt().colorIndex(), 2);
    EXPECT_EQ(dim->dimtxsty(), textStyle);
    // AddDimStyle sets dimension, extension and text colour to one index, uses the given text
    // style, sets dimtih and dimtoh to false and dimtxt to 2.0, and leaves the other variables at
    // the record's defaults.
    EXPECT_FALSE(dim->dimtih());
    EXPECT_FALSE(dim->dimtoh());
    EXPECT_EQ(dim->dimtxt(), 2.0);
    EXPECT_EQ(dim->dimasz(), 2.5);  // the record's default
    dim->close();
    // None of the creators prints anything when it succeeds.
    EXPECT_EQ(Transcript(), "");
}

TEST_F(SymbolTest, ARefusedNameShowsTheErrorLineAndTheBoxAndAddsNothing) {
    struct Case {
        const char* what;
        std::function<bool()> create;
        AcRxClass* cls;
    };
    const Case cases[] = {
        {"layer", [] { return AddLayer(L"a<b", 1); }, AcDbLayerTableRecord::desc()},
        {"text style", [] { return AddTextStyle(L"a<b", L"txt", 1.0); }, AcDbTextStyleTableRecord::desc()},
        {"dimension style", [] { return AddDimStyle(L"a<b", 1, AcDbObjectId::kNull); },
         AcDbDimStyleTableRecord::desc()},
    };
    for (const Case& c : cases) {
        // Clearing the transcript lets the rfind below check that the error line is the very start
        // of it.
        sim::Transcript::Get().Clear();
        // Scripted before the call, so the message box that the refusal raises has an answer.
        Script(L"msgbox ok");
        size_t boxes = win::MessageBoxes().size();
        AcDbObjectIdArray before, after;
        CollectSymbolIds(c.cls, before);
        EXPECT_FALSE(c.create()) << c.what;
        CollectSymbolIds(c.cls, after);
        EXPECT_EQ(after.length(), before.length()) << c.what;
        // rfind(..., 0) == 0 is a starts-with test: the error line must come first, with the
        // message box entry right after it.
        EXPECT_EQ(Transcript().rfind("\nARX ERROR: eInvalidSymbolTableName\n[message box", 0), 0u) << c.what;
        ASSERT_EQ(win::MessageBoxes().size(), boxes + 1) << c.what;
        EXPECT_EQ(win::MessageBoxes().back().text, L"Invalid Symbol Name: \"a<b\"");
        // The box carries the exclamation icon; other flags in the type are not checked.
        EXPECT_EQ(win::MessageBoxes().back().type & MB_ICONEXCLAMATION, static_cast<UINT>(MB_ICONEXCLAMATION));
    }
    // The record that was refused was not left behind as an object outside the database.
    EXPECT_EQ(arxsim::NonResidentObjectCount(), 0u);
}

TEST_F(SymbolTest, ARefusedAddIsReportedAndTheRecordDeleted) {
    // From here on, every add to the layer table fails with eOutOfDisk until the refusal is
    // lifted.
    arxsim::RefuseSymbolAdds(AcDbLayerTableRecord::desc(), Acad::eOutOfDisk);
    EXPECT_FALSE(AddLayer(L"MARK", 3));
    EXPECT_EQ(Transcript(), "\nARX ERROR: eOutOfDisk");
    // GetOrCreateLayer meets the same failure, but it only returns a null id and adds no second
    // line.
    EXPECT_TRUE(GetOrCreateLayer(L"MARK", 3).isNull());  // silent
    EXPECT_EQ(Transcript(), "\nARX ERROR: eOutOfDisk");
    EXPECT_FALSE(SymbolExists(AcDbLayerTableRecord::desc(), L"MARK"));
    // The failed record was deleted and the table closed, so neither a stray record nor an open
    // object remains.
    EXPECT_EQ(arxsim::NonResidentObjectCount(), 0u);
    EXPECT_EQ(arxsim::OpenObjectCount(), 0u);

    // AddSymbolRecord leaves the table open and hands back the add's status.
    AcDbSymbolTable* table = OpenSymbolTable(AcDbLayerTableRecord::desc(), AcDb::kForWrite);
    ASSERT_NE(table, nullptr);
    auto* layer = new AcDbLayerTableRecord();
    layer->setName(L"MARK");
    // AddSymbolRecord passes the add's status through unchanged and does not close the table.
    EXPECT_EQ(AddSymbolRecord(table, layer), Acad::eOutOfDisk);
    // Setting eOk lifts the refusal, so the next add goes through.
    arxsim::RefuseSymbolAdds(AcDbLayerTableRecord::desc(), Acad::eOk);
    layer = new AcDbLayerTableRecord();
    layer->setName(L"MARK");
    EXPECT_EQ(AddSymbolRecord(table, layer), Acad::eOk);
    // Even after a successful add the table is still open for write, and the caller must close it.
    EXPECT_TRUE(table->isWriteEnabled());
    table->close();
    EXPECT_EQ(arxsim::OpenObjectCount(), 0u);
}

TEST_F(SymbolTest, GetOrCreateLayerAndTextStyleCreateOnceAndReuse) {
    ASSERT_TRUE(AddLayer(L"Red", 1));
    // An existing layer is found in any letter case, and the colour argument is not applied to it.
    AcDbObjectId red = GetOrCreateLayer(L"RED", 3);
    EXPECT_EQ(red, Id(AcDbLayerTableRecord::desc(), L"Red"));
    auto* layer = Open<AcDbLayerTableRecord>(red);
    EXPECT_EQ(layer->color().colorIndex(), 1);  // an existing layer keeps its colour
    layer->close();

    AcDbObjectId mark = GetOrCreateLayer(L"MARK", 3);
    ASSERT_FALSE(mark.isNull());
    // A second call returns the same id; its colour 5 is ignored.
    EXPECT_EQ(GetOrCreateLayer(L"MARK", 5), mark);
    layer = Open<AcDbLayerTableRecord>(mark);
    EXPECT_EQ(layer->color().colorIndex(), 3);
    layer->close();

    EXPECT_TRUE(GetTextStyleId(L"OSTREL").isNull());
    // GetTableTextStyle creates "OSTREL" on its first call and returns that same record
    // afterwards.
    AcDbObjectId ostrel = GetTableTextStyle();
    ASSERT_FALSE(ostrel.isNull());
    EXPECT_EQ(GetTableTextStyle(), ostrel);
    EXPECT_EQ(GetTextStyleId(L"ostrel"), ostrel);
    AcDbObjectIdArray styles;
    CollectSymbolIds(AcDbTextStyleTableRecord::desc(), styles);
    // Only one record was added beside Standard, even though GetTableTextStyle was called twice.
    EXPECT_EQ(styles.length(), 2);  // Standard and OSTREL
    auto* style = Open<AcDbTextStyleTableRecord>(ostrel);
    AcString font;
    style->fileName(font);
    EXPECT_EQ(font, L"宋体");
    EXPECT_EQ(style->xScale(), 0.8);
    style->close();

    // An invalid name gives a null id without an error line, unlike AddLayer, and no record is
    // left outside the database.
    EXPECT_TRUE(GetOrCreateLayer(L"bad|name", 3).isNull());
    EXPECT_EQ(Transcript(), "");
    EXPECT_EQ(arxsim::NonResidentObjectCount(), 0u);
}

TEST_F(SymbolTest, NewDimensionStyleRecordHasThePlatformDefaultsAndClonesWhole) {
    AcDbDimStyleTableRecord style;
    EXPECT_EQ(style.dimscale(), 1.0);
    EXPECT_EQ(style.dimasz(), 2.5);
    EXPECT_EQ(style.dimexe(), 1.25);
    EXPECT_EQ(style.dimtad(), 0);
    EXPECT_EQ(style.dimtxt(), 2.5);
    // Every colour starts ByBlock and there is no text style until one is set.
    EXPECT_TRUE(style.dimclrd().isByBlock());
    EXPECT_TRUE(style.dimclre().isByBlock());
    EXPECT_TRUE(style.dimclrt().isByBlock());
    EXPECT_TRUE(style.dimtxsty().isNull());
    EXPECT_TRUE(style.dimtih());
    EXPECT_TRUE(style.dimtoh());
    EXPECT_EQ(style.dimtmove(), 0);

    AcCmColor red;
    red.setColorIndex(1);
    style.setName(L"Base");
    style.setDimscale(4);
    style.setDimasz(1);
    style.setDimexe(2);
    style.setDimtad(1);
    style.setDimtxt(5);
    style.setDimclrd(red);
    style.setDimclre(red);
    style.setDimclrt(red);
    style.setDimtxsty(m_db->textstyle());
    style.setDimtih(false);
    style.setDimtoh(false);
    style.setDimtmove(2);
    // clone copies every variable set above and the name, and returns a record outside the
    // database that the unique_ptr now owns.
    std::unique_ptr<AcDbDimStyleTableRecord> copy(static_cast<AcDbDimStyleTableRecord*>(style.clone()));
    ASSERT_TRUE(copy);
    EXPECT_FALSE(copy->isDatabaseResident());
    EXPECT_EQ(copy->dimscale(), 4);
    EXPECT_EQ(copy->dimasz(), 1);
    EXPECT_EQ(copy->dimexe(), 2);
    EXPECT_EQ(copy->dimtad(), 1);
    EXPECT_EQ(copy->dimtxt(), 5);
    EXPECT_EQ(copy->dimclrd(), red);
    EXPECT_EQ(copy->dimclre(), red);
    EXPECT_EQ(copy->dimclrt(), red);
    EXPECT_EQ(copy->dimtxsty(), m_db->textstyle());
    EXPECT_FALSE(copy->dimtih());
    EXPECT_FALSE(copy->dimtoh());
    EXPECT_EQ(copy->dimtmove(), 2);
    AcString name;
    copy->getName(name);
    EXPECT_EQ(name, L"Base");
}

TEST_F(SymbolTest, GetOrCreateDimStyleByNameMakesItCurrent) {
    AcDbObjectId standard = m_db->dimstyle();
    // The one-argument form creates the style with dimasz, dimexe and dimtxt at 3.0 and dimtad at
    // 1, and makes it the current dimension style.
    AcDbObjectId frame = GetOrCreateDimStyle(L"Frame");
    ASSERT_FALSE(frame.isNull());
    EXPECT_NE(frame, standard);
    EXPECT_EQ(m_db->dimstyle(), frame);
    auto* style = Open<AcDbDimStyleTableRecord>(frame);
    EXPECT_EQ(style->dimasz(), 3.0);
    EXPECT_EQ(style->dimexe(), 3.0);
    EXPECT_EQ(style->dimtad(), 1);
    EXPECT_EQ(style->dimtxt(), 3.0);
    EXPECT_EQ(style->dimscale(), 1.0);
    style->close();

    // An existing style is found in any letter case, and it too becomes current.
    EXPECT_EQ(GetOrCreateDimStyle(L"standard"), standard);
    EXPECT_EQ(m_db->dimstyle(), standard);
    EXPECT_EQ(GetOrCreateDimStyle(L"FRAME"), frame);
    EXPECT_EQ(m_db->dimstyle(), frame);
    EXPECT_EQ(m_db->dimscale(), 1.0);  // making a style current copies no variable
}

TEST_F(SymbolTest, GetOrCreateDimStyleWithABase) {
    // The base: every variable away from its default.
    auto* base = new AcDbDimStyleTableRecord();
    base->setName(L"vorla2");
    base->setDimasz(1.5);
    base->setDimexe(0.5);
    base->setDimtad(1);
    base->setDimtxt(3.5);
    AcCmColor green;
    green.setColorIndex(3);
    base->setDimclrd(green);
    base->setDimclre(green);
    base->setDimclrt(green);
    base->setDimtxsty(m_db->textstyle());
    base->setDimtih(false);
    base->setDimtoh(false);
    base->setDimtmove(1);
    // After the add the base is in the database, which is why the final NonResidentObjectCount
    // check can be zero.
    ASSERT_TRUE(AddToSymbolTable(base));
    AcDbObjectId baseId = Id(AcDbDimStyleTableRecord::desc(), L"vorla2");

    struct Case {
        const wchar_t* name;
        const wchar_t* baseName;
        double scale;
        const char* expect;  // "copy", "new" or "existing"
    };
    const Case cases[] = {
        {L"vorla2-2", L"vorla2", 2.0, "copy"},
        {L"vorla2-0.5", L"VORLA2", 0.5, "copy"},
        {L"Lonely", L"missing", 3.0, "new"},
        {L"VORLA2-2", L"vorla2", 5.0, "existing"},  // made above: used unchanged
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(win::ToUtf8(c.name));
        AcDbObjectIdArray before;
        CollectSymbolIds(AcDbDimStyleTableRecord::desc(), before);
        AcDbObjectId id = GetOrCreateDimStyle(c.name, c.baseName, c.scale);
        ASSERT_FALSE(id.isNull());
        EXPECT_NE(id, baseId);
        EXPECT_EQ(m_db->dimstyle(), id);
        // Every case, the existing style included, writes the scale into both the database's
        // dimscale and the DIMSCALE variable.
        EXPECT_EQ(m_db->dimscale(), c.scale);
        EXPECT_EQ(DimscaleVariable(), c.scale);
        AcDbObjectIdArray after;
        CollectSymbolIds(AcDbDimStyleTableRecord::desc(), after);
        // The table grows by one record in every case except "existing".
        EXPECT_EQ(after.length(), before.length() + (std::string(c.expect) == "existing" ? 0 : 1));

        auto* style = Open<AcDbDimStyleTableRecord>(id);
        AcString name;
        style->getName(name);
        if (std::string(c.expect) == "copy") {
            EXPECT_EQ(name, c.name);
            // A copy takes the scale as its own dimscale and everything else from the base.
            EXPECT_EQ(style->dimscale(), c.scale);
            EXPECT_EQ(style->dimasz(), 1.5);
            EXPECT_EQ(style->dimexe(), 0.5);
            EXPECT_EQ(style->dimtad(), 1);
            EXPECT_EQ(style->dimtxt(), 3.5);
            EXPECT_EQ(style->dimclrd(), green);
            EXPECT_EQ(style->dimclre(), green);
            EXPECT_EQ(style->dimclrt(), green);
            EXPECT_EQ(style->dimtxsty(), m_db->textstyle());
            EXPECT_FALSE(style->dimtih());
            EXPECT_FALSE(style->dimtoh());
            EXPECT_EQ(style->dimtmove(), 1);
        } else if (std::string(c.expect) == "new") {
            EXPECT_EQ(style->dimasz(), 3.0);
            EXPECT_EQ(style->dimexe(), 3.0);
            EXPECT_EQ(style->dimtad(), 1);
            EXPECT_EQ(style->dimtxt(), 3.0);
            EXPECT_EQ(style->dimscale(), 1.0);
        } else {
            EXPECT_EQ(name, L"vorla2-2");
            // The existing style keeps its dimscale of 2.0, even though DIMSCALE has just been set
            // to 5.0.
            EXPECT_EQ(style->dimscale(), 2.0);
        }
        style->close();
    }
    // The base is unchanged.
    auto* check = Open<AcDbDimStyleTableRecord>(baseId);
    // Making copies wrote no scale back into the base, which keeps its default of 1.0.
    EXPECT_EQ(check->dimscale(), 1.0);
    check->close();
    EXPECT_EQ(Transcript(), "");
    EXPECT_EQ(arxsim::OpenObjectCount(), 0u);
    EXPECT_EQ(arxsim::NonResidentObjectCount(), 0u);
}

TEST_F(SymbolTest, DimStyleThatCannotBeHadLeavesTheCurrentOneAndStillSetsDimscale) {
    ASSERT_TRUE(AddDimStyle(L"vorla2", 1, AcDbObjectId::kNull));
    AcDbObjectId current = m_db->dimstyle();
    // Every add to the dimension-style table now fails.
    arxsim::RefuseSymbolAdds(AcDbDimStyleTableRecord::desc(), Acad::eOutOfDisk);
    for (const wchar_t* base : {L"vorla2", L"missing"}) {
        EXPECT_TRUE(GetOrCreateDimStyle(L"vorla2-3", base, 3.0).isNull());
        EXPECT_EQ(m_db->dimstyle(), current);
        // No style can be had, whether copied or made new, yet DIMSCALE still takes the requested
        // 3.0.
        EXPECT_EQ(DimscaleVariable(), 3.0);
    }
    // The one-argument form also returns null when the add is refused, and the current style
    // stays.
    EXPECT_TRUE(GetOrCreateDimStyle(L"Frame").isNull());
    EXPECT_EQ(m_db->dimstyle(), current);
    arxsim::RefuseSymbolAdds(AcDbDimStyleTableRecord::desc(), Acad::eOk);

    // A base held open elsewhere cannot be copied: no style, nothing made.
    AcDbDimStyleTableRecord* held = Open<AcDbDimStyleTableRecord>(Id(AcDbDimStyleTableRecord::desc(), L"vorla2"));
    AcDbObjectIdArray before, after;
    CollectSymbolIds(AcDbDimStyleTableRecord::desc(), before);
    EXPECT_TRUE(GetOrCreateDimStyle(L"vorla2-4", L"vorla2", 4.0).isNull());
    CollectSymbolIds(AcDbDimStyleTableRecord::desc(), after);
    EXPECT_EQ(after.length(), before.length());
    EXPECT_EQ(m_db->dimstyle(), current);
    // As with a refused add, no style is made, the current one stays, and DIMSCALE is still set.
    EXPECT_EQ(DimscaleVariable(), 4.0);
    // Closing the held base lets the open-object count below reach zero.
    held->close();
    EXPECT_EQ(Transcript(), "");
    EXPECT_EQ(arxsim::NonResidentObjectCount(), 0u);
    EXPECT_EQ(arxsim::OpenObjectCount(), 0u);
}

TEST_F(SymbolTest, CurrentStylesRefuseWhatIsNoRecordOfTheirTable) {
    AcDbObjectId layer = GetOrCreateLayer(L"MARK", 3);
    // Each setter accepts only a record of its own table: a null id, a layer as a style, or a text
    // style as a layer are all refused.
    EXPECT_EQ(m_db->setDimstyle(AcDbObjectId::kNull), Acad::eInvalidInput);
    EXPECT_EQ(m_db->setDimstyle(layer), Acad::eInvalidInput);
    EXPECT_EQ(m_db->setTextstyle(layer), Acad::eInvalidInput);
    EXPECT_EQ(m_db->setClayer(m_db->textstyle()), Acad::eInvalidInput);
    EXPECT_EQ(m_db->setClayer(layer), Acad::eOk);
    EXPECT_EQ(m_db->clayer(), layer);
    // A negative scale is refused.
    EXPECT_EQ(m_db->setDimscale(-1), Acad::eInvalidInput);
}

}  // namespace
