// System variables, the view and the UCS of the current drawing.
#include <cmath>
#include <functional>

#include "arx/aced.h"
#include "arx/editorsim.h"
#include "arx/session.h"
#include "dbimpl.h"
#include "documentaccess.h"
#include "sim/diag.h"
#include "sim/run.h"
#include "win/unicode.h"
#include "win/windows.h"

using namespace arxsim;

namespace {

// Lives outside any drawing, so the CMDECHO entry needs no database; it starts at 1 and the module
// hook in StartSysvars sets it back to 1.
short g_cmdecho = 1;  // a process variable

// Getters and setters receive this database; acedGetVar and acedSetVar refuse any entry that needs
// a drawing when it is null.
AcDbDatabase* CurrentDb() { return DatabaseOf(acDocManager->curDocument()); }

// acutNewString allocates a copy of the text for the resbuf, so the caller's release of the buffer
// frees it.
void SetText(resbuf* rb, const std::wstring& text) {
    rb->restype = RTSTR;
    acutNewString(text.c_str(), rb->resval.rstring);
}

// For a 2D RTPOINT the z slot is written as 0 whatever p.z holds, as SCREENSIZE relies on.
void SetPoint(resbuf* rb, const AcGePoint3d& p, short type = RT3DPOINT) {
    rb->restype = type;
    rb->resval.rpoint[0] = p.x;
    rb->resval.rpoint[1] = p.y;
    rb->resval.rpoint[2] = type == RTPOINT ? 0.0 : p.z;
}

// Accepts RTSHORT, or RTLONG narrowed to short; any other type returns false and leaves out
// untouched.
bool AsShort(const resbuf* rb, short& out) {
    if (rb->restype == RTSHORT) out = rb->resval.rint;
    else if (rb->restype == RTLONG) out = static_cast<short>(rb->resval.rlong);
    else return false;
    return true;
}

// An RTSHORT is widened, so setting DIMSCALE to the integer 2 stores 2.0; RTLONG and other types
// are refused.
bool AsReal(const resbuf* rb, double& out) {
    if (rb->restype == RTREAL) out = rb->resval.rreal;
    else if (rb->restype == RTSHORT) out = rb->resval.rint;
    else return false;
    return true;
}

// Delegates to acdbWcs2Ucs below; with asVector the UCS origin shift is left out.
AcGePoint3d ToUcs(const AcGePoint3d& world, bool asVector = false) {
    ads_point w = {world.x, world.y, world.z}, u;
    acdbWcs2Ucs(w, u, asVector ? 1 : 0);
    return {u[0], u[1], u[2]};
}

// One table entry; a getter or setter returning false becomes RTERROR, and needsDrawing false lets
// the entry run with a null database.
struct Variable {
    std::function<bool(AcDbDatabase*, resbuf*)> get;
    std::function<bool(AcDbDatabase*, const resbuf*)> set;  // null: read-only
    bool needsDrawing = true;
};

// Built once on first use and keyed by upper-case names, matching the upper-casing done in
// FindVariable.
const std::map<std::wstring, Variable>& Variables() {
    static const std::map<std::wstring, Variable> vars = {
        {L"CMDECHO",
         {[](AcDbDatabase*, resbuf* rb) {
              rb->restype = RTSHORT;
              rb->resval.rint = g_cmdecho;
              return true;
          },
          [](AcDbDatabase*, const resbuf* rb) {
              short v = 0;
              // Only 0 and 1 are accepted; anything else leaves CMDECHO as it was.
              if (!AsShort(rb, v) || (v != 0 && v != 1)) return false;
              g_cmdecho = v;
              return true;
          },
          false}},
        {L"CLAYER",
         {[](AcDbDatabase* db, resbuf* rb) {
              SetText(rb, RecordName(db->clayer()));
              return true;
          },
          [](AcDbDatabase* db, const resbuf* rb) {
              if (rb->restype != RTSTR) return false;
              // The name is looked up in the layer table; an unknown name yields an id for which
              // Peek gives null.
              AcDbObjectId id = FindRecord(db->layerTableId(), rb->resval.rstring);
              auto* layer = Peek<AcDbLayerTableRecord>(id);
              InternalAccess internal;
              // A missing or frozen layer is refused before setClayer is called; otherwise the
              // database's status decides.
              if (!layer || layer->isFrozen()) return false;
              return db->setClayer(id) == Acad::eOk;
          }}},
        {L"DIMSCALE",
         {[](AcDbDatabase* db, resbuf* rb) {
              rb->restype = RTREAL;
              rb->resval.rreal = db->dimscale();
              return true;
          },
          [](AcDbDatabase* db, const resbuf* rb) {
              double v = 0;
              // Range checks are left to the database setter; only an eOk status counts as
              // success.
              return AsReal(rb, v) && db->setDimscale(v) == Acad::eOk;
          }}},
        {L"LTSCALE",
         {[](AcDbDatabase* db, resbuf* rb) {
              rb->restype = RTREAL;
              rb->resval.rreal = db->ltscale();
              return true;
          },
          [](AcDbDatabase* db, const resbuf* rb) {
              double v = 0;
              return AsReal(rb, v) && db->setLtscale(v) == Acad::eOk;
          }}},
        {L"CELTSCALE",
         {[](AcDbDatabase* db, resbuf* rb) {
              rb->restype = RTREAL;
              rb->resval.rreal = db->celtscale();
              return true;
          },
          [](AcDbDatabase* db, const resbuf* rb) {
              double v = 0;
              return AsReal(rb, v) && db->setCeltscale(v) == Acad::eOk;
          }}},
        {L"MIRRTEXT",
         {[](AcDbDatabase* db, resbuf* rb) {
              rb->restype = RTSHORT;
              // The boolean is reported as a short 0 or 1, the same form the setter accepts.
              rb->resval.rint = db->mirrtext() ? 1 : 0;
              return true;
          },
          [](AcDbDatabase* db, const resbuf* rb) {
              short v = 0;
              if (!AsShort(rb, v) || (v != 0 && v != 1)) return false;
              return db->setMirrtext(v == 1) == Acad::eOk;
          }}},
        {L"TEXTSTYLE",
         {[](AcDbDatabase* db, resbuf* rb) {
              SetText(rb, RecordName(db->textstyle()));
              return true;
          },
          [](AcDbDatabase* db, const resbuf* rb) {
              if (rb->restype != RTSTR) return false;
              AcDbObjectId id = FindRecord(db->textStyleTableId(), rb->resval.rstring);
              // A name not in the text style table gives a null id and is refused without calling
              // setTextstyle.
              return !id.isNull() && db->setTextstyle(id) == Acad::eOk;
          }}},
        {L"DIMSTYLE",
         {[](AcDbDatabase* db, resbuf* rb) {
              SetText(rb, RecordName(db->dimstyle()));
              return true;
          },
          nullptr}},
        {L"DWGNAME",
         {[](AcDbDatabase* db, resbuf* rb) {
              AcApDocument* doc = DocumentOf(db);
              // A database that belongs to no document reports an empty name.
              SetText(rb, doc ? DocumentAccess::Title(doc) : L"");
              return true;
          },
          nullptr}},
        {L"DWGPREFIX",
         {[](AcDbDatabase* db, resbuf* rb) {
              AcApDocument* doc = DocumentOf(db);
              std::wstring prefix;
              // For a saved drawing the prefix is the directory part with its trailing separator,
              // e.g. C:\dwg\a.dwg gives C:\dwg\; a name with no separator gives an empty prefix.
              if (doc && !DocumentAccess::FileName(doc).empty()) {
                  size_t slash = DocumentAccess::FileName(doc).find_last_of(L"\\/");
                  prefix = slash == std::wstring::npos ? L"" : DocumentAccess::FileName(doc).substr(0, slash + 1);
              } else {
                  // An unsaved drawing falls back to the working directory; the zeroed buffer
                  // means a failed call leaves the prefix empty, and then no backslash is added.
                  wchar_t cwd[MAX_PATH] = {0};
                  GetCurrentDirectoryW(MAX_PATH, cwd);
                  prefix = cwd;
                  if (!prefix.empty() && prefix.back() != L'\\') prefix += L'\\';
              }
              SetText(rb, prefix);
              return true;
          },
          nullptr}},
        {L"VIEWCTR",
         {[](AcDbDatabase* db, resbuf* rb) {
              View v = GetView(db);
              // The stored centre is 2D, so z is set to 0 before conversion; a UCS moved by
              // (5,0,0) reports a world centre of (10,0) as (5,0,0).
              SetPoint(rb, ToUcs(AcGePoint3d(v.center.x, v.center.y, 0)));
              return true;
          },
          nullptr}},
        {L"VIEWSIZE",
         {[](AcDbDatabase* db, resbuf* rb) {
              rb->restype = RTREAL;
              // The height of the visible window in drawing units, reported as stored.
              rb->resval.rreal = GetView(db).height;
              return true;
          },
          nullptr}},
        {L"SCREENSIZE",
         {[](AcDbDatabase*, resbuf* rb) {
              // Fixed screen constants, independent of any drawing, which is why this entry needs
              // none.
              SetPoint(rb, AcGePoint3d(kScreenWidth, kScreenHeight, 0), RTPOINT);
              return true;
          },
          nullptr, false}},
        {L"EXTMIN",
         {[](AcDbDatabase* db, resbuf* rb) {
              SetPoint(rb, db->extmin());
              return true;
          },
          nullptr}},
        {L"EXTMAX",
         {[](AcDbDatabase* db, resbuf* rb) {
              SetPoint(rb, db->extmax());
              return true;
          },
          nullptr}},
        {L"UCSORG",
         {[](AcDbDatabase* db, resbuf* rb) {
              // The stored UCS values are reported as they are, without conversion.
              SetPoint(rb, GetUcs(db).origin);
              return true;
          },
          nullptr}},
        {L"UCSXDIR",
         {[](AcDbDatabase* db, resbuf* rb) {
              // A resbuf carries points, so the axis vector is returned as the point it reaches
              // from the origin.
              SetPoint(rb, AcGePoint3d::kOrigin + GetUcs(db).xAxis);
              return true;
          },
          nullptr}},
        {L"UCSYDIR",
         {[](AcDbDatabase* db, resbuf* rb) {
              SetPoint(rb, AcGePoint3d::kOrigin + GetUcs(db).yAxis);
              return true;
          },
          nullptr}},
        {L"INSBASE",
         {[](AcDbDatabase* db, resbuf* rb) {
              SetPoint(rb, db->insbase());
              return true;
          },
          [](AcDbDatabase* db, const resbuf* rb) {
              if (rb->restype != RT3DPOINT && rb->restype != RTPOINT) return false;
              // A 2D point gets z 0, so (3,4) sets the base to (3,4,0).
              double z = rb->restype == RTPOINT ? 0.0 : rb->resval.rpoint[2];
              return db->setInsbase(AcGePoint3d(rb->resval.rpoint[0], rb->resval.rpoint[1], z)) == Acad::eOk;
          }}},
    };
    return vars;
}

// A null name finds nothing; lookup ignores ASCII case, so "clayer" finds CLAYER, and the pointer
// stays valid because the map is static.
const Variable* FindVariable(const ACHAR* name) {
    if (!name) return nullptr;
    std::wstring key = win::AsciiUpper(name);
    auto it = Variables().find(key);
    return it == Variables().end() ? nullptr : &it->second;
}

// What a dispatch is expected to put back as it found it.
struct Snapshot {
    // With no current database only cmdecho and db are filled in; the other fields keep these
    // defaults.
    short cmdecho = 1;
    AcDbDatabase* db = nullptr;
    AcDbObjectId clayer;
    bool mirrtext = false;
    double dimscale = 1;
    View view;
};
// Filled when a dispatch starts by the check registered in StartSysvars and compared when it ends.
Snapshot g_atStart;

Snapshot Take() {
    Snapshot s;
    s.cmdecho = g_cmdecho;
    s.db = CurrentDb();
    if (s.db) {
        s.clayer = s.db->clayer();
        s.mirrtext = s.db->mirrtext();
        s.dimscale = s.db->dimscale();
        s.view = GetView(s.db);
    }
    return s;
}

}  // namespace

// Unknown names, a null result buffer, or a drawing variable with no drawing fail before any
// getter runs.
int acedGetVar(const ACHAR* name, resbuf* value) {
    const Variable* var = FindVariable(name);
    AcDbDatabase* db = CurrentDb();
    if (!var || !value || (var->needsDrawing && !db)) return RTERROR;
    // Held while the getter reads, since getters such as DIMSTYLE read records without opening
    // them.
    InternalAccess internal;
    return var->get(db, value) ? RTNORM : RTERROR;
}

int acedSetVar(const ACHAR* name, const resbuf* value) {
    const Variable* var = FindVariable(name);
    AcDbDatabase* db = CurrentDb();
    if (!var || !value || (var->needsDrawing && !db)) return RTERROR;
    // A read-only entry and a refused value are handled alike: an advisory is posted and RTERROR
    // returned.
    if (!var->set || !var->set(db, value)) {
        sim::Advisory("arx", "setvar-failed", "acedSetVar of " + win::ToUtf8(name) + " refused");
        return RTERROR;
    }
    return RTNORM;
}

// ---- view and UCS -----------------------------------------------------------------------------

Acad::ErrorStatus acedSetCurrentView(AcDbViewTableRecord* view, AcDbViewport*) {
    AcDbDatabase* db = CurrentDb();
    if (!view || !db) return Acad::eInvalidInput;
    InternalAccess internal;  // a free record: read whatever its state
    double h = view->height(), w = view->width();
    // Written as !(h > 0) so a NaN height or width is also refused.
    if (!(h > 0) || !(w > 0)) return Acad::eInvalidInput;
    View v;
    v.center = view->centerPoint();
    // The height grows until the width fits the screen's aspect; on a screen twice as wide as
    // tall, w 40 and h 10 give height 20.
    v.height = std::max(h, w * kScreenHeight / kScreenWidth);
    // A window past the largest number, or too small for any scale, cannot
    // be drawn: the view stays.
    return SetView(db, v) ? Acad::eOk : Acad::eInvalidInput;
}

namespace {
// Maps UCS coordinates to world ones; the z axis is taken as x cross y, so the system is
// right-handed.
AcGeMatrix3d UcsMatrix(const AcDbDatabase* db) {
    Ucs u = GetUcs(db);
    AcGeMatrix3d m;
    m.setCoordSystem(u.origin, u.xAxis, u.yAxis, u.xAxis.crossProduct(u.yAxis));
    return m;
}

// Null arrays give RTERROR; otherwise the current UCS matrix is applied, inverted when converting
// to the UCS.
int Convert(const ads_point from, ads_point to, int asVector, bool toWorld) {
    if (!from || !to) return RTERROR;
    AcGeMatrix3d m = UcsMatrix(CurrentDb());
    if (!toWorld) m = m.inverse();
    AcGePoint3d p(from[0], from[1], from[2]);
    // A vector is transformed without translation: with the UCS origin at (10,0,0) the point
    // (0,0,0) maps to (10,0,0) in world coordinates, but the vector (0,0,0) stays (0,0,0).
    AcGePoint3d r = asVector ? AcGePoint3d::kOrigin + m * p.asVector() : m * p;
    to[0] = r.x;
    to[1] = r.y;
    to[2] = r.z;
    return RTNORM;
}
}  // namespace

int acdbUcs2Wcs(const ads_point from, ads_point to, int asVector) { return Convert(from, to, asVector, true); }
int acdbWcs2Ucs(const ads_point from, ads_point to, int asVector) { return Convert(from, to, asVector, false); }

Acad::ErrorStatus acedGetCurrentUCS(AcGeMatrix3d& ucs) {
    ucs = UcsMatrix(CurrentDb());
    return Acad::eOk;
}

Acad::ErrorStatus acedSetCurrentUCS(const AcGeMatrix3d& m) {
    AcDbDatabase* db = CurrentDb();
    if (!db) return Acad::eNoDatabase;
    AcGePoint3d o;
    AcGeVector3d x, y, z;
    m.getCoordSystem(o, x, y, z);
    // Zero axes, or a z axis not pointing along x cross y, are refused; stored axes are
    // normalised, so any scale in m is dropped.
    if (x.isZeroLength() || y.isZeroLength() || !x.crossProduct(y).normal().isEqualTo(z.normal(), AcGeTol()))
        return Acad::eInvalidInput;
    SetUcs(db, Ucs{o, x.normal(), y.normal()});
    return Acad::eOk;
}

// Start-up: what this file adds to the stand-in (called from the module's StartModule).
void StartSysvars() {
    // Registers a hook that puts CMDECHO back to 1.
    sim::RegisterModuleHooks({"arx-sysvars", [] { g_cmdecho = 1; }, nullptr});
    // The first callback snapshots at dispatch start; the second compares at the end and posts one
    // advisory naming every value that changed.
    RegisterDispatchCheck({[] { g_atStart = Take(); },
                           [](const std::string& what) {
                               Snapshot now = Take();
                               std::string changed;
                               auto note = [&](bool differs, const char* name) {
                                   // Joins names with commas, e.g. "CMDECHO, CLAYER".
                                   if (differs) changed += (changed.empty() ? "" : ", ") + std::string(name);
                               };
                               note(now.cmdecho != g_atStart.cmdecho, "CMDECHO");
                               // Drawing values are compared only when the same database is still
                               // current; after a document switch they are not comparable.
                               if (now.db && now.db == g_atStart.db) {
                                   note(now.clayer != g_atStart.clayer, "CLAYER");
                                   note(now.mirrtext != g_atStart.mirrtext, "MIRRTEXT");
                                   note(now.dimscale != g_atStart.dimscale, "DIMSCALE");
                                   note(now.view.center != g_atStart.view.center ||
                                            now.view.height != g_atStart.view.height,
                                        "the view");
                               }
                               if (!changed.empty())
                                   sim::Advisory("arx", "variable-changed", what + " changed " + changed);
                           }});
}
