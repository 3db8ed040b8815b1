// Starting the stand-in: every program that drives it (qevhost, the tools,
// the test main) calls StartPlatform once, before its first run.
#pragma once

namespace host {

// Starts every module of the stand-in in layer order (src/platform.cpp holds
// the list). Throws std::logic_error when a module finds another missing.
void StartPlatform();

}  // namespace host
