/*
 * Counts the result buffers and texts handed out by this API so leaks can be reported.
 * acutNewString and acutDelString keep a set of live texts by pointer, while acutNewRb and
 * acutRelRb keep a count of live buffers; releasing a chain also frees and unregisters the texts
 * its buffers hold. The module hooks reset both at the start and report leftovers at the end. The
 * dispatch check takes a baseline before each dispatch and reports growth after it. HoldResbufs
 * takes a chain out of the count and ReleaseHeldResbufs puts it back before freeing it.
 */
#include "arx/resbuf.h"

#include <cstdlib>
#include <cwchar>
#include <unordered_set>

#include "sim/diag.h"
#include "sim/run.h"

#include "arx/session.h"

namespace {
// Buffers made and not released, less those taken out by HoldResbufs.
long g_liveResbufs = 0;
std::unordered_set<ACHAR*>& Strings() {
    static auto* strings = new std::unordered_set<ACHAR*>();
    return *strings;
}
// Counts taken when a dispatch begins; only growth past them is reported.
long g_resbufsAtStart = 0;
size_t g_stringsAtStart = 0;

struct Registration {
    // Registered during static initialisation, before any session can run.
    Registration() {
        sim::RegisterModuleHooks({"arx-resbuf",
                                  [] {
                                      g_liveResbufs = 0;
                                      Strings().clear();
                                      g_resbufsAtStart = 0;
                                      g_stringsAtStart = 0;
                                  },
                                  [] {
                                      if (g_liveResbufs > 0)
                                          sim::Misuse("arx", "resbuf-leak",
                                                      std::to_string(g_liveResbufs) + " result buffer(s) never released");
                                      if (!Strings().empty())
                                          sim::Misuse("arx", "string-leak",
                                                      std::to_string(Strings().size()) + " text(s) never freed");
                                  }});
        // Whatever a dispatch allocates it releases before it ends.
        arxsim::RegisterDispatchCheck({[] {
                                           g_resbufsAtStart = g_liveResbufs;
                                           g_stringsAtStart = Strings().size();
                                       },
                                       [](const std::string& what) {
                                           // A dispatch that releases more than it made is not
                                           // reported; the baselines are then reset for the next
                                           // dispatch.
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
} registration;
}  // namespace

int acutNewString(const ACHAR* text, ACHAR*& copy) {
    copy = nullptr;
    if (!text) return RTERROR;
    // Copies len + 1 characters so the terminator comes along; "ab" takes 3 ACHARs.
    size_t len = std::wcslen(text);
    copy = static_cast<ACHAR*>(std::malloc((len + 1) * sizeof(ACHAR)));
    std::wmemcpy(copy, text, len + 1);
    Strings().insert(copy);
    return RTNORM;
}

int acutDelString(ACHAR*& text) {
    if (!text) return RTNORM;
    // A pointer the set does not hold is reported and not freed, but the caller's pointer is still
    // nulled.
    if (!Strings().erase(text))
        sim::Misuse("arx", "bad-free", "acutDelString of a text that acutNewString did not give (or freed twice)");
    else
        std::free(text);
    text = nullptr;
    return RTNORM;
}

// Text-carrying codes: RTSTR, RTDXF0 and DXF ranges 0–9, 100–109 except 105, and 300–309 onward.
// Type 1 gives true, 105 false and 1010 false.
bool acutRbHoldsString(int t) {
    // Result types and the DXF group codes that carry text.
    return t == RTSTR || t == RTDXF0 || (t >= 0 && t <= 9) || (t >= 100 && t <= 109 && t != 105) || (t >= 300 && t <= 309) ||
           (t >= 410 && t <= 419) || (t >= 430 && t <= 439) || (t >= 470 && t <= 479) || t == 999 ||
           (t >= 1000 && t <= 1009);
}

resbuf* acutNewRb(int type) {
    // calloc zeroes the buffer, so rbnext and the string value start null.
    resbuf* rb = static_cast<resbuf*>(std::calloc(1, sizeof(resbuf)));
    rb->restype = static_cast<short>(type);
    ++g_liveResbufs;
    return rb;
}

int acutRelRb(resbuf* rb) {
    // Frees the whole chain from rb, reading rbnext before the buffer is freed.
    while (rb) {
        resbuf* next = rb->rbnext;
        if (acutRbHoldsString(rb->restype) && rb->resval.rstring) {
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
    // Takes each buffer of the chain out of the live count without freeing it, so the leak checks
    // ignore it.
    for (; rb; rb = rb->rbnext) --g_liveResbufs;
}
long LiveResbufCount() { return g_liveResbufs; }
size_t LiveStringCount() { return Strings().size(); }
void ReleaseHeldResbufs(resbuf* rb) {
    // Puts the chain back into the count first, so acutRelRb's decrements leave the count where it
    // was.
    for (const resbuf* p = rb; p; p = p->rbnext) ++g_liveResbufs;
    acutRelRb(rb);
}
}  // namespace arxsim
