// The forms library's records that the test controls read.
#pragma once
#include "vcl/formsim.h"

namespace vclimpl {
int AddBalloon(const vclsim::BalloonRecord& record);
void BalloonHidden(int index, unsigned long long at);
}  // namespace vclimpl
