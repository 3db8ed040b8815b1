// The PLOT command as the plug-in runs it: the answers, in the command's
// order, for the frame preview (a window to a PNG file) and for quick print
// (a window to a printer). Both fit the window to the paper, plot with the
// plot styles of kPlotStyleTable and with lineweights, and save no page
// setup. The lists are values so that a caller can look at them before
// running them.
#pragma once
#include <string>
#include <vector>

#include "StdAfx.h"

// The plot style table every plot of the plug-in uses: black on white.
extern const ACHAR* const kPlotStyleTable;

// One typed answer to a command: a text (RTSTR) or a point (RTPOINT for a
// 2D point, RT3DPOINT for a 3D one, in the current UCS).
struct CommandAnswer {
    int type = RTSTR;
    std::wstring text;
    ads_point point = {0, 0, 0};
};
CommandAnswer TextAnswer(const std::wstring& text);
CommandAnswer PointAnswer(double x, double y);
CommandAnswer Point3dAnswer(double x, double y, double z = 0);

// Window p1-p2 to the raster device "PublishToWeb PNG.pc3" as the PNG
// `file`: its default paper, landscape, fitted with the default offset.
std::vector<CommandAnswer> PngPlotAnswers(const ads_point p1, const ads_point p2, const std::wstring& file);

// Window lowerLeft-upperRight to `printer` on `paper` (millimetres) in
// `orientation` ("L" or "P"), fitted and centred, not to a file.
std::vector<CommandAnswer> PrinterPlotAnswers(const std::wstring& printer, const std::wstring& paper,
                                              const std::wstring& orientation, const ads_point lowerLeft,
                                              const ads_point upperRight);

// Runs a command through acedCommandS with the answers (at most
// kMaxCommandAnswers) and gives its result; more answers are RTERROR.
constexpr size_t kMaxCommandAnswers = 24;
int RunCommand(const std::vector<CommandAnswer>& answers);
