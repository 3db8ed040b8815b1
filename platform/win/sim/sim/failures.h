// Failure injection: the one switch through which tests and the host make the
// stand-in fail on purpose. A failure point is armed for the current run only
// (the run's settings hold it, so a new run starts with none armed). The
// stand-in's code asks InjectedFailure and nothing else, so searching for it
// finds every place that can be made to fail.
#pragma once
#include <string>

namespace sim {

// Arms `point` ("ado.ole-init", "ado.unreachable.<server>", ...) with a
// value the failing code reads; an empty value disarms it.
void InjectFailure(const std::string& point, const std::string& value = "1");
// The armed value, "" when the point is not armed.
std::string InjectedFailure(const std::string& point);

}  // namespace sim
