// PLOT: the prompt scripts of the two device kinds, the plot log, and the
// hand-over of each job to the rendering module.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "arx/acedads.h"
#include "arx/acdocman.h"
#include "arx/drawingsim.h"
#include "arx/plotsim.h"
#include "builtin.h"
#include "sim/diag.h"
#include "sim/spooler.h"
#include "sim/run.h"
#include "sim/transcript.h"
#include "win/files.h"
#include "win/unicode.h"
#include "win/windows.h"
#include "arxinner/symtab.h"

namespace arxsim {

// The one device name that makes a raster job: RunPlot matches the answer against it with IsWord
// and then stores this spelling as the job's device.
const wchar_t* const kRasterDevice = L"PublishToWeb PNG.pc3";

// The raster papers in pixels, matched by case-folded name in TakeDeviceAnswers; an empty paper
// answer takes the first, 1600 x 1200.
const std::vector<RasterPaper>& RasterPapers() {
    static const std::vector<RasterPaper> papers = {{L"1600 x 1200 Pixels", 1600, 1200},
                                                    {L"1280 x 1024 Pixels", 1280, 1024},
                                                    {L"1024 x 768 Pixels", 1024, 768},
                                                    {L"800 x 600 Pixels", 800, 600},
                                                    {L"640 x 480 Pixels", 640, 480}};
    return papers;
}

namespace {

// The log holds every job Finish sees, failed and declined ones too; the sink, when set, runs
// after each job is logged, and the renderer draws accepted jobs.
struct PlotState {
    std::vector<PlotJob> log;
    std::function<void(const PlotJob&)> sink;
    PlotRenderer renderer;
};

PlotState& Plotting() {
    // Allocated once and never deleted, so it stays usable even while other statics are being
    // destroyed.
    static PlotState* state = new PlotState();
    return *state;
}

// Six significant digits, so 297 prints as "297", 0.1234567 as "0.123457" and 1e7 as "1e+07".
std::string Num(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

// Y/Yes gives true, N/No false and an empty answer byDefault; any other answer returns false and
// leaves out unchanged.
bool YesNo(const Answer& a, bool byDefault, bool& out) {
    if (IsWord(a, {L"Y", L"Yes"})) out = true;
    else if (IsWord(a, {L"N", L"No"})) out = false;
    else if (IsWord(a, {L""})) out = byDefault;
    else return false;
    return true;
}

// "n:m" or "n=m": n paper units show m drawing units.
bool ParseRatio(const std::wstring& text, double& ratio) {
    // Splits at the first ':' or '='. "1:100" gives 0.01, while "1:100mm" fails because stod used
    // only 3 of 5 characters. Zero, negative or NaN parts fail the !(x > 0) tests, and an
    // overflowing quotient such as 1e300:1e-300 fails isfinite.
    size_t sep = text.find_first_of(L":=");
    if (sep == std::wstring::npos) return false;
    try {
        size_t used1 = 0, used2 = 0;
        std::wstring a = text.substr(0, sep), b = text.substr(sep + 1);
        double n = std::stod(a, &used1), m = std::stod(b, &used2);
        if (used1 != a.size() || used2 != b.size() || !(n > 0) || !(m > 0) || !std::isfinite(n / m)) return false;
        ratio = n / m;
        return true;
    } catch (...) {
        return false;
    }
}

// Splits at the first comma, so "10,20" gives x 10 and y 20. x and y may already be written when
// false comes back because of trailing text.
bool ParsePair(const std::wstring& text, double& x, double& y) {
    size_t sep = text.find(L',');
    if (sep == std::wstring::npos) return false;
    try {
        size_t used1 = 0, used2 = 0;
        std::wstring a = text.substr(0, sep), b = text.substr(sep + 1);
        x = std::stod(a, &used1);
        y = std::stod(b, &used2);
        return used1 == a.size() && used2 == b.size() && std::isfinite(x) && std::isfinite(y);
    } catch (...) {
        return false;
    }
}

// True when any non-erased model-space entity's extents box overlaps the window in x and y, edges
// touching included. Entities without extents are passed over. RunPlot uses the result only for an
// advisory.
bool WindowHoldsEntity(AcDbDatabase* db, const AcGePoint3d& lo, const AcGePoint3d& hi) {
    InternalAccess internal;
    auto* space = Peek<AcDbBlockTableRecord>(db->modelSpaceId());
    if (!space) return false;
    for (AcDbObjectId id : arxsim::SymbolTableAccess::EntityIds(space)) {
        auto* e = Peek<AcDbEntity>(id);
        AcDbExtents ext;
        if (!e || e->isErased() || e->getGeomExtents(ext) != Acad::eOk) continue;
        if (ext.minPoint().x <= hi.x && ext.maxPoint().x >= lo.x && ext.minPoint().y <= hi.y && ext.maxPoint().y >= lo.y)
            return true;
    }
    return false;
}

// The job's file: the printer's name after the job's number, or after the
// folder's next one where an earlier run's job holds that number.
std::string SpoolName(const std::string& folder, int sequence, const std::wstring& printer) {
    std::wstring name;
    // Slashes, backslashes and control characters become '_', so a printer "HP\Office" gives
    // "HP_Office.pdf" and the name never makes a subfolder.
    for (wchar_t c : printer) name += (c == L'/' || c == L'\\' || c < 32) ? L'_' : c;
    return win::NextNumberedName(folder, win::ToUtf8(name + L".pdf"), static_cast<unsigned long long>(sequence));
}

// What the user answered, kept until the job's geometry is worked out.
struct Answers {
    // Stays false for raster jobs, so PlaceWindow's unit is 1 and their ratio and offsets are
    // pixels.
    bool inches = false;
    bool fit = true;
    double ratio = 1;
    // With kOrigin, PlaceWindow leaves the job's offsets as they were.
    enum { kCentre, kOrigin, kGiven } offset = kOrigin;
    double offsetX = 0, offsetY = 0;
    // World points in either order; PlaceWindow sorts them into minimum and maximum.
    AcGePoint3d corner1, corner2;
    bool proceed = true;
};

// The prompts after the device; false at a misfit (already recorded) or a
// data failure (job.status set).
bool TakeDeviceAnswers(AnswerWalk& walk, PlotJob& job, Answers& in) {
    // A misfit leaves job.status empty, which tells RunPlot to take walk.reason() instead.
    auto bad = [&](const std::string& why) {
        walk.misfit(why);
        return false;
    };
    const Answer* a = walk.next("Enter paper size");
    if (!a) return false;
    if (!a->isText()) return bad("a paper size is a text");
    // An empty answer keeps the first raster paper; a non-empty one must equal a paper name once
    // case is folded.
    if (job.raster) {
        const RasterPaper* found = &RasterPapers()[0];
        if (!a->text.empty()) {
            found = nullptr;
            for (const RasterPaper& p : RasterPapers())
                if (win::FoldCase(p.name) == win::FoldCase(a->text)) found = &p;
        }
        // The comma expression sets the status and returns false; a non-empty status keeps RunPlot
        // from overwriting it with the walk's reason.
        if (!found) return job.status = "the device " + win::ToUtf8(job.device) + " has no paper \"" + win::ToUtf8(a->text) + "\"", false;
        job.paper = found->name;
        job.paperWidth = found->width;
        job.paperHeight = found->height;
        job.units = L"pixels";
    } else {
        // Dereferenced unchecked: it relies on finding the printer name RunPlot stored from its
        // own successful FindPrinter.
        const sim::PrinterFixture* printer = win::FindPrinter(job.device);
        const sim::PaperFixture* paper = nullptr;
        // An empty answer takes the printer's default paper only when that index is in range;
        // otherwise paper stays null and the job fails.
        if (a->text.empty() && printer->defaultPaper < printer->papers.size())
            paper = &printer->papers[printer->defaultPaper];
        else if (!a->text.empty())
            paper = win::FindPaper(*printer, a->text);
        if (!paper) return job.status = "the printer " + win::ToUtf8(job.device) + " has no paper \"" + win::ToUtf8(a->text) + "\"", false;
        job.paper = paper->name;
        // Paper sizes stay in millimetres whatever units are answered next; the units affect only
        // the ratio and offsets in PlaceWindow.
        job.paperWidth = paper->widthMm;
        job.paperHeight = paper->heightMm;
        if (!(a = walk.next("Enter paper units [Inches/Millimeters]"))) return false;
        if (IsWord(*a, {L"M", L"Millimeters", L"Millimetres"})) in.inches = false;
        else if (IsWord(*a, {L"I", L"Inches"})) in.inches = true;
        else return bad("paper units are M or I");
        job.units = in.inches ? L"inches" : L"millimeters";
    }
    if (!(a = walk.next("Enter drawing orientation [Portrait/Landscape]"))) return false;
    if (IsWord(*a, {L"L", L"Landscape"})) job.landscape = true;
    else if (IsWord(*a, {L"P", L"Portrait"})) job.landscape = false;
    else return bad("the orientation is L or P");
    if (!(a = walk.next("Plot upside down? [Yes/No] <No>"))) return false;
    if (!YesNo(*a, false, job.upsideDown)) return bad("plot upside down takes Y or N");
    if (!(a = walk.next("Enter plot area [Display/Extents/Limits/View/Window]"))) return false;
    // Only the Window plot area is scripted; Display, Extents, Limits and View are misfits.
    if (!IsWord(*a, {L"W", L"Window"})) return bad("the plot area must be W (Window)");
    if (!(a = walk.next("Enter lower left corner of window"))) return false;
    if (!a->isPoint()) return bad("a corner is a point");
    in.corner1 = AnswerToWorld(*a);
    if (!(a = walk.next("Enter upper right corner of window"))) return false;
    if (!a->isPoint()) return bad("a corner is a point");
    in.corner2 = AnswerToWorld(*a);
    if (!(a = walk.next("Enter plot scale (Plotted Millimeters=Drawing Units) or [Fit]"))) return false;
    if (IsWord(*a, {L"F", L"Fit"})) in.fit = true;
    else if (a->isText() && ParseRatio(a->text, in.ratio)) in.fit = false;
    else return bad("the scale is F (Fit) or n:m");
    job.fit = in.fit;
    if (!(a = walk.next("Enter plot offset (x,y) or [Center]"))) return false;
    if (IsWord(*a, {L"C", L"Center", L"Centre"})) in.offset = Answers::kCentre;
    else if (IsWord(*a, {L""})) in.offset = Answers::kOrigin;
    else if (a->isText() && ParsePair(a->text, in.offsetX, in.offsetY)) in.offset = Answers::kGiven;
    else return bad("the offset is C, empty or x,y");
    // The offset is kept as answered ("C", "" or "x,y") for FormatPlotJob, which shows an empty
    // one as "origin".
    job.offset = a->isText() ? a->text : L"";
    bool styles = true;
    if (!(a = walk.next("Plot with plot styles? [Yes/No] <Yes>"))) return false;
    if (!YesNo(*a, true, styles)) return bad("plot with plot styles takes Y or N");
    if (!(a = walk.next("Enter plot style table name or [?] (enter . for none)"))) return false;
    // A named table is kept, case-folded, only when styles were answered Yes; with No the job has
    // no table.
    if (IsWord(*a, {L"monochrome.ctb", L"acad.ctb"})) job.styleTable = styles ? win::FoldCase(a->text) : L"";
    else if (IsWord(*a, {L"", L"None", L"."})) job.styleTable = L"";
    else return bad("the plot style table is monochrome.ctb, acad.ctb or none");
    if (!(a = walk.next("Plot with lineweights? [Yes/No] <Yes>"))) return false;
    if (!YesNo(*a, true, job.lineweights)) return bad("plot with lineweights takes Y or N");
    if (!(a = walk.next("Enter shade plot setting [As displayed/legacy Wireframe/legacy Hidden/Visual styles/Rendered] <As displayed>")))
        return false;
    if (!IsWord(*a, {L"", L"As displayed"})) return bad("the shade plot setting is As displayed");
    // A raster job needs a file name. A printer job must answer N or empty, because its file is
    // always placed in the spool folder by PlaceOutput.
    if (job.raster) {
        if (!(a = walk.next("Enter file name"))) return false;
        if (!a->isText() || a->text.empty()) return bad("the file name is a path");
        job.outputFile = a->text;
    } else {
        bool toFile = false;
        if (!(a = walk.next("Write the plot to a file [Yes/No] <N>"))) return false;
        if (!YesNo(*a, false, toFile) || toFile) return bad("a printer job goes to the printer: write to a file takes N");
    }
    bool save = false;
    // The answer is checked for Y or N but is not used.
    if (!(a = walk.next("Save changes to page setup [Yes/No]? <N>"))) return false;
    if (!YesNo(*a, false, save)) return bad("save changes to page setup takes Y or N");
    if (!(a = walk.next("Proceed with plot [Yes/No] <Y>"))) return false;
    if (!YesNo(*a, true, in.proceed)) return bad("proceed with plot takes Y or N");
    return walk.checkNoneLeft();
}

// Paper, scale and offset of the window; false with job.status set.
bool PlaceWindow(PlotJob& job, const Answers& in) {
    // The corners are sorted so either corner order works, and z is dropped.
    job.windowMin = AcGePoint3d(std::min(in.corner1.x, in.corner2.x), std::min(in.corner1.y, in.corner2.y), 0);
    job.windowMax = AcGePoint3d(std::max(in.corner1.x, in.corner2.x), std::max(in.corner1.y, in.corner2.y), 0);
    double ww = job.windowMax.x - job.windowMin.x, wh = job.windowMax.y - job.windowMin.y;
    // Catches zero and NaN widths alike through the negated comparisons.
    if (!(ww > 0) || !(wh > 0)) return job.status = "the plot window has no width or height", false;
    // The paper turns with the orientation: A4 at 210 x 297 becomes 297 x 210 in landscape.
    double longSide = std::max(job.paperWidth, job.paperHeight), shortSide = std::min(job.paperWidth, job.paperHeight);
    job.paperWidth = job.landscape ? longSide : shortSide;
    job.paperHeight = job.landscape ? shortSide : longSide;
    // Inch answers are turned into millimetres (25.4 each) for printers; raster jobs keep pixels.
    double unit = in.inches ? 25.4 : 1.0;  // paper units of a printer are millimetres
    // Fit takes the smaller ratio so the whole window fits: a 100 x 50 window on 297 x 210 gives
    // min(2.97, 4.2) = 2.97. A ratio "1:2" in inches gives 0.5 × 25.4 = 12.7 mm per unit.
    job.scale = in.fit ? std::min(job.paperWidth / ww, job.paperHeight / wh) : in.ratio * unit;
    if (in.offset == Answers::kCentre) {
        // Centring halves the leftover paper: with the fit above, x gives (297 − 297) / 2 = 0 and
        // y gives (210 − 148.5) / 2 = 30.75.
        job.offsetX = (job.paperWidth - ww * job.scale) / 2;
        job.offsetY = (job.paperHeight - wh * job.scale) / 2;
    } else if (in.offset == Answers::kGiven) {
        job.offsetX = in.offsetX * unit;
        job.offsetY = in.offsetY * unit;
    }
    return true;
}

// Where the job goes; false with job.status set.
bool PlaceOutput(PlotJob& job) {
    // A raster job writes to the path the user gave, which must map to a Linux path.
    if (job.raster) {
        if (!win::ToLinuxPath(job.outputFile, job.outputLinux))
            return job.status = "cannot write " + win::ToUtf8(job.outputFile) + ": the path cannot be reached (error " +
                                std::to_string(GetLastError()) + ")",
                   false;
        return true;
    }
    // A printer job writes a PDF into the spool folder, and outputFile holds the Windows form of
    // that path.
    std::string folder = win::SpoolFolder();
    if (folder.empty()) return job.status = "the spool folder cannot be made", false;
    job.outputLinux = folder + "/" + SpoolName(folder, job.sequence, job.device);
    job.outputFile = win::ToWindowsPath(job.outputLinux);
    return true;
}

// A job is done exactly when no status was set. A copy of the job goes into the log before the
// advisory, the transcript line and the sink. The result is passed through, so callers can write
// return Finish(...).
int Finish(PlotJob& job, int result) {
    job.done = job.status.empty();
    if (job.done) job.status = "done";
    Plotting().log.push_back(job);
    // A declined job is an answer, not a failure, so it gets no advisory.
    if (!job.done && job.status != "declined")
        sim::Advisory("arx", "plot-failed", "PLOT job " + std::to_string(job.sequence) + " failed: " + job.status);
    sim::Transcript::Get().Write(L"\n[plot " + std::to_wstring(job.sequence) + L": " + job.device +
                                 (job.outputFile.empty() ? L"" : L" -> " + job.outputFile) + L"] " +
                                 win::FromUtf8(job.status));
    if (Plotting().sink) Plotting().sink(job);
    return result;
}

}  // namespace

int RunPlot(AnswerWalk& walk) {
    PlotJob job;
    // The number is one past the log's length; because every job is logged, numbers run 1, 2, 3
    // until the log is cleared.
    job.sequence = static_cast<int>(Plotting().log.size()) + 1;
    AcApDocument* doc = acDocManager->curDocument();
    // An unsaved document has an empty file name, so the title names it instead.
    job.document = *doc->fileName() ? doc->fileName() : doc->docTitle();
    auto misfit = [&] {
        job.status = walk.reason();
        return Finish(job, RTERROR);
    };

    bool detailed = false;
    const Answer* a = walk.next("Detailed plot configuration? [Yes/No] <No>");
    if (!a) return misfit();
    // The comma expression records the misfit and then returns through the lambda, which copies
    // its reason into the status.
    if (!YesNo(*a, false, detailed) || !detailed) return walk.misfit("only the detailed configuration is scripted: Y"), misfit();
    if (!(a = walk.next("Enter a layout name or [?] <Model>"))) return misfit();
    if (!IsWord(*a, {L"", L"Model"})) return walk.misfit("the layout is the model (empty answer)"), misfit();
    if (!(a = walk.next("Enter an output device name or [?]"))) return misfit();
    if (!a->isText()) return walk.misfit("a device name is a text"), misfit();
    job.device = a->text;
    // The raster device is matched as a word; anything else must name a printer, whose own
    // spelling of the name is stored.
    if (IsWord(*a, {kRasterDevice})) {
        job.raster = true;
        job.device = kRasterDevice;
    } else if (const sim::PrinterFixture* printer = win::FindPrinter(a->text)) {
        job.device = printer->name;
    } else {
        // An unknown device fails without a walk misfit, so the status is set here directly.
        job.status = "unknown output device \"" + win::ToUtf8(a->text) + "\"";
        return Finish(job, RTERROR);
    }

    Answers in;
    if (!TakeDeviceAnswers(walk, job, in)) {
        if (job.status.empty()) job.status = walk.reason();
        return Finish(job, RTERROR);
    }
    // Declining is logged with RTNORM and is never rendered.
    if (!in.proceed) {
        job.status = "declined";
        return Finish(job, RTNORM);
    }
    AcDbDatabase* db = DatabaseOf(doc);
    // Geometry comes before the output path, so a bad window fails before any path is worked out.
    if (!PlaceWindow(job, in) || !PlaceOutput(job)) return Finish(job, RTERROR);
    // An empty window is only advised; the job is still drawn.
    if (!WindowHoldsEntity(db, job.windowMin, job.windowMax))
        sim::Advisory("arx", "plot-window-empty", "PLOT job " + std::to_string(job.sequence) + ": the window holds no entity");
    std::string error;
    // With no renderer the job fails after every prompt has been checked and its output placed.
    if (!Plotting().renderer) {
        job.status = "no renderer is installed";
        return Finish(job, RTERROR);
    }
    if (!Plotting().renderer(job, db, error)) {
        // A renderer failure that gives no text still gets a status, so Finish never counts it as
        // done.
        job.status = error.empty() ? "the plot could not be drawn" : error;
        return Finish(job, RTERROR);
    }
    return Finish(job, RTNORM);
}

const std::vector<PlotJob>& PlotLog() { return Plotting().log; }

// An empty function turns the sink off; Finish checks it before each call.
void SetPlotLogSink(std::function<void(const PlotJob&)> sink) { Plotting().sink = std::move(sink); }

void SetPlotRenderer(PlotRenderer renderer) { Plotting().renderer = std::move(renderer); }

// Sizes print as px for raster jobs and mm for printers, matching how PlaceWindow stores them. The
// paper part appears only once a paper was chosen, and the window part only when a positive scale
// was computed.
std::string FormatPlotJob(const PlotJob& j) {
    std::ostringstream o;
    std::string unit = j.raster ? "px" : "mm";
    o << "job " << j.sequence << ": " << j.status << "; drawing " << win::ToUtf8(j.document) << "; device "
      << win::ToUtf8(j.device) << " (" << (j.raster ? "raster file" : "printer") << ")";
    if (!j.paper.empty())
        o << "; paper " << win::ToUtf8(j.paper) << " " << Num(j.paperWidth) << "x" << Num(j.paperHeight) << " " << unit
          << "; units " << win::ToUtf8(j.units) << "; " << (j.landscape ? "landscape" : "portrait")
          << (j.upsideDown ? " upside down" : "");
    if (j.scale > 0)
        o << "; window (" << Num(j.windowMin.x) << "," << Num(j.windowMin.y) << ")-(" << Num(j.windowMax.x) << ","
          << Num(j.windowMax.y) << "); scale " << (j.fit ? "fit " : "") << Num(j.scale) << " " << unit
          << "/unit; offset " << (j.offset.empty() ? "origin" : win::ToUtf8(j.offset)) << " (" << Num(j.offsetX) << ","
          << Num(j.offsetY) << "); styles " << (j.styleTable.empty() ? "none" : win::ToUtf8(j.styleTable))
          << "; lineweights " << (j.lineweights ? "yes" : "no");
    if (!j.outputFile.empty()) o << "; file " << win::ToUtf8(j.outputFile);
    if (!j.notDrawn.empty()) o << "; not drawn: " << j.notDrawn;
    return o.str();
}

// Start-up: what this file adds to the stand-in (called from the module's StartModule).
void StartPlot() {
    // The hook's first function empties the log, so sequence numbers start again at 1; no end
    // check is registered.
    sim::RegisterModuleHooks({"arx-plot", [] { Plotting().log.clear(); }, nullptr});
}

// MissingModules calls this to report that PLOT would draw nothing.
bool PlotRendererInstalled() { return static_cast<bool>(Plotting().renderer); }

}  // namespace arxsim
