#include "arx/resbuf.h"

#include <cstdlib>

#include "sim/diag.h"
#include "sim/run.h"

namespace {
long g_liveResbufs = 0;
struct Registration {
    Registration() {
        sim::RegisterModuleHooks({"arx-resbuf", [] { g_liveResbufs = 0; },
                                  [] {
                                      if (g_liveResbufs > 0)
                                          sim::Misuse("arx", "resbuf-leak",
                                                      std::to_string(g_liveResbufs) + " result buffer(s) never released");
                                  }});
    }
} registration;
}  // namespace

bool acutRbHoldsString(int t) {
    // Result types and the DXF group codes that carry text.
    return t == RTSTR || t == RTDXF0 || (t >= 0 && t <= 9) || (t >= 100 && t <= 109 && t != 105) || (t >= 300 && t <= 309) ||
           (t >= 410 && t <= 419) || (t >= 430 && t <= 439) || (t >= 470 && t <= 479) || t == 999 ||
           (t >= 1000 && t <= 1009);
}

resbuf* acutNewRb(int type) {
    resbuf* rb = static_cast<resbuf*>(std::calloc(1, sizeof(resbuf)));
    rb->restype = static_cast<short>(type);
    ++g_liveResbufs;
    return rb;
}

int acutRelRb(resbuf* rb) {
    while (rb) {
        resbuf* next = rb->rbnext;
        if (acutRbHoldsString(rb->restype) && rb->resval.rstring) std::free(rb->resval.rstring);
        std::free(rb);
        --g_liveResbufs;
        rb = next;
    }
    return RTNORM;
}

namespace arxsim {
void HoldResbufs(const resbuf* rb) {
    for (; rb; rb = rb->rbnext) --g_liveResbufs;
}
void ReleaseHeldResbufs(resbuf* rb) {
    for (const resbuf* p = rb; p; p = p->rbnext) ++g_liveResbufs;
    acutRelRb(rb);
}
}  // namespace arxsim
