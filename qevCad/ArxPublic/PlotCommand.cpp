/*
 * Builds the answer lists for the PLOT command and runs a list through acedCommandS. Each
 * CommandAnswer carries text for RTSTR or a point for RTPOINT and RT3DPOINT. RunCommand spreads a
 * list over the fixed 24 type and value pairs that the call takes and fills the unused slots with
 * RTNONE.
 */
#include "PlotCommand.h"

const ACHAR* const kPlotStyleTable = L"monochrome.ctb";

CommandAnswer TextAnswer(const std::wstring& text) {
    CommandAnswer a;
    a.text = text;
    return a;
}

CommandAnswer PointAnswer(double x, double y) {
    CommandAnswer a;
    a.type = RTPOINT;
    a.point[0] = x;
    a.point[1] = y;
    return a;
}

CommandAnswer Point3dAnswer(double x, double y, double z) {
    // This reuses the 2D fill and changes only the type and z.
    CommandAnswer a = PointAnswer(x, y);
    a.type = RT3DPOINT;
    a.point[2] = z;
    return a;
}

std::vector<CommandAnswer> PngPlotAnswers(const ads_point p1, const ads_point p2, const std::wstring& file) {
    // Each t(L"") takes the command's default at that prompt; the answers must follow PLOT's
    // prompts one by one, since one answer out of place shifts every later one.
    auto t = TextAnswer;
    return {t(L"plot"), t(L"Y"), t(L""), t(L"PublishToWeb PNG.pc3"), t(L""), t(L"L"), t(L""), t(L"W"),
            PointAnswer(p1[0], p1[1]), PointAnswer(p2[0], p2[1]), t(L"F"), t(L""), t(L"Y"), t(kPlotStyleTable),
            t(L"Y"), t(L""), t(file), t(L"N"), t(L"Y")};
}

std::vector<CommandAnswer> PrinterPlotAnswers(const std::wstring& printer, const std::wstring& paper,
                                              const std::wstring& orientation, const ads_point lowerLeft,
                                              const ads_point upperRight) {
    auto t = TextAnswer;
    return {t(L"plot"), t(L"Y"), t(L""), t(printer), t(paper), t(L"M"), t(orientation), t(L"N"), t(L"W"),
            Point3dAnswer(lowerLeft[0], lowerLeft[1], lowerLeft[2]),
            Point3dAnswer(upperRight[0], upperRight[1], upperRight[2]), t(L"Fit"), t(L"C"), t(L"Y"),
            t(kPlotStyleTable), t(L"Y"), t(L""), t(L"N"), t(L"N"), t(L"Y")};
}

int RunCommand(const std::vector<CommandAnswer>& answers) {
    if (answers.size() > kMaxCommandAnswers) return RTERROR;
    // acedCommandS takes its answers as (type, value) pairs ending in
    // RTNONE: the slots after the last answer end the list.
    int t[kMaxCommandAnswers];
    const void* v[kMaxCommandAnswers];
    for (size_t i = 0; i < kMaxCommandAnswers; ++i) {
        // With 19 answers, slots 0 to 18 are filled and slots 19 to 23 get RTNONE, so the list
        // ends after the nineteenth answer.
        t[i] = i < answers.size() ? answers[i].type : RTNONE;
        v[i] = i >= answers.size() ? nullptr
               : answers[i].type == RTSTR ? static_cast<const void*>(answers[i].text.c_str())
                                          : static_cast<const void*>(answers[i].point);
    }
    // The final RTNONE ends the list when all 24 slots are used.
    return acedCommandS(t[0], v[0], t[1], v[1], t[2], v[2], t[3], v[3], t[4], v[4], t[5], v[5], t[6], v[6], t[7], v[7],
                        t[8], v[8], t[9], v[9], t[10], v[10], t[11], v[11], t[12], v[12], t[13], v[13], t[14], v[14],
                        t[15], v[15], t[16], v[16], t[17], v[17], t[18], v[18], t[19], v[19], t[20], v[20], t[21],
                        v[21], t[22], v[22], t[23], v[23], RTNONE);
}
