// The stand-in's own count of result buffers and texts: what it keeps for
// itself leaves the leak count, and the checks read what is alive.
#pragma once
#include <cstddef>

#include "arx/resbuf.h"

namespace arxsim {
// Lists the stand-in keeps for itself (LISP symbol values) are not the
// caller's to release: they leave the leak count while held.
void HoldResbufs(const resbuf* rb);
void ReleaseHeldResbufs(resbuf* rb);
// Result buffers and texts of acutNewString alive now, for the checks.
long LiveResbufCount();
size_t LiveStringCount();
}  // namespace arxsim
