// Records of the linetype, layer, text-style, application, UCS, view,
// viewport and block-record tables.
#include <cmath>
#include <cstdlib>

#include "arxinner/drawing.h"
#include "dxfimpl.h"
#include "win/unicode.h"

namespace dxf {

namespace {

// Unchecked downcasts. Each caller is the read, write or flags function of a kind whose
// recordClass names that record type.
template <class Record_>
const Record_& As(const AcDbSymbolTableRecord& r) {
    return static_cast<const Record_&>(r);
}
template <class Record_>
Record_* As(AcDbSymbolTableRecord* r) {
    return static_cast<Record_*>(r);
}

// ---- linetypes ----------------------------------------------------------------------------

// A dash's element groups after its length (49): flags (74), shape number
// (75), style (340), scale (46), rotation (50), offsets (44, 45), text (9).
// The drawing models only the lengths: what else the file gave each dash is
// kept, a "49" group before each dash's groups, and written back while the
// linetype has as many dashes.
void WriteLinetype(const AcDbSymbolTableRecord& record, Writer& w) {
    // The linetype record, read-only. Its comments go out as group 3, or an empty text when the
    // record has none.
    auto& lt = As<AcDbLinetypeTableRecord>(record);
    const ACHAR* comments = nullptr;
    lt.comments(comments);
    w.text(3, comments ? comments : L"");
    w.integer(72, 65);
    w.integer(73, lt.numDashes());
    w.real(40, lt.patternLength());
    const KeptGroups* kept = w.kept(record);
    // Kept groups are used only when they hold one 49 marker per current dash. For example, two
    // markers for a linetype that now has three dashes discards all of them, and every dash is
    // written with a 74 of 0.
    if (kept && std::count_if(kept->begin(), kept->end(), [](const auto& g) { return g.first == 49; }) != lt.numDashes())
        kept = nullptr;
    // `at` points at the current 49 marker. ReadLinetype keeps nothing before the first dash, so
    // the list starts with a marker. Each dash steps past its marker and copies groups up to the
    // next one, so dash i gets the groups that followed the i-th 49 read.
    size_t at = 0;
    for (int i = 0; i < lt.numDashes(); ++i) {
        w.real(49, lt.dashLengthAt(i));
        if (!kept) {
            w.integer(74, 0);
            continue;
        }
        for (++at; at < kept->size() && (*kept)[at].first != 49; ++at) w.verbatim((*kept)[at].first, (*kept)[at].second);
    }
}

void ReadLinetype(AcDbSymbolTableRecord* record, const Record& r, ReadContext& c) {
    auto* lt = As<AcDbLinetypeTableRecord>(record);
    lt->setComments(r.text(3).c_str());
    lt->setPatternLength(r.real(40));
    std::vector<double> dashes;
    ReadContext::Kept elements;
    bool complex = false;
    // Groups before the first 49 (name, flags, 72, 73, 40) are not kept, and subclass markers
    // (100) are skipped wherever they occur.
    for (const Group& g : r.withoutExtendedData()) {
        if (g.code == 49) {
            dashes.push_back(g.real);
            elements.push_back({49, L""});
        } else if (!dashes.empty() && g.code != 100) {
            elements.push_back(Kept(g));
            // A dash whose only extra group is 74 with value 0 is plain; any other group, or
            // another 74 value, makes the linetype complex. Example: 49/74 0 for every dash keeps
            // nothing, while a single 75 anywhere keeps all elements.
            complex = complex || g.code != 74 || g.integer != 0;
        }
    }
    // The dash count comes from the 49 groups actually read, not from group 73.
    lt->setNumDashes(static_cast<int>(dashes.size()));
    for (size_t i = 0; i < dashes.size(); ++i) lt->setDashLengthAt(static_cast<int>(i), dashes[i]);
    // A plain linetype keeps nothing, so writing it falls back to a 74 of 0 per dash.
    if (complex) c.keep(record, std::move(elements));
}

// ---- layers ---------------------------------------------------------------------------------

int LayerFlags(const AcDbSymbolTableRecord& record) {
    auto& layer = As<AcDbLayerTableRecord>(record);
    // Bits of group 70: 1 for frozen, 4 for locked. ReadLayer tests the same bits.
    return (layer.isFrozen() ? 1 : 0) | (layer.isLocked() ? 4 : 0);
}

void WriteLayer(const AcDbSymbolTableRecord& record, Writer& w) {
    auto& layer = As<AcDbLayerTableRecord>(record);
    int color = layer.color().colorIndex();
    // An index outside 1..255 (for example 0 or 256) is written as 7, so the sign below can always
    // carry the off state.
    if (color < 1 || color > 255) color = 7;
    // A layer that is off is written with a negated colour. ReadLayer takes the sign back as off
    // and the absolute value as the index.
    w.integer(62, layer.isOff() ? -color : color);
    // Group 420 is written only when TrueColorGroup gives a value of zero or more.
    if (long long rgb = TrueColorGroup(layer.color()); rgb >= 0) w.integer(420, rgb);
    std::wstring linetype = Writer::NameOf(layer.linetypeObjectId());
    // A layer whose linetype has no name is written with Continuous.
    w.text(6, linetype.empty() ? L"Continuous" : linetype);
    // On reading, an absent 290 means plottable, so only a non-plottable layer writes the group.
    if (!layer.isPlottable()) w.integer(290, 0);
    w.integer(370, layer.lineWeight());
    // Other programs have no hidden layers.
    if (layer.isHidden()) w.standin(L"HIDDEN", [](Writer& x) { x.integer(1070, 1); });
}

void ReadLayer(AcDbSymbolTableRecord* record, const Record& r, ReadContext& c) {
    auto* layer = As<AcDbLayerTableRecord>(record);
    // A missing 62 gives 7. Example: -3 gives index 3 with the layer off; -300 gives index 7,
    // still off; 0 gives index 7, on.
    long long color = r.integer(62, 7);
    AcCmColor cm;
    long long index = std::llabs(color);
    cm.setColorIndex(static_cast<Adesk::UInt16>(index >= 1 && index <= 255 ? index : 7));
    // TrueColor receives the index colour just set as its base, and its result replaces it.
    if (r.has(420)) cm = TrueColor(cm, r.integer(420));
    layer->setColor(cm);
    layer->setIsOff(color < 0);
    long long flags = r.integer(70);
    layer->setIsFrozen((flags & 1) != 0);
    layer->setIsLocked((flags & 4) != 0);
    // The linetype name is resolved through the context. Without a 6 group the layer keeps its
    // current linetype.
    if (r.has(6)) layer->setLinetypeObjectId(c.linetype(r.text(6), r));
    layer->setIsPlottable(r.integer(290, 1) != 0);
    // The file's value is cast to a line weight without any range check.
    if (r.has(370)) layer->setLineWeight(static_cast<AcDb::LineWeight>(r.integer(370)));
    layer->setIsHidden(r.hasStandin(L"HIDDEN"));
}

// ---- text styles ------------------------------------------------------------------------------

void WriteTextStyle(const AcDbSymbolTableRecord& record, Writer& w) {
    auto& style = As<AcDbTextStyleTableRecord>(record);
    w.real(40, style.textSize());
    w.real(41, style.xScale());
    w.angle(50, style.obliquingAngle());
    // Group 71 is always written as 0, whatever the style holds.
    w.integer(71, 0);
    w.real(42, style.priorSize());
    AcString file, bigFont;
    style.fileName(file);
    style.bigFontFileName(bigFont);
    w.text(3, file.GetString());
    w.text(4, bigFont.GetString());
}

void ReadTextStyle(AcDbSymbolTableRecord* record, const Record& r, ReadContext&) {
    auto* style = As<AcDbTextStyleTableRecord>(record);
    style->setTextSize(r.real(40));
    // An absent 41 defaults to 1.0 and is applied. A zero or negative value leaves the style's
    // current scale.
    if (r.real(41, 1.0) > 0) style->setXScale(r.real(41, 1.0));
    style->setObliquingAngle(r.angle(50));
    if (r.has(42)) style->setPriorSize(r.real(42));
    style->setFileName(r.text(3).c_str());
    style->setBigFontFileName(r.text(4).c_str());
    // Bit 1 of group 70 marks a shape file; TextStyleFlags writes the same bit back.
    style->setIsShapeFile((r.integer(70) & 1) != 0);
}

int TextStyleFlags(const AcDbSymbolTableRecord& record) {
    return As<AcDbTextStyleTableRecord>(record).isShapeFile() ? 1 : 0;
}

// ---- UCSs and views --------------------------------------------------------------------------

void WriteUcs(const AcDbSymbolTableRecord& record, Writer& w) {
    auto& ucs = As<AcDbUCSTableRecord>(record);
    w.point(10, ucs.origin());
    // The axes travel as points in groups 11 and 12. Groups 79 and 146 are constants.
    AcGeVector3d x = ucs.xAxis(), y = ucs.yAxis();
    w.point(11, AcGePoint3d(x.x, x.y, x.z));
    w.point(12, AcGePoint3d(y.x, y.y, y.z));
    w.integer(79, 0);
    w.real(146, 0.0);
}

void ReadUcs(AcDbSymbolTableRecord* record, const Record& r, ReadContext&) {
    auto* ucs = As<AcDbUCSTableRecord>(record);
    ucs->setOrigin(r.point(10));
    // Missing axes default to the world X and Y directions.
    ucs->setXAxis(r.point(11, AcGePoint3d(1, 0, 0)).asVector());
    ucs->setYAxis(r.point(12, AcGePoint3d(0, 1, 0)).asVector());
}

void WriteView(const AcDbSymbolTableRecord& record, Writer& w) {
    auto& view = As<AcDbViewTableRecord>(record);
    // Only height, centre and width come from the record; direction, target and the other groups
    // below are constants.
    w.real(40, view.height());
    w.point2d(10, view.centerPoint());
    w.real(41, view.width());
    w.point(11, AcGePoint3d(0, 0, 1));
    w.point(12, AcGePoint3d::kOrigin);
    w.real(42, 50.0);
    w.real(43, 0.0);
    w.real(44, 0.0);
    w.real(50, 0.0);
    w.integer(71, 0);
    w.integer(281, 0);
    w.integer(72, 0);
}

// Only x and y of the centre point are used. A non-positive height or width leaves the record's
// value unchanged.
void ReadAbstractView(AcDbAbstractViewTableRecord* view, const Record& r, int centerCode, double width) {
    AcGePoint3d c = r.point(centerCode);
    view->setCenterPoint(AcGePoint2d(c.x, c.y));
    if (r.real(40) > 0) view->setHeight(r.real(40));
    if (width > 0) view->setWidth(width);
}

void ReadView(AcDbSymbolTableRecord* record, const Record& r, ReadContext&) {
    // A view's width is group 41 itself, while a viewport passes 40 × 41.
    ReadAbstractView(As<AcDbViewTableRecord>(record), r, 10, r.real(41));
}

// The active viewport shows the drawing's view: its centre and height, with
// the stand-in screen's aspect ratio.
void WriteViewport(Writer& w, AcGePoint2d center, double height, double aspect) {
    // Only the centre (12), height (40) and aspect (41) vary between calls; every other group is a
    // constant.
    w.point2d(10, AcGePoint2d(0, 0));
    w.point2d(11, AcGePoint2d(1, 1));
    w.point2d(12, center);
    w.point2d(13, AcGePoint2d(0, 0));
    w.point2d(14, AcGePoint2d(10, 10));
    w.point2d(15, AcGePoint2d(10, 10));
    w.point(16, AcGePoint3d(0, 0, 1));
    w.point(17, AcGePoint3d::kOrigin);
    w.real(40, height);
    w.real(41, aspect);
    w.real(42, 50.0);
    w.real(43, 0.0);
    w.real(44, 0.0);
    w.real(50, 0.0);
    w.real(51, 0.0);
    w.integer(71, 0);
    w.integer(72, 1000);
    w.integer(73, 1);
    w.integer(74, 3);
    w.integer(75, 0);
    w.integer(76, 0);
    w.integer(77, 0);
    w.integer(78, 0);
    w.integer(281, 0);
    w.integer(65, 1);
}

// A viewport record's groups after its name and flags, as read: snap, grid,
// aspect and the rest stay as the file gave them. `withExtended` takes its
// extended data too (a record the drawing does not hold keeps its own).
KeptGroups ViewportGroups(const Record& r, bool withExtended) {
    // These are the groups inside the AcDbViewportTableRecord subclass when the file marks it. A
    // file without markers gives the whole record minus extended data, which still holds 0, 5 and
    // 330; those are skipped below.
    Record own = r.subclass(L"AcDbViewportTableRecord");
    bool marked = own.size() > 0;
    if (!marked) own = r.withoutExtendedData();
    KeptGroups out;
    bool nameSeen = false, flagsSeen = false;
    for (const Group& g : own) {
        if (g.code == 100 || (!marked && (g.code == 0 || g.code == 5 || g.code == 330))) continue;
        // Only the first 2 and the first 70 are the name and flags, which the writer produces
        // itself through head; later ones are kept.
        if (g.code == 2 && !nameSeen) {
            nameSeen = true;
            continue;
        }
        if (g.code == 70 && !flagsSeen) {
            flagsSeen = true;
            continue;
        }
        out.push_back(Kept(g));
    }
    // Extended data is taken from the whole record (codes 1000 and up) and appended after the
    // other kept groups.
    if (withExtended)
        for (const Group& g : r)
            if (g.code >= 1000) out.push_back(Kept(g));
    return out;
}

// Kept viewport groups with the values the drawing models (centre, height,
// aspect) put in their place where they changed since the read.
void WriteKeptViewport(Writer& w, const KeptGroups& groups, AcGePoint2d center, double height, double aspect) {
    for (const auto& [code, value] : groups) {
        // Only codes 12, 22, 40 and 41 are compared. Example: kept 40 "10.0" with height still 10
        // is copied as read; with height now 12 it is written as 12. A value that does not parse
        // as a real is copied unchanged.
        double now = code == 12 ? center.x : code == 22 ? center.y : code == 40 ? height : code == 41 ? aspect : 0;
        double read = 0;
        if ((code == 12 || code == 22 || code == 40 || code == 41) && ParseReal(win::ToUtf8(value), read) &&
            std::fabs(now - read) > 1e-12 * std::max(1.0, std::fabs(read))) {
            w.real(code, now);
            continue;
        }
        w.verbatim(code, value);
    }
}

// The active viewports as the file gave them, each from its 0 group, kept
// with the viewport table; the last shows the drawing's view.
int WriteActiveViewport(AcDbDatabase* db, Writer& w, AcDbHandle table) {
    arxsim::View view = arxsim::GetView(db);
    auto head = [&](const std::wstring& name, AcDbHandle handle = AcDbHandle()) {
        w.text(0, "VPORT");
        w.handle(5, handle.isNull() ? w.newHandle() : handle);
        w.handle(330, table);
        w.subclass("AcDbSymbolTableRecord");
        w.subclass("AcDbViewportTableRecord");
        w.text(2, name);
        w.integer(70, 0);
    };
    const AcDbObject* tableObject = arxsim::PeekObject(db->viewportTableId());
    const KeptGroups* kept = tableObject ? w.kept(*tableObject) : nullptr;
    // With nothing kept, a single *Active record carries the current view and the screen's
    // width-to-height ratio.
    if (!kept || kept->empty()) {
        head(L"*Active");
        WriteViewport(w, view.center, view.height, arxsim::kScreenWidth / arxsim::kScreenHeight);
        return 1;
    }
    int count = 0;
    // The kept list is a run of records, each starting with a 0 group that holds its name
    // (ConsumeActiveViewport builds it so). `k` is a record's 0 group and `end` the next record's
    // 0 group, or the end of the list.
    for (size_t k = 0; k < kept->size();) {
        size_t end = k + 1;
        while (end < kept->size() && (*kept)[end].first != 0) ++end;
        KeptGroups groups(kept->begin() + static_cast<std::ptrdiff_t>(k) + 1, kept->begin() + static_cast<std::ptrdiff_t>(end));
        AcDbHandle handle;
        // A leading 5 is the handle kept for that record. Without one, head asks the writer for a
        // new handle.
        if (!groups.empty() && groups.front().first == 5) {
            handle = AcDbHandle(groups.front().second.c_str());
            groups.erase(groups.begin());
        }
        head((*kept)[k].second, handle);
        // Only the last record takes the current view. Its aspect is its own kept 41, or 1 when it
        // has no 41 group.
        if (end == kept->size()) {
            double aspect = 1;
            for (const auto& [code, value] : groups)
                if (code == 41) ParseReal(win::ToUtf8(value), aspect);
            WriteKeptViewport(w, groups, view.center, view.height, aspect);
        } else {
            // Records before the last are copied exactly as read.
            for (const auto& [code, value] : groups) w.verbatim(code, value);
        }
        ++count;
        k = end;
    }
    return count;
}

bool ConsumeActiveViewport(const Record& r, ReadContext& c) {
    // Only records named *Active (compared with NamesEqual) are taken here. Any other returns
    // false and is read as an ordinary record.
    if (!arxsim::NamesEqual(r.text(2), L"*Active")) return false;
    const AcDbObject* table = arxsim::PeekObject(c.database()->viewportTableId());
    // Extended data is included, because this record is not held by the drawing and keeps its own.
    KeptGroups groups = ViewportGroups(r, true);
    // Each record starts with its name in a 0 group (as read, case kept),
    // then its handle when the file gave one nothing else has.
    if (std::wstring handle = r.text(5); c.takeHandle(handle)) groups.insert(groups.begin(), {5, handle});
    // Inserted after the handle, so the name ends up first: 0 name, then 5 handle when kept, then
    // the rest.
    groups.insert(groups.begin(), {0, r.text(2)});
    // Without a viewport table in the database the groups are dropped, but the view is still set
    // below.
    if (table) c.keep(table, std::move(groups));
    // The last one read shows the drawing's view; one no screen can show
    // (past the largest number) leaves the view as it was.
    arxsim::View view;
    // Each call overwrites the view, so with several *Active records the last one read wins.
    AcGePoint3d center = r.point(12);
    view.center = AcGePoint2d(center.x, center.y);
    if (r.real(40) > 0) view.height = r.real(40);
    arxsim::SetView(c.database(), view);
    return true;
}

// ---- applications and block records -----------------------------------------------------------

int WriteStandinApp(AcDbDatabase* db, Writer& w, AcDbHandle table) {
    // Writes the kStandinApp APPID record only when the application table lacks it. It returns the
    // number of records written, 0 or 1. A database without that table still gets the record.
    auto* apps = arxsim::Peek<AcDbRegAppTable>(db->regAppTableId());
    if (apps) {
        arxsim::InternalAccess internal;
        if (apps->has(kStandinApp)) return 0;
    }
    w.text(0, "APPID");
    w.handle(5, w.newHandle());
    w.handle(330, table);
    w.subclass("AcDbSymbolTableRecord");
    w.subclass("AcDbRegAppTableRecord");
    w.text(2, kStandinApp);
    w.integer(70, 0);
    return 1;
}

void WriteBlockRecord(const AcDbSymbolTableRecord& record, Writer& w) {
    AcDbDatabase* db = w.database();
    // Group 340 names the layout: the writer's model and paper layouts for the two spaces, and a
    // kept layout for any other block. With none of these it is the text 0.
    if (record.objectId() == db->modelSpaceId()) w.handle(340, w.modelLayout);
    else if (record.objectId() == db->paperSpaceId()) w.handle(340, w.paperLayout);
    else if (AcDbHandle layout = KeptLayoutOf(db, record.objectId()); !layout.isNull()) w.handle(340, layout);
    else w.text(340, "0");
    w.integer(280, 1);
    w.integer(281, 0);
}

}  // namespace

}  // namespace dxf

// Start-up: what this file adds to the stand-in (called from the module's StartModule).
namespace dxf {
void StartTableRecords() {
    // VPORT is listed first (order 10). `extra` writes the active viewports after the table's
    // records, and `consume` takes *Active records away from the ordinary read.
    RegisterTableKind({.dxfName = L"VPORT",
                       .order = 10,
                       .recordClass = AcDbViewportTableRecord::desc(),
                       .subclass = "AcDbViewportTableRecord",
                       .table = [](AcDbDatabase* db) { return db->viewportTableId(); },
                       .make = [] { return new AcDbViewportTableRecord(); },
                       .read =
                           [](AcDbSymbolTableRecord* rec, const Record& r, ReadContext& c) {
                               // Width is height times aspect (40 × 41): for example 40 = 10 and
                               // 41 = 1.5 give width 15.
                               ReadAbstractView(As<AcDbViewportTableRecord>(rec), r, 12, r.real(40) * r.real(41));
                               // Kept without extended data, so the drawing's own extended data
                               // handling is not duplicated here.
                               c.keep(rec, ViewportGroups(r, false));
                           },
                       .write =
                           [](const AcDbSymbolTableRecord& rec, Writer& w) {
                               auto& vp = As<AcDbViewportTableRecord>(rec);
                               double h = vp.height();
                               // Aspect is width divided by height, undoing the read: width 15 and
                               // height 10 give 1.5. A non-positive height gives 1.
                               double aspect = h > 0 ? vp.width() / h : 1.0;
                               if (const KeptGroups* kept = w.kept(rec))
                                   WriteKeptViewport(w, *kept, vp.centerPoint(), h, aspect);
                               else
                                   WriteViewport(w, vp.centerPoint(), h, aspect);
                           },
                       .extra = WriteActiveViewport,
                       .consume = ConsumeActiveViewport});
    RegisterTableKind({.dxfName = L"LTYPE",
                       .order = 20,
                       .recordClass = AcDbLinetypeTableRecord::desc(),
                       .subclass = "AcDbLinetypeTableRecord",
                       .table = [](AcDbDatabase* db) { return db->linetypeTableId(); },
                       .make = [] { return new AcDbLinetypeTableRecord(); },
                       .read = ReadLinetype,
                       .write = WriteLinetype});
    // LayerFlags supplies group 70 for layers, holding the frozen and locked bits.
    RegisterTableKind({.dxfName = L"LAYER",
                       .order = 30,
                       .recordClass = AcDbLayerTableRecord::desc(),
                       .subclass = "AcDbLayerTableRecord",
                       .table = [](AcDbDatabase* db) { return db->layerTableId(); },
                       .make = [] { return new AcDbLayerTableRecord(); },
                       .read = ReadLayer,
                       .write = WriteLayer,
                       .flags = LayerFlags});
    // TextStyleFlags supplies group 70 for text styles, holding only the shape-file bit.
    RegisterTableKind({.dxfName = L"STYLE",
                       .order = 40,
                       .recordClass = AcDbTextStyleTableRecord::desc(),
                       .subclass = "AcDbTextStyleTableRecord",
                       .table = [](AcDbDatabase* db) { return db->textStyleTableId(); },
                       .make = [] { return new AcDbTextStyleTableRecord(); },
                       .read = ReadTextStyle,
                       .write = WriteTextStyle,
                       .flags = TextStyleFlags});
    RegisterTableKind({.dxfName = L"VIEW",
                       .order = 50,
                       .recordClass = AcDbViewTableRecord::desc(),
                       .subclass = "AcDbViewTableRecord",
                       .table = [](AcDbDatabase* db) { return db->viewTableId(); },
                       .make = [] { return new AcDbViewTableRecord(); },
                       .read = ReadView,
                       .write = WriteView});
    RegisterTableKind({.dxfName = L"UCS",
                       .order = 60,
                       .recordClass = AcDbUCSTableRecord::desc(),
                       .subclass = "AcDbUCSTableRecord",
                       .table = [](AcDbDatabase* db) { return db->UCSTableId(); },
                       .make = [] { return new AcDbUCSTableRecord(); },
                       .read = ReadUcs,
                       .write = WriteUcs});
    // APPID has no read or write function of its own. `consume` keeps the kStandinApp record out
    // of the drawing on reading, and `extra` adds it again on writing.
    RegisterTableKind({.dxfName = L"APPID",
                       .order = 70,
                       .recordClass = AcDbRegAppTableRecord::desc(),
                       .subclass = "AcDbRegAppTableRecord",
                       .table = [](AcDbDatabase* db) { return db->regAppTableId(); },
                       .make = [] { return new AcDbRegAppTableRecord(); },
                       .extra = WriteStandinApp,
                       // Ours is written anew at its place each time, like the active viewport.
                       .consume = [](const Record& r, ReadContext&) { return arxsim::NamesEqual(r.text(2), kStandinApp); }});
    // Block records carry only their names here; the BLOCKS section gives
    // the definitions, which the core reads.
    RegisterTableKind({.dxfName = L"BLOCK_RECORD",
                       .order = 90,
                       .recordClass = AcDbBlockTableRecord::desc(),
                       .subclass = "AcDbBlockTableRecord",
                       .table = [](AcDbDatabase* db) { return db->blockTableId(); },
                       .make = [] { return new AcDbBlockTableRecord(); },
                       .write = WriteBlockRecord});
}
}  // namespace dxf
