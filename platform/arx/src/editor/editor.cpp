// The editor: picks, points and corners, selection sets, filters and the
// interactive selection, all answered from the input script.
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "arx/aced.h"
#include "arxinner/kept.h"
#include "arx/editorsim.h"
#include "arxinner/outline.h"
#include "arx/session.h"
#include "dbimpl.h"
#include "sim/diag.h"
#include "sim/run.h"
#include "sim/script.h"
#include "win/unicode.h"
#include "arxinner/symtab.h"
#include "arxinner/entity.h"

namespace arxsim {

// The type name of the nearest class that has one: the dimension classes
// leave theirs empty and so all answer DIMENSION, while a lightweight
// polyline (LWPOLYLINE) or an attribute definition (ATTDEF) keeps its own.
std::wstring TypeNameOf(const AcDbEntity* entity) {
    // The kept entity's own type name is used first, before any class lookup.
    if (auto* kept = KeptEntity::cast(entity)) return kept->typeName();
    // Walks up the class chain to the first class with a non-empty DXF name. A null entity, or a
    // chain where every name is empty, gives the empty string.
    for (const AcRxClass* c = entity ? entity->isA() : nullptr; c; c = c->myParent())
        if (*c->dxfName()) return c->dxfName();
    return L"";
}

namespace {

// FindSet and acedSSFree reject any name whose second slot does not hold this value, so an entity
// name is never taken for a set.
constexpr Adesk::IntPtr kSetTag = 0x5353;  // tells selection-set names from entity names
// At most this many sets can be live at once; NewSet refuses the next one.
constexpr size_t kMaxLiveSets = 128;
// An absolute slack used both in window containment and in the view rule.
constexpr double kWindowTolerance = 1e-6;

// sets maps each live serial to its ids; freed remembers serials already released so that a second
// free can be reported; viewRule makes windows skip entities outside the view; setsAtStart is the
// count the dispatch check compares against.
struct EditorState {
    std::map<unsigned long long, std::vector<AcDbObjectId>> sets;
    std::set<unsigned long long> freed;
    bool viewRule = true;
    std::vector<std::wstring> hostLog;
    size_t setsAtStart = 0;
};

// Allocated once and never deleted, so it stays usable even from code that runs during static
// destruction.
EditorState& Ed() {
    static auto* state = new EditorState();
    return *state;
}

AcDbDatabase* CurrentDb() { return DatabaseOf(acDocManager->curDocument()); }

// Returns null for a null name, a wrong tag, or a serial that is not live, which includes freed
// ones. The pointer stays valid until that set is erased.
std::vector<AcDbObjectId>* FindSet(const ads_name set) {
    if (!set || set[1] != kSetTag) return nullptr;
    auto it = Ed().sets.find(static_cast<unsigned long long>(set[0]));
    return it == Ed().sets.end() ? nullptr : &it->second;
}

// A new set, or false (and a Misuse) at the limit.
bool NewSet(ads_name name, std::vector<AcDbObjectId> ids) {
    // The limit is checked before a serial is taken, so a refused request uses up no handle value.
    if (Ed().sets.size() >= kMaxLiveSets) {
        sim::Misuse("arx", "selection-set-limit", "a 129th selection set was asked for");
        return false;
    }
    // The serial goes in name[0] and the tag in name[1]; FindSet reads them back the same way.
    unsigned long long serial = sim::NewHandleValue();
    Ed().sets[serial] = std::move(ids);
    name[0] = static_cast<Adesk::IntPtr>(serial);
    name[1] = kSetTag;
    return true;
}

// Only an advisory; the prompt still goes ahead.
void NoteApplicationPrompt(const char* what) {
    if (CurrentContext() == Context::Application)
        sim::Advisory("arx", "prompt-from-application",
                      std::string(what) + " asked from a modeless dialog, outside a command");
}

void ToUcsPoint(const AcGePoint3d& world, ads_point out) {
    ads_point w = {world.x, world.y, world.z};
    acdbWcs2Ucs(w, out, 0);
}

// The model-space entities of the current drawing that can be selected, in append order.
std::vector<AcDbEntity*> SelectableEntities(AcDbObjectId space) {
    // A missing record gives an empty list, and erased entities are left out.
    std::vector<AcDbEntity*> out;
    auto* record = Peek<AcDbBlockTableRecord>(space);
    if (!record) return out;
    for (AcDbObjectId id : arxsim::SymbolTableAccess::EntityIds(record)) {
        auto* e = Peek<AcDbEntity>(id);
        if (e && !e->isErased()) out.push_back(e);
    }
    return out;
}

// ---- filters ------------------------------------------------------------------------

struct FilterError {
    std::string text;
};

// Evaluates a resbuf chain of tests with -4 operator groups against one entity. It keeps only a
// pointer to the chain, so the list must outlive the filter.
class Filter {
public:
    explicit Filter(const resbuf* rb) : m_rb(rb) {}
    // Each call starts a fresh cursor, so one filter can be matched against many entities.
    bool matches(const AcDbEntity* e) const {
        const resbuf* p = m_rb;
        return allUntil(p, e, nullptr);
    }
    // Throws FilterError on a malformed list; called once before any match.
    void check() const {
        const resbuf* p = m_rb;
        AcDbLine probe;
        allUntil(p, &probe, nullptr);
    }

private:
    // Gives the case-folded operator text for a -4 group with a string, and an empty string
    // otherwise; empty means a plain test.
    static std::wstring Op(const resbuf* rb) {
        return rb && rb->restype == -4 && rb->resval.rstring ? FoldCase(rb->resval.rstring) : L"";
    }
    // Evaluates items until the closing operator `end` (null: the list's end).
    bool allUntil(const resbuf*& p, const AcDbEntity* e, const wchar_t* end) const {
        std::vector<bool> results = items(p, e, end);
        return std::all_of(results.begin(), results.end(), [](bool b) { return b; });
    }
    std::vector<bool> items(const resbuf*& p, const AcDbEntity* e, const wchar_t* end) const {
        std::vector<bool> out;
        while (p) {
            std::wstring op = Op(p);
            // An operator that does not start with '<' closes a group. It must equal the expected
            // closer; at the top level, where end is null, any closer is unbalanced.
            if (!op.empty() && op[0] != L'<') {
                if (!end || op != end) throw FilterError{"unbalanced operator " + win::ToUtf8(op)};
                p = p->rbnext;
                return out;
            }
            out.push_back(item(p, e));
        }
        // The chain ran out inside a group, for example "<or" with no "or>" after it.
        if (end) throw FilterError{"operator " + win::ToUtf8(end) + " missing"};
        return out;
    }
    bool item(const resbuf*& p, const AcDbEntity* e) const {
        std::wstring op = Op(p);
        if (!op.empty()) {
            p = p->rbnext;
            // A nested AND runs until its own "and>" and is true only when every item inside is
            // true, which includes the case of no items.
            if (op == L"<and") return allUntil(p, e, L"and>");
            if (op == L"<or") {
                std::vector<bool> r = items(p, e, L"or>");
                return std::any_of(r.begin(), r.end(), [](bool b) { return b; });
            }
            if (op == L"<not") {
                std::vector<bool> r = items(p, e, L"not>");
                // Exactly one operand is required, so "<not" 0 "LINE" 8 "0" "not>" throws.
                if (r.size() != 1) throw FilterError{"<NOT needs exactly one operand"};
                return !r[0];
            }
            if (op == L"<xor") {
                std::vector<bool> r = items(p, e, L"xor>");
                // True when exactly one of the two operands holds.
                if (r.size() != 2) throw FilterError{"<XOR needs exactly two operands"};
                return r[0] != r[1];
            }
            throw FilterError{"unknown operator " + win::ToUtf8(op)};
        }
        const resbuf* rb = p;
        p = p->rbnext;
        return test(rb, e);
    }
    static std::wstring Text(const resbuf* rb) {
        // A name test must carry text; any restype that does not hold a string throws.
        if (!acutRbHoldsString(rb->restype) || !rb->resval.rstring) throw FilterError{"a name group without text"};
        return rb->resval.rstring;
    }
    bool test(const resbuf* rb, const AcDbEntity* e) const {
        InternalAccess internal;
        switch (rb->restype) {
        case RTDXF0:
        // Group 0 and RTDXF0 both match the type name from TypeNameOf against a wildcard.
        case 0: return WildcardMatch(TypeNameOf(e), Text(rb));
        case 2: {
            std::wstring pattern = Text(rb);
            auto* ref = AcDbBlockReference::cast(e);
            // Only block references can match a block name; every other entity fails this test.
            return ref && WildcardMatch(RecordName(ref->blockTableRecord()), pattern);
        }
        case 8: return WildcardMatch(RecordName(e->layerId()), Text(rb));
        case 6: return WildcardMatch(RecordName(e->linetypeId()), Text(rb));
        case 7: {
            std::wstring pattern = Text(rb);
            auto* text = AcDbText::cast(e);
            return text && WildcardMatch(RecordName(text->textStyle()), pattern);
        }
        // A plain comparison of the colour index, with no wildcard or ByLayer handling.
        case 62: return e->colorIndex() == static_cast<Adesk::UInt16>(rb->resval.rint);
        // Any other group code throws, which check() turns into a bad-filter Misuse.
        default: throw FilterError{"group code " + std::to_string(rb->restype) + " is not supported"};
        }
    }
    const resbuf* m_rb;
};

// ---- windows --------------------------------------------------------------------------

struct Rect {
    double x0, y0, x1, y1;
    // An empty extent is never contained, and the tolerance enlarges the rectangle on every side.
    bool contains(const AcDbExtents& e, double tol) const {
        return !e.isEmpty() && e.minPoint().x >= x0 - tol && e.minPoint().y >= y0 - tol && e.maxPoint().x <= x1 + tol &&
               e.maxPoint().y <= y1 + tol;
    }
    // Whether a box comes within a small margin of the rectangle.
    bool nearBox(const AcDbExtents& e) const {
        const AcGePoint3d &lo = e.minPoint(), &hi = e.maxPoint();
        // The margin grows with the size of the coordinates. For a box whose four absolute
        // coordinates add up to 4e6, it is 1e-6 + 4e-3, about 0.004.
        double margin = 1e-6 + 1e-9 * (std::fabs(lo.x) + std::fabs(lo.y) + std::fabs(hi.x) + std::fabs(hi.y));
        return !e.isEmpty() && lo.x <= x1 + margin && hi.x >= x0 - margin && lo.y <= y1 + margin && hi.y >= y0 - margin;
    }
    // Points on the border count as inside.
    bool containsPoint(const AcGePoint3d& p) const { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; }
    // Does the segment touch the rectangle?
    bool touches(const AcGePoint3d& a, const AcGePoint3d& b) const {
        const double box[4] = {x0, y0, x1, y1};
        double t0 = 0, t1 = 0;
        // Only the clip's yes or no is used; the segment parameters are thrown away.
        return ClipSegment(a.x, a.y, b.x, b.y, box, t0, t1);
    }
};

// The corners may come in any order: (5,1) and (2,4) give x0=2, y0=1, x1=5, y1=4.
Rect Normalized(double ax, double ay, double bx, double by) {
    return {std::min(ax, bx), std::min(ay, by), std::max(ax, bx), std::max(ay, by)};
}

Rect ViewRect(const AcDbDatabase* db) {
    View v = GetView(db);
    // The width comes from the height through the screen's aspect ratio, so the rectangle matches
    // what ZoomToWindow set up.
    double w = v.height * kScreenWidth / kScreenHeight;
    return {v.center.x - w / 2, v.center.y - v.height / 2, v.center.x + w / 2, v.center.y + v.height / 2};
}

// The entity's extents in UCS coordinates (exact when the UCS is only moved).
AcDbExtents UcsExtents(const AcDbEntity* e, const Ucs& ucs) {
    AcDbExtents ext;
    // When the axes are the world's, only the origin differs, and shifting the world extents by
    // minus the origin is exact.
    if (ucs.xAxis.isEqualTo(AcGeVector3d::kXAxis) && ucs.yAxis.isEqualTo(AcGeVector3d::kYAxis)) {
        if (e->getGeomExtents(ext) != Acad::eOk) return AcDbExtents();
        ext.transformBy(AcGeMatrix3d::translation(-ucs.origin.asVector()));
        return ext;
    }
    AcGeMatrix3d fromUcs;
    fromUcs.setCoordSystem(ucs.origin, ucs.xAxis, ucs.yAxis, ucs.xAxis.crossProduct(ucs.yAxis));
    // A rotated UCS: the box is that of the outline once transformed into the UCS, which is
    // tighter than transforming the world box.
    if (auto* ref = AcDbBlockReference::cast(e)) return ReferenceExtentsIn(*ref, fromUcs.inverse());
    Outline o;
    arxsim::EntityAccess::GetOutline(e, o);
    o.transformBy(fromUcs.inverse());
    return o.extents();
}

// An entity a selection chose, with its id kept beside it: a warm selection
// of a large drawing then never reaches into the entities themselves.
struct Chosen {
    AcDbEntity* entity;
    AcDbObjectId id;
};
// The id is read once, here, so building the result later needs no second look at the entity.
Chosen ChosenOf(AcDbEntity* e) { return {e, e->objectId()}; }

// The selectable entities of a space, and beside them (apart, so a window
// scans only boxes) their world extents once a window needs them (ok false:
// none); kept while nothing in the drawing changes, for the spaces of the
// drawing last selected from.
struct Measured {
    AcDbExtents extents;
    bool ok;
};
struct SpaceKept {
    unsigned long long generation = 0;
    bool measured = false;
    std::vector<Chosen> entities;
    std::vector<Measured> extents;
    // Outlines of the entities a crossing window had to test exactly, by
    // index: a circle's is hundreds of points, each a sine and a cosine.
    mutable std::unordered_map<size_t, Outline> outlines;
    // An outline is built the first time an index asks for it and then reused for as long as this
    // entry lives; mutable lets a const entry fill it.
    const Outline& outlineOf(size_t i) const {
        auto [it, made] = outlines.try_emplace(i);
        if (made) arxsim::EntityAccess::GetOutline(entities[i].entity, it->second);
        return it->second;
    }
};
// The returned reference is good only until the next call, which may rebuild the entry or clear
// the whole cache.
const SpaceKept& SpaceEntities(AcDbDatabase* db, AcDbObjectId space, bool measure) {
    static auto* kept = new std::map<AcDbObjectId, SpaceKept>();
    unsigned long long generation = DrawingGeneration(db);
    auto it = kept->find(space);
    if (it == kept->end() || it->second.generation != generation) {
        // When a space not yet held arrives while two are already held, every entry is dropped.
        if (it == kept->end() && kept->size() >= 2) kept->clear();
        SpaceKept& k = (*kept)[space];
        // A fresh entry drops the old extents, outlines and measured flag together with the entity
        // list.
        k = SpaceKept{generation, false, {}, {}, {}};
        for (AcDbEntity* e : SelectableEntities(space)) k.entities.push_back(ChosenOf(e));
        // Looked up again because the clear above may have made the old iterator invalid.
        it = kept->find(space);
    }
    SpaceKept& k = it->second;
    // Extents are measured only when a caller asks; the "x" mode never asks, so it never measures.
    if (measure && !k.measured) {
        k.extents.resize(k.entities.size());
        for (size_t i = 0; i < k.entities.size(); ++i)
            k.extents[i].ok = k.entities[i].entity->getGeomExtents(k.extents[i].extents) == Acad::eOk;
        k.measured = true;
    }
    return k;
}

// The world box of a rectangle of UCS coordinates, of any height.
AcDbExtents WorldBox(const Rect& r, const Ucs& ucs) {
    AcGeMatrix3d fromUcs;
    fromUcs.setCoordSystem(ucs.origin, ucs.xAxis, ucs.yAxis, ucs.xAxis.crossProduct(ucs.yAxis));
    AcDbExtents box;
    // Bit 0 picks x and bit 1 picks y: i = 0, 1, 2 and 3 give (x0,y0), (x1,y0), (x0,y1) and
    // (x1,y1).
    for (int i = 0; i < 4; ++i) box.addPoint(fromUcs * AcGePoint3d(i & 1 ? r.x1 : r.x0, i & 2 ? r.y1 : r.y0, 0));
    const double far = std::numeric_limits<double>::max();
    return AcDbExtents(AcGePoint3d(box.minPoint().x, box.minPoint().y, -far), AcGePoint3d(box.maxPoint().x, box.maxPoint().y, far));
}

// Entities inside (window) or touching (crossing) a rectangle of UCS coordinates.
std::vector<Chosen> InWindow(AcDbDatabase* db, const Rect& r, bool crossing) {
    std::vector<Chosen> out;
    Ucs ucs = GetUcs(db);
    Rect view = ViewRect(db);
    // True whenever the axes are the world's, whatever the origin.
    bool moved = ucs.xAxis.isEqualTo(AcGeVector3d::kXAxis) && ucs.yAxis.isEqualTo(AcGeVector3d::kYAxis);
    bool viewRule = Ed().viewRule;
    std::optional<AcGeMatrix3d> toUcs;  // made when an outline needs it
    // The usual UCS, the world's: outlines are tested as they are.
    bool ucsIsWorld = moved && ucs.origin.x == 0 && ucs.origin.y == 0 && ucs.origin.z == 0;
    // Extents are needed for every entity here, so measuring is requested.
    const SpaceKept& space = SpaceEntities(db, db->modelSpaceId(), true);
    for (size_t i = 0; i < space.extents.size(); ++i) {
        const Measured& m = space.extents[i];
        if (!m.ok) continue;
        AcDbEntity* e = space.entities[i].entity;
        const AcDbExtents& worldExt = m.extents;
        // With the view rule on, an entity is skipped unless its whole world box lies in the view,
        // and this holds for crossing windows too.
        if (viewRule && !view.contains(worldExt, kWindowTolerance)) continue;
        AcDbExtents ucsExt;
        if (moved) {
            // A UCS that is only moved: the world extents, shifted (empty if
            // the shifted corners are out of order, as AcDbExtents::set has it).
            const AcGePoint3d &lo = worldExt.minPoint(), &hi = worldExt.maxPoint(), &o = ucs.origin;
            AcDbExtents shifted(AcGePoint3d(lo.x - o.x, lo.y - o.y, lo.z - o.z),
                                AcGePoint3d(hi.x - o.x, hi.y - o.y, hi.z - o.z));
            if (!shifted.isEmpty()) ucsExt = shifted;
        } else {
            ucsExt = UcsExtents(e, ucs);
        }
        // Being fully inside counts as a hit for both window and crossing selections.
        bool hit = r.contains(ucsExt, kWindowTolerance);
        // Geometry whose extents stay clear of the rectangle cannot touch it
        // (a margin covers the rounding of outline points).
        if (!hit && crossing && !r.nearBox(ucsExt)) continue;
        if (!hit && crossing) {
            // A block reference outlines only what comes near the window (a
            // nested one may show millions of lines).
            Outline nearWindow;
            auto* ref = AcDbBlockReference::cast(e);
            if (ref) arxsim::EntityAccess::OutlineNear(ref, nearWindow, WorldBox(r, ucs));
            // Outlines of non-reference entities come from the cache; a reference's partial
            // outline is rebuilt for each window.
            const Outline& world = ref ? nearWindow : space.outlineOf(i);
            Outline inUcs;
            // The inverse matrix is built at most once per call, and only when some outline has to
            // be moved into the UCS.
            if (!ucsIsWorld) {
                if (!toUcs) {
                    AcGeMatrix3d fromUcs;
                    fromUcs.setCoordSystem(ucs.origin, ucs.xAxis, ucs.yAxis, ucs.xAxis.crossProduct(ucs.yAxis));
                    toUcs = fromUcs.inverse();
                }
                inUcs = world;
                inUcs.transformBy(*toUcs);
            }
            const Outline& o = ucsIsWorld ? world : inUcs;
            // A one-point path is tested as a point, and longer paths segment by segment; the
            // loops stop at the first hit.
            for (const auto& path : o.paths)
                for (size_t i = 0; i < path.size() && !hit; ++i)
                    hit = path.size() == 1 ? r.containsPoint(path[0]) : i > 0 && r.touches(path[i - 1], path[i]);
            // Faces are closed: the modulo joins the last vertex back to the first.
            for (const auto& face : o.faces)
                for (size_t i = 0; i < face.size() && !hit; ++i) hit = r.touches(face[i], face[(i + 1) % face.size()]);
        }
        if (hit) out.push_back(space.entities[i]);
    }
    return out;
}

void NoteWindowBeyondView(AcDbDatabase* db, const Rect& r) {
    AcDbExtents corners;
    for (int i = 0; i < 4; ++i) {
        double p[3] = {i & 1 ? r.x1 : r.x0, i & 2 ? r.y1 : r.y0, 0};
        ads_point w;
        acdbUcs2Wcs(p, w, 0);
        corners.addPoint(AcGePoint3d(w[0], w[1], w[2]));
    }
    // Only an advisory; the selection still runs over the whole window.
    if (!ViewRect(db).contains(corners, kWindowTolerance))
        sim::Advisory("arx", "window-beyond-view", "a window selection reaches beyond the current view");
}

}  // namespace

// ---- the stand-in's interface --------------------------------------------------------------

size_t LiveSelectionSetCount() { return Ed().sets.size(); }

// Returns a copy. An unknown name gives an empty list, which looks the same as an empty set.
std::vector<AcDbObjectId> SelectionSetIds(const ads_name set) {
    std::vector<AcDbObjectId>* ids = FindSet(set);
    return ids ? *ids : std::vector<AcDbObjectId>();
}

void SetWindowViewRule(bool on) { Ed().viewRule = on; }

// Three screen units in drawing units: with a view height equal to kScreenHeight, the aperture is
// 3.
double PickAperture() { return 3 * GetView(CurrentDb()).height / kScreenHeight; }

namespace {
// Kinds whose outline is known to lie inside their extents; the others are
// always measured.
bool OutlineWithinExtents(const AcDbEntity* e) {
    return AcDbCircle::cast(e) || AcDbArc::cast(e) || AcDbLine::cast(e);
}
// How far a point lies from a box, in the plan.
double BoxDistance2d(const AcGePoint3d& p, const AcDbExtents& e) {
    const AcGePoint3d &lo = e.minPoint(), &hi = e.maxPoint();
    return std::hypot(std::max({lo.x - p.x, 0.0, p.x - hi.x}), std::max({lo.y - p.y, 0.0, p.y - hi.y}));
}
}  // namespace

AcDbObjectId EntityAt(const AcGePoint3d& world) {
    AcDbDatabase* db = CurrentDb();
    if (!db) return AcDbObjectId::kNull;
    InternalAccess internal;
    // best starts at the aperture, so nothing farther away than the aperture can be picked.
    double aperture = PickAperture(), best = aperture;
    AcDbObjectId hit;
    // A circle's outline is hundreds of points, each a sine and a cosine: an
    // entity whose box lies farther than the nearest so far is passed over
    // (a margin covers the rounding of outline points), so a pick in a large
    // drawing outlines only what is near it.
    const SpaceKept& space = SpaceEntities(db, db->modelSpaceId(), true);
    for (size_t i = 0; i < space.entities.size(); ++i) {
        const Measured& m = space.extents[i];
        // The box test is trusted only for circles, arcs and lines; every other kind is outlined
        // whatever its box.
        if (m.ok && !m.extents.isEmpty() && OutlineWithinExtents(space.entities[i].entity)) {
            const AcGePoint3d &lo = m.extents.minPoint(), &hi = m.extents.maxPoint();
            double margin = 1e-6 + 1e-9 * (std::fabs(lo.x) + std::fabs(lo.y) + std::fabs(hi.x) + std::fabs(hi.y));
            // Skipped only when the box is farther from the pick than the nearest distance so far
            // by more than the margin.
            if (BoxDistance2d(world, m.extents) - margin > best) continue;
        }
        double d = 0;
        if (auto* ref = AcDbBlockReference::cast(space.entities[i].entity)) {
            // Only what comes within reach is outlined (a nested reference may show millions of lines).
            Outline nearPick;
            // The reach is the current best plus a margin, and the box around the pick spans every
            // height.
            double reach = best + 1e-6 + 1e-9 * (std::fabs(world.x) + std::fabs(world.y) + best);
            const double far = std::numeric_limits<double>::max();
            arxsim::EntityAccess::OutlineNear(ref, nearPick,
                                              AcDbExtents(AcGePoint3d(world.x - reach, world.y - reach, -far),
                                                          AcGePoint3d(world.x + reach, world.y + reach, far)));
            // An empty partial outline scores the largest double, which never beats best.
            d = nearPick.isEmpty() ? far : nearPick.distanceTo(world);
        } else {
            d = space.outlineOf(i).distanceTo(world);
        }
        // The test uses <=, so of two entities at the same distance the later one in append order
        // wins.
        if (d <= best) {
            best = d;
            hit = space.entities[i].id;
        }
    }
    return hit;
}

void HostLogWrite(const std::wstring& text) { Ed().hostLog.push_back(text); }
const std::vector<std::wstring>& HostLog() { return Ed().hostLog; }

}  // namespace arxsim

using namespace arxsim;

// ---- input -----------------------------------------------------------------------------------

int acedEntSel(const ACHAR* prompt, ads_name entity, ads_point point) {
    if (prompt) arx::PrintToCommandLine(prompt);
    NoteApplicationPrompt("an entity pick");
    std::optional<sim::Step> step = sim::Script::Get().TakeAnswer({"pick"}, "acedEntSel");
    // A missing step and a cancel both give RTCAN.
    if (!step || step->verb == "cancel") return RTCAN;
    AcGePoint3d world(step->nums[0], step->nums[1], 0);
    AcDbObjectId id = EntityAt(world);
    // A pick that hits nothing gives RTERROR and leaves entity and point unwritten.
    if (id.isNull()) return RTERROR;
    acdbGetAdsName(entity, id);
    // The pick is a world point at height 0; it is returned in UCS coordinates.
    ToUcsPoint(world, point);
    return RTNORM;
}

namespace {
int TakePoint(const ACHAR* prompt, ads_point result, const char* asker) {
    if (prompt) arx::PrintToCommandLine(prompt);
    NoteApplicationPrompt("a point");
    std::optional<sim::Step> step = sim::Script::Get().TakeAnswer({"point", "enter"}, asker);
    if (!step || step->verb == "cancel") return RTCAN;
    // Enter gives RTNONE and leaves result unwritten.
    if (step->verb == "enter") return RTNONE;
    ToUcsPoint(AcGePoint3d(step->nums[0], step->nums[1], step->nums[2]), result);
    return RTNORM;
}
}  // namespace

// The base point is not used.
int acedGetPoint(const ads_point, const ACHAR* prompt, ads_point result) {
    return TakePoint(prompt, result, "acedGetPoint");
}

int acedGetCorner(const ads_point, const ACHAR* prompt, ads_point result) {
    return TakePoint(prompt, result, "acedGetCorner");
}

// ---- selection sets -------------------------------------------------------------------------

int acedSSAdd(const ads_name entity, const ads_name set, ads_name result) {
    // With no set, a new one is made holding the entity, or nothing when the entity is null. With
    // a set, an entity already in it is not added again.
    if (!result) return RTERROR;
    AcDbObjectId id;
    if (entity && acdbGetObjectId(id, entity) != Acad::eOk) return RTERROR;
    if (!set) {
        std::vector<AcDbObjectId> ids;
        if (entity) ids.push_back(id);
        return NewSet(result, std::move(ids)) ? RTNORM : RTERROR;
    }
    std::vector<AcDbObjectId>* ids = FindSet(set);
    if (!ids) return RTERROR;
    if (entity && std::find(ids->begin(), ids->end(), id) == ids->end()) ids->push_back(id);
    // The result name is copied from the set only when the two are different buffers.
    if (result != set) ads_name_set(set, result);
    return RTNORM;
}

int acedSSDel(const ads_name entity, const ads_name set) {
    std::vector<AcDbObjectId>* ids = FindSet(set);
    AcDbObjectId id;
    // Removing an entity that is not in the set gives RTERROR.
    if (!ids || acdbGetObjectId(id, entity) != Acad::eOk) return RTERROR;
    auto it = std::find(ids->begin(), ids->end(), id);
    if (it == ids->end()) return RTERROR;
    ids->erase(it);
    return RTNORM;
}

int acedSSLength(const ads_name set, Adesk::Int32* length) {
    std::vector<AcDbObjectId>* ids = FindSet(set);
    if (!ids || !length) return RTERROR;
    *length = static_cast<Adesk::Int32>(ids->size());
    return RTNORM;
}

int acedSSName(const ads_name set, Adesk::Int32 index, ads_name entity) {
    std::vector<AcDbObjectId>* ids = FindSet(set);
    // Indexes run from 0 to the set's length minus one; anything else gives RTERROR.
    if (!ids || !entity || index < 0 || static_cast<size_t>(index) >= ids->size()) return RTERROR;
    return acdbGetAdsName(entity, (*ids)[static_cast<size_t>(index)]) == Acad::eOk ? RTNORM : RTERROR;
}

int acedSSFree(const ads_name set) {
    // A name without the set tag fails quietly, with no Misuse.
    if (!set || set[1] != kSetTag) return RTERROR;
    unsigned long long serial = static_cast<unsigned long long>(set[0]);
    if (Ed().sets.erase(serial)) {
        Ed().freed.insert(serial);
        return RTNORM;
    }
    // A Misuse is raised only when the serial was freed earlier and is not live now; freed is
    // emptied only by the module reset.
    if (Ed().freed.count(serial)) sim::Misuse("arx", "selection-set-double-free", "a selection set freed twice");
    return RTERROR;
}

namespace {

// The entities a scripted interactive selection chooses, in script order.
int InteractiveChoice(AcDbDatabase* db, std::vector<Chosen>& chosen) {
    HostLogWrite(L"Select objects:");
    NoteApplicationPrompt("a selection");
    std::optional<sim::Step> step = sim::Script::Get().TakeAnswer(
        {"select-window", "select-picks", "select-all", "select-empty"}, "acedSSGet");
    if (!step || step->verb == "cancel") return RTCAN;
    const std::vector<double>& n = step->nums;
    // select-empty ends with RTERROR and nothing chosen.
    if (step->verb == "select-empty") return RTERROR;
    if (step->verb == "select-all") {
        for (AcDbEntity* e : SelectableEntities(db->modelSpaceId())) chosen.push_back(ChosenOf(e));
    } else if (step->verb == "select-window") {
        if (n.size() != 4) {
            sim::Misuse("arx", "bad-answer", "select-window at script line " + std::to_string(step->line) +
                                                 " needs X1,Y1,X2,Y2");
            return RTCAN;
        }
        // The corners are world points, the window as the user drags it.
        ads_point a, b;
        // The scripted corners are world points; they are moved into the UCS because InWindow
        // works in UCS coordinates.
        ToUcsPoint(AcGePoint3d(n[0], n[1], 0), a);
        ToUcsPoint(AcGePoint3d(n[2], n[3], 0), b);
        // Always a plain window, never crossing, and with no beyond-view advisory.
        chosen = InWindow(db, Normalized(a[0], a[1], b[0], b[1]), false);
    } else {
        if (n.empty() || n.size() % 2 != 0) {
            sim::Misuse("arx", "bad-answer", "select-picks at script line " + std::to_string(step->line) +
                                                 " needs pairs X,Y");
            return RTCAN;
        }
        // Each X,Y pair is a pick. Misses are skipped, and picking the same entity twice chooses
        // it twice until acedSSGet removes the repeat.
        for (size_t i = 0; i + 1 < n.size(); i += 2) {
            AcDbObjectId id = EntityAt(AcGePoint3d(n[i], n[i + 1], 0));
            if (auto* e = Peek<AcDbEntity>(id)) chosen.push_back(ChosenOf(e));
        }
    }
    return RTNORM;
}

}  // namespace

int acedSSGet(const ACHAR* mode, const void* point1, const void* point2, const resbuf* filter, ads_name set) {
    AcDbDatabase* db = CurrentDb();
    if (!db || !set) return RTERROR;
    Filter f(filter);
    try {
        f.check();
    } catch (const FilterError& e) {
        sim::Misuse("arx", "bad-filter", "acedSSGet filter: " + e.text);
        return RTERROR;
    }
    InternalAccess internal;
    std::vector<Chosen> chosen;
    // The mode is compared without regard to case, so "W" and "w" are the same.
    std::wstring m = mode ? FoldCase(mode) : L"";
    if (!mode) {
        int r = InteractiveChoice(db, chosen);
        if (r != RTNORM) return r;
    } else if (m == L"w" || m == L"c") {
        // Only the x and y of each point are read.
        if (!point1 || !point2) return RTERROR;
        const double* a = static_cast<const double*>(point1);
        const double* b = static_cast<const double*>(point2);
        Rect r = Normalized(a[0], a[1], b[0], b[1]);
        NoteWindowBeyondView(db, r);
        chosen = InWindow(db, r, m == L"c");
    } else if (m == L"x") {
        // Takes model space and then paper space, with no measuring and no view rule.
        for (AcDbObjectId space : {db->modelSpaceId(), db->paperSpaceId()})
            for (const Chosen& e : SpaceEntities(db, space, false).entities) chosen.push_back(e);
    } else {
        // Any other mode gives an advisory and RTERROR.
        sim::Advisory("arx", "selection-mode", "acedSSGet mode \"" + win::ToUtf8(mode) + "\" is not provided");
        return RTERROR;
    }
    // Only what the user chose may name an entity twice.
    std::vector<AcDbObjectId> result;
    result.reserve(chosen.size());
    std::unordered_set<const AcDbEntity*> seen;
    for (const Chosen& c : chosen) {
        // Repeats are removed only for an interactive selection, where mode is null; the other
        // modes keep whatever they chose.
        if (!mode && !seen.insert(c.entity).second) continue;
        // The filter runs after repeats are removed; with no filter every chosen id is kept.
        if (!filter || f.matches(c.entity)) result.push_back(c.id);
    }
    // An empty result gives RTERROR and makes no set, so there is nothing for the caller to free.
    if (result.empty()) return RTERROR;
    return NewSet(set, std::move(result)) ? RTNORM : RTERROR;
}

// Start-up: what this file adds to the stand-in (called from the module's StartModule).
namespace arxsim {
void StartEditor() {
    sim::RegisterVerb({"enter", sim::ArgShape::None, false, {}});
    sim::RegisterVerb({"select-window", sim::ArgShape::Numbers, false, {}});
    sim::RegisterVerb({"select-picks", sim::ArgShape::Numbers, false, {}});
    sim::RegisterVerb({"select-all", sim::ArgShape::None, false, {}});
    sim::RegisterVerb({"select-empty", sim::ArgShape::None, false, {}});
    // The first lambda clears every part of the editor state; the second reports a Misuse when any
    // set is still live.
    sim::RegisterModuleHooks({"arx-editor",
                              [] {
                                  EditorState& e = Ed();
                                  e.sets.clear();
                                  e.freed.clear();
                                  e.viewRule = true;
                                  e.hostLog.clear();
                                  e.setsAtStart = 0;
                              },
                              [] {
                                  if (!Ed().sets.empty())
                                      sim::Misuse("arx", "selection-set-left",
                                                  std::to_string(Ed().sets.size()) +
                                                      " selection set(s) never freed");
                              }});
    // The first lambda records the live count; the second reports any growth since then and takes
    // the count again, so each leftover set is reported only once.
    RegisterDispatchCheck({[] { Ed().setsAtStart = Ed().sets.size(); },
                           [](const std::string& what) {
                               if (Ed().sets.size() > Ed().setsAtStart)
                                   sim::Misuse("arx", "selection-set-left",
                                               what + " left " + std::to_string(Ed().sets.size() - Ed().setsAtStart) +
                                                   " selection set(s) unfreed");
                               Ed().setsAtStart = Ed().sets.size();
                           }});
}
}  // namespace arxsim
