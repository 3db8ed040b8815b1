/*
 * Allocates and frees result buffers and their texts, builds buffer chains from variable argument
 * lists, and counts what is still allocated so that leaks can be reported. Each text from
 * acutNewString is recorded in a set until acutDelString frees it or acutRelRb frees it along with
 * the buffer that holds it. acutBuildList drops its own texts from the set at once, because the
 * buffer owns them. The live buffer count rises in acutNewRb and falls in acutRelRb, and
 * HoldResbufs and ReleaseHeldResbufs move a chain out of that count and back. The hooks set up in
 * StartResbuf clear the counts, report leaks at the end, and compare the counts before and after
 * each dispatch.
 */
#include "arx/resbuf.h"

#include <cstdarg>
#include <cstdlib>
#include <cwchar>
#include <unordered_set>

#include "sim/diag.h"
#include "sim/run.h"

#include "arx/resbufsim.h"

namespace {
long g_liveResbufs = 0;
// The set is allocated once and never deleted, like the database state.
std::unordered_set<ACHAR*>& Strings() {
    static auto* strings = new std::unordered_set<ACHAR*>();
    return *strings;
}
// These hold the counts at the start of the current dispatch, for comparison when it ends.
long g_resbufsAtStart = 0;
size_t g_stringsAtStart = 0;

}  // namespace

int acutNewString(const ACHAR* text, ACHAR*& copy) {
    // A null text gives RTERROR and leaves copy null. The copy includes the terminator and is
    // recorded so that leaks and bad frees can be found.
    copy = nullptr;
    if (!text) return RTERROR;
    size_t len = std::wcslen(text);
    copy = static_cast<ACHAR*>(std::malloc((len + 1) * sizeof(ACHAR)));
    std::wmemcpy(copy, text, len + 1);
    Strings().insert(copy);
    return RTNORM;
}

int acutDelString(ACHAR*& text) {
    if (!text) return RTNORM;
    // A pointer missing from the set is reported and not freed. The caller's pointer is nulled in
    // either case.
    if (!Strings().erase(text))
        sim::Misuse("arx", "bad-free", "acutDelString of a text that acutNewString did not give (or freed twice)");
    else
        std::free(text);
    text = nullptr;
    return RTNORM;
}

bool acutRbHoldsString(int t) {
    // Result types and the DXF group codes that carry text.
    return t == RTSTR || t == RTDXF0 || t == -4 || (t >= 0 && t <= 9) || (t >= 100 && t <= 109 && t != 105) || (t >= 300 && t <= 309) ||
           (t >= 410 && t <= 419) || (t >= 430 && t <= 439) || (t >= 470 && t <= 479) || t == 999 ||
           (t >= 1000 && t <= 1009);
}

resbuf* acutNewRb(int type) {
    // calloc zeroes the buffer, so rbnext starts null and the value is empty.
    resbuf* rb = static_cast<resbuf*>(std::calloc(1, sizeof(resbuf)));
    rb->restype = static_cast<short>(type);
    ++g_liveResbufs;
    return rb;
}

int acutRelRb(resbuf* rb) {
    while (rb) {
        resbuf* next = rb->rbnext;
        if (acutRbHoldsString(rb->restype) && rb->resval.rstring) {
            // Erasing is harmless when the text was never in the set, as with texts from
            // acutBuildList.
            Strings().erase(rb->resval.rstring);  // a text handed to the buffer goes with it
            std::free(rb->resval.rstring);
        }
        std::free(rb);
        --g_liveResbufs;
        rb = next;
    }
    return RTNORM;
}

namespace arxsim {
void HoldResbufs(const resbuf* rb) {
    // The chain's buffers leave the live count without being freed, so a chain kept across
    // dispatches is not reported. For example, a held chain of 3 lowers the count by 3.
    for (; rb; rb = rb->rbnext) --g_liveResbufs;
}
long LiveResbufCount() { return g_liveResbufs; }
size_t LiveStringCount() { return Strings().size(); }
void ReleaseHeldResbufs(resbuf* rb) {
    // The count is raised by the chain's length before acutRelRb lowers it again by the same
    // amount, so it stays balanced. For example, +3 then -3.
    for (const resbuf* p = rb; p; p = p->rbnext) ++g_liveResbufs;
    acutRelRb(rb);
}
}  // namespace arxsim

namespace {
// What kind of value a buffer type carries, which decides which argument acutBuildList reads.
enum class Kind { None, Text, Real, Short, Long, Point, Name };

// What a result type or DXF group code carries.
Kind KindOf(int t) {
    // The result types in this switch are decided before the group-code ranges. Any code matching
    // no range is read as a short; for example, 10 is a point, 40 a real and 70 a short.
    switch (t) {
    case RTSTR:
    case RTDXF0:
    case -4: return Kind::Text;
    case RTREAL:
    case RTANG:
    case RTORINT: return Kind::Real;
    case RTSHORT: return Kind::Short;
    case RTLONG: return Kind::Long;
    case RTPOINT:
    case RT3DPOINT: return Kind::Point;
    case RTENAME:
    case -1:
    case -2: return Kind::Name;
    case RTLB:
    case RTLE:
    case RTDOTE:
    case RTNIL:
    case RTT:
    case RTVOID: return Kind::None;
    default: break;
    }
    if (acutRbHoldsString(t)) return Kind::Text;
    if ((t >= 10 && t <= 39) || (t >= 110 && t <= 119) || (t >= 210 && t <= 219) || (t >= 1010 && t <= 1019))
        return Kind::Point;
    if ((t >= 40 && t <= 59) || (t >= 140 && t <= 149) || (t >= 460 && t <= 469) || (t >= 1040 && t <= 1042))
        return Kind::Real;
    if ((t >= 90 && t <= 99) || (t >= 420 && t <= 459) || t == 1071) return Kind::Long;
    return Kind::Short;
}
}  // namespace

// Arguments come in pairs, a type followed by its value, until RTNONE or 0. For example, RTSTR,
// L"a", RTSHORT, 5, RTNONE gives two buffers. The tail pointer-to-pointer lets the first buffer go
// in without a special case.
resbuf* acutBuildList(int type, ...) {
    va_list args;
    va_start(args, type);
    resbuf* head = nullptr;
    resbuf** tail = &head;
    for (int t = type; t != RTNONE && t != 0; t = va_arg(args, int)) {
        resbuf* rb = acutNewRb(t);
        switch (KindOf(t)) {
        case Kind::Text: {
            const ACHAR* text = va_arg(args, const ACHAR*);
            // A null text becomes an empty string.
            acutNewString(text ? text : L"", rb->resval.rstring);
            Strings().erase(rb->resval.rstring);  // owned by the buffer from here on
            break;
        }
        case Kind::Real: rb->resval.rreal = va_arg(args, double); break;
        case Kind::Short: rb->resval.rint = static_cast<short>(va_arg(args, int)); break;
        case Kind::Long: rb->resval.rlong = va_arg(args, Adesk::Int32); break;
        case Kind::Point: {
            const double* p = va_arg(args, const double*);
            // A null point becomes all zeros, and a 2D RTPOINT always gets z = 0.
            for (int i = 0; i < 3; ++i) rb->resval.rpoint[i] = p ? p[i] : 0.0;
            if (t == RTPOINT) rb->resval.rpoint[2] = 0.0;
            break;
        }
        case Kind::Name: {
            const Adesk::IntPtr* n = va_arg(args, const Adesk::IntPtr*);
            rb->resval.rlname[0] = n ? n[0] : 0;
            rb->resval.rlname[1] = n ? n[1] : 0;
            break;
        }
        case Kind::None: break;
        }
        *tail = rb;
        tail = &rb->rbnext;
    }
    va_end(args);
    return head;
}

// Start-up: what this file adds to the stand-in (called from the module's StartModule).
void StartResbuf() {
    sim::RegisterModuleHooks({"arx-resbuf",
                              [] {
                                  // The reset clears both counts and the set, and forgets the
                                  // snapshots.
                                  g_liveResbufs = 0;
                                  Strings().clear();
                                  g_resbufsAtStart = 0;
                                  g_stringsAtStart = 0;
                              },
                              [] {
                                  // At the end any buffer still counted or any text still in the
                                  // set is reported, with its count.
                                  if (g_liveResbufs > 0)
                                      sim::Misuse("arx", "resbuf-leak",
                                                  std::to_string(g_liveResbufs) + " result buffer(s) never released");
                                  if (!Strings().empty())
                                      sim::Misuse("arx", "string-leak",
                                                  std::to_string(Strings().size()) + " text(s) never freed");
                              }});
    // Whatever a dispatch allocates it releases before it ends.
    sim::RegisterDispatchCheck({[] {
                                       g_resbufsAtStart = g_liveResbufs;
                                       g_stringsAtStart = Strings().size();
                                   },
                                   [](const std::string& what) {
                                       // Only growth during the dispatch is reported. The new
                                       // counts then become the baseline, so a leak is reported
                                       // only once.
                                       if (g_liveResbufs > g_resbufsAtStart)
                                           sim::Misuse("arx", "resbuf-leak",
                                                       what + " left " + std::to_string(g_liveResbufs - g_resbufsAtStart) +
                                                           " result buffer(s) unreleased");
                                       if (Strings().size() > g_stringsAtStart)
                                           sim::Misuse("arx", "string-leak",
                                                       what + " left " + std::to_string(Strings().size() - g_stringsAtStart) +
                                                           " text(s) unfreed");
                                       g_resbufsAtStart = g_liveResbufs;
                                       g_stringsAtStart = Strings().size();
                                   }});
}
