// bench_render [ENTITIES]: the cost of drawing drawings against the cost of
// reading their DXF files, both measured here on the same drawing in
// processor time (the machine is shared): the medians of kRuns runs each,
// taken in turns. The drawings: a shop drawing's mix of
// ENTITIES entities, 10,000 multiline texts with their codes, 1,000
// pattern hatches and 20,000 dashed lines and arcs. Each is drawn whole to a
// PNG and to a PDF page, the same bytes on every run (a page's creation date
// aside), also in a process held to the first processor while another
// process keeps that processor busy. Memory: the peak of a process that
// opens a drawing and then draws it, against the peak of one that only
// opens it. Then drawings made to break a print (arrays of arrays,
// references doubling forty deep, circles of enormous radius, a pattern of
// enormous offset, huge texts, stacks nested 22,000 deep): each printed to a
// PDF page and a PNG in a process of its own, its time and peak memory, and
// whether it came out whole or failed. Every target prints a "target met"
// or "target not met" line.
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "SampleDrawing.h"
#include "arx/dbents2.h"
#include "arx/dbfaces.h"
#include "arx/drawingsim.h"
#include "arxinner/entity.h"
#include "arx/session.h"
#include "dxf/dxf.h"
#include "host/Platform.h"
#include "render/render.h"
#include "sim/run.h"
#include "sim/transcript.h"
#include "timing.h"
#include "win/unicode.h"
#include "win/windows.h"

namespace {

constexpr int kRuns = 7;
constexpr double kWidth = 4000, kHeight = 3000;  // the sheet the drawings spread over

double Random(double span) { return span * std::rand() / RAND_MAX; }

// A shop drawing's mix: mostly lines, then circles, arcs, polylines, texts
// and filled arrowheads.
void FillMix(AcDbDatabase* db, int count) {
    for (int i = 0; i < count; ++i) {
        double x = Random(kWidth), y = Random(kHeight);
        AcDbEntity* e = nullptr;
        switch (i % 20) {
            case 0: case 1: case 2:
                e = new AcDbCircle(AcGePoint3d(x, y, 0), AcGeVector3d::kZAxis, 1 + Random(20));
                break;
            case 3: case 4:
                e = new AcDbArc(AcGePoint3d(x, y, 0), 1 + Random(20), Random(3), 3 + Random(3));
                break;
            case 5: case 6: {
                auto* pl = new AcDbPolyline();
                for (unsigned v = 0; v < 5; ++v) pl->addVertexAt(v, AcGePoint2d(x + Random(30), y + Random(30)));
                e = pl;
                break;
            }
            case 7:
                e = new AcDbText(AcGePoint3d(x, y, 0), i % 40 ? L"BRACKET-12" : L"支架底板", AcDbObjectId::kNull, 2 + Random(5));
                break;
            case 8: {  // a filled arrowhead
                double a = Random(2 * PI), l = 3 + Random(5);
                AcGeVector3d along(std::cos(a) * l, std::sin(a) * l, 0), side(-along.y / 6, along.x / 6, 0);
                AcGePoint3d tip(x, y, 0), tail = tip + along;
                e = new AcDbSolid(tip, tail + side, tail - side, tail - side);
                break;
            }
            default:
                e = new AcDbLine(AcGePoint3d(x, y, 0), AcGePoint3d(x + Random(40) - 20, y + Random(40) - 20, 0));
        }
        arxsim::AddToModelSpace(db, e);
    }
}

// Notes as a drawing's texts hold them: heights, colours, underlines,
// stacked fractions and paragraphs, wrapped at their width.
void FillNotes(AcDbDatabase* db, int count) {
    static const wchar_t* const notes[] = {
        L"{\\H1.2x;\\C1;NOTE}\\PAll edges deburred, {\\L break sharp corners} 0.5\\Px45{\\S1/2;} unless stated",
        L"\\pxqc;WELD {\\C3;ALL ROUND}\\P\\W0.8;fillet a=%%c4 {\\S3#4;} typ.",
        L"材料 Q235 {\\H0.7x;厚度 3}\\P表面 {\\C5;喷塑} RAL7035",
        L"{\\O TOLERANCE} \\K ISO 2768-mK\\k\\PHoles %%c6.6 {\\S+0.1^-0;} through",
    };
    for (int i = 0; i < count; ++i) {
        auto* note = new AcDbMText();
        note->setLocation(AcGePoint3d(Random(kWidth), Random(kHeight), 0));
        note->setTextHeight(3 + Random(4));
        note->setWidth(i % 3 ? 60 : 0);
        note->setContents((std::wstring(notes[i % 4]) + L" #" + std::to_wstring(i)).c_str());
        arxsim::AddToModelSpace(db, note);
    }
}

// Pattern hatches of the common patterns on squares, as a sheet's sections
// and insulation show them.
void FillHatches(AcDbDatabase* db, int count) {
    static const wchar_t* const patterns[] = {L"ANSI31", L"ANSI32", L"ANSI37", L"NET", L"LINE", L"ANSI38"};
    for (int i = 0; i < count; ++i) {
        auto* hatch = new AcDbHatch();
        hatch->setPatternScale(0.5 + Random(2));
        hatch->setPattern(AcDbHatch::kPreDefined, patterns[i % 6]);
        hatch->appendLoop(AcDbHatch::kExternal, Square(db, Random(kWidth - 80), Random(kHeight - 80), 20 + Random(60)));
        arxsim::AddToModelSpace(db, hatch);
    }
}

// Hidden and centre lines and arcs in their linetypes.
void FillDashed(AcDbDatabase* db, int count) {
    AcDbObjectId dashed = AddLinetype(db, L"DASHED", {12.7, -6.35});
    AcDbObjectId centre = AddLinetype(db, L"CENTER", {31.75, -6.35, 6.35, -6.35});
    AcDbObjectId dots = AddLinetype(db, L"DOT", {0, -6.35});
    const AcDbObjectId linetypes[] = {dashed, centre, dots};
    for (int i = 0; i < count; ++i) {
        double x = Random(kWidth), y = Random(kHeight);
        AcDbEntity* e = i % 4 == 0 ? static_cast<AcDbEntity*>(new AcDbArc(AcGePoint3d(x, y, 0), 5 + Random(60), Random(3), 3 + Random(3)))
                                   : new AcDbLine(AcGePoint3d(x, y, 0), AcGePoint3d(x + Random(400) - 200, y + Random(400) - 200, 0));
        e->setLinetype(linetypes[i % 3]);
        e->setLinetypeScale(0.2 + Random(1));
        arxsim::AddToModelSpace(db, e);
    }
}

// ---- drawings made to break a print ----

AcDbObjectId Block(AcDbDatabase* db, const wchar_t* name) { return arxsim::AddBlock(db, name); }

// An array of arrays of arrays: 10 x 10 of 100 x 100 of 100 x 100 circles.
void ArraysOfArrays(AcDbDatabase* db) {
    AcDbObjectId cell = Block(db, L"CELL");
    arxsim::AddToBlock(cell, new AcDbCircle(AcGePoint3d(0.5, 0.5, 0), AcGeVector3d::kZAxis, 0.4));
    AcDbObjectId row = Block(db, L"ROW");
    arxsim::AddToBlock(row, new AcDbMInsertBlock(AcGePoint3d(0, 0, 0), cell, 100, 100, 1, 1));
    AcDbObjectId sheet = Block(db, L"SHEET");
    arxsim::AddToBlock(sheet, new AcDbMInsertBlock(AcGePoint3d(0, 0, 0), row, 100, 100, 100, 100));
    arxsim::AddToModelSpace(db, new AcDbMInsertBlock(AcGePoint3d(0, 0, 0), sheet, 10, 10, 10000, 10000));
}

// Forty blocks, each inserting the one before twice side by side: two to
// the fortieth lines.
void DoublingNest(AcDbDatabase* db) {
    AcDbObjectId below = Block(db, L"N0");
    arxsim::AddToBlock(below, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 0)));
    for (int i = 1; i < 40; ++i) {
        AcDbObjectId block = Block(db, (L"N" + std::to_wstring(i)).c_str());
        arxsim::AddToBlock(block, new AcDbBlockReference(AcGePoint3d(0, 0, 0), below));
        auto* second = new AcDbBlockReference(AcGePoint3d(0.5, 0, 0), below);
        arxsim::AddToBlock(block, second);
        below = block;
    }
    arxsim::AddToModelSpace(db, new AcDbBlockReference(AcGePoint3d(0, 0, 0), below));
}

// A frame (the window's border) and a circle of the radius about its middle.
std::function<void(AcDbDatabase*)> CircleInFrame(double radius) {
    return [radius](AcDbDatabase* db) {
        auto* border = new AcDbPolyline();
        const double corners[4][2] = {{0, 0}, {420, 0}, {420, 297}, {0, 297}};
        for (unsigned i = 0; i < 4; ++i) border->addVertexAt(i, AcGePoint2d(corners[i][0], corners[i][1]));
        border->setClosed(true);
        arxsim::AddToModelSpace(db, border);
        arxsim::AddToModelSpace(db, new AcDbCircle(AcGePoint3d(210, 148, 0), AcGeVector3d::kZAxis, radius));
    };
}

// A dashed pattern whose lines stand 1e308 apart along them and across.
void EnormousPatternOffset(AcDbDatabase* db) {
    auto* hatch = new AcDbHatch();
    hatch->setPattern(AcDbHatch::kUserDefined, L"_USER");
    hatch->appendLoop(AcDbHatch::kExternal, Square(db, 10, 10, 270));
    arxsim::EntityAccess::SetPatternLines(hatch, {{0, AcGePoint2d(0, 0), AcGeVector2d(1e308, 1), {2, -1}},
                               {PI / 4, AcGePoint2d(0, 0), AcGeVector2d(1, 1e308), {2, -1}},
                               {PI / 2, AcGePoint2d(0, 0), AcGeVector2d(1e308, 1e308), {1e-300, -1e-300}}});
    arxsim::AddToModelSpace(db, hatch);
}

// Texts far taller than the window, crossing it.
void HugeTexts(AcDbDatabase* db) {
    arxsim::AddToModelSpace(db, new AcDbText(AcGePoint3d(-2000, -1000, 0), L"HUGE 5000", AcDbObjectId::kNull, 5000));
    arxsim::AddToModelSpace(db, new AcDbText(AcGePoint3d(-20000, -10000, 0), L"HUGE 50000", AcDbObjectId::kNull, 50000));
    AcDbObjectId block = Block(db, L"LABEL");
    arxsim::AddToBlock(block, new AcDbText(AcGePoint3d(0, 0, 0), L"LABEL", AcDbObjectId::kNull, 0.2));
    auto* ref = new AcDbBlockReference(AcGePoint3d(100, 200, 0), block);
    ref->setScaleFactors(AcGeScale3d(3256, -1843, 1));
    arxsim::AddToModelSpace(db, ref);
}

// A multiline text of 22,000 stacks, each within the one before.
void NestedStacks(AcDbDatabase* db) {
    std::wstring contents;
    for (int i = 0; i < 22000; ++i) contents += L"{\\S";
    contents += std::wstring(22000, L'}');
    auto* note = new AcDbMText();
    note->setLocation(AcGePoint3d(10, 280, 0));
    note->setTextHeight(5);
    note->setContents(contents.c_str());
    arxsim::AddToModelSpace(db, note);
}

struct Hostile {
    const char* name;
    std::function<void(AcDbDatabase*)> make;
    AcGePoint3d lo, hi;  // the window printed
};

const std::vector<Hostile>& HostileDrawings() {
    static const std::vector<Hostile> drawings = {
        {"arrays-of-arrays", ArraysOfArrays, {0, 0, 0}, {100000, 100000, 0}},
        {"doubling-nest", DoublingNest, {0, 0, 0}, {30, 21.2, 0}},
        {"circle-1e18", CircleInFrame(1e18), {0, 0, 0}, {420, 297, 0}},
        {"circle-1e30", CircleInFrame(1e30), {0, 0, 0}, {420, 297, 0}},
        {"circle-1e308", CircleInFrame(1e308), {0, 0, 0}, {420, 297, 0}},
        {"pattern-offset-1e308", EnormousPatternOffset, {0, 0, 0}, {420, 297, 0}},
        {"huge-texts", HugeTexts, {0, 0, 0}, {420, 297, 0}},
        {"nested-stacks", NestedStacks, {0, 0, 0}, {420, 297, 0}},
    };
    return drawings;
}

// ---- measuring ----

// The process's peak resident memory, kB. (Not getrusage's: a process
// started from this one keeps the starting process's peak in it.)
long PeakKb() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return -1;
    char line[256];
    long kb = -1;
    while (std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1) break;
    std::fclose(status);
    return kb;
}

// One process's run, in a run of the stand-in of its own on the folder.
struct Session {
    explicit Session(const std::string& dir) {
        settings.drives[L'B'] = {dir, false, L""};
        run = std::make_unique<sim::Run>(settings);
    }
    sim::RunSettings settings;
    std::unique_ptr<sim::Run> run;
};

AcDbDatabase* Read(const std::wstring& file) {
    auto* db = new AcDbDatabase(false, true);
    // (Naming the reader's error also keeps the drawing-file module linked in.)
    if (db->readDwgFile(file.c_str()) != Acad::eOk) {
        std::fprintf(stderr, "bench_render: %s\n", dxf::LastReadError().c_str());
        std::exit(1);
    }
    return db;
}

// Draws the window fitted on an A3 page or a 1600 x 1200 picture; false
// with the reason in `error`.
bool Render(AcDbDatabase* db, bool pdf, AcGePoint3d lo, AcGePoint3d hi, const std::string& path, std::string& error) {
    render::Sheet sheet{pdf, pdf ? 420.0 : 1600.0, pdf ? 297.0 : 1200.0};
    render::Placement at;
    at.windowMin = lo;
    at.windowMax = hi;
    at.scale = std::min(sheet.width / (hi.x - lo.x), sheet.height / (hi.y - lo.y));
    return render::RenderDrawing(db, sheet, at, render::Look{}, path, error);
}

bool Render(AcDbDatabase* db, bool pdf, AcGePoint3d lo, AcGePoint3d hi, const std::string& path) {
    std::string error;
    if (Render(db, pdf, lo, hi, path, error)) return true;
    std::fprintf(stderr, "bench_render: %s\n", error.c_str());
    return false;
}

// A file's bytes as a 64-bit FNV-1a digest, in hex; a PDF's creation date
// (the run's clock) left out.
std::string Digest(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (size_t at = bytes.find("/CreationDate ("); at != std::string::npos)
        bytes.erase(at, bytes.find(')', at) + 1 - at);
    unsigned long long h = 14695981039346656037ULL;
    for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ULL;
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", h);
    return in ? text : "";
}

// Holds the calling process to the first processor.
void OnFirstProcessor() {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(0, &one);
    sched_setaffinity(0, sizeof one, &one);
}

// Runs this program again with `args` in a process of its own, killed
// after `limit` seconds; what it printed, or empty when it failed. `busy`:
// held to the first processor, which another process keeps busy meanwhile.
std::string InChild(const std::vector<std::string>& args, unsigned limit, bool busy = false) {
    std::fflush(stdout);
    // The spinner starts before the pipe: holding its write end, it would
    // keep the reading below from ever seeing the end.
    pid_t spinner = -1;
    if (busy && (spinner = fork()) == 0) {
        OnFirstProcessor();
        // A volatile counter: the loop is not folded away.
        volatile unsigned long long spun = 0;
        for (;;) spun = spun + 1;
    }
    int ends[2];
    if (pipe(ends) != 0) {
        if (spinner > 0) kill(spinner, SIGKILL), waitpid(spinner, nullptr, 0);
        return "";
    }
    pid_t child = fork();
    if (child == 0) {
        if (busy) OnFirstProcessor();
        close(ends[0]);
        dup2(ends[1], 1);
        alarm(limit);
        std::vector<char*> argv{const_cast<char*>("bench_render")};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv("/proc/self/exe", argv.data());
        _exit(127);
    }
    close(ends[1]);
    std::string out;
    char buffer[4096];
    ssize_t n;
    while ((n = read(ends[0], buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<size_t>(n));
    close(ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (spinner > 0) {
        kill(spinner, SIGKILL);
        waitpid(spinner, nullptr, 0);
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "";
    return out;
}

// bench_render --digest DIR FILE PDF: opens the drawing, draws it to a PDF
// page (PDF 1) or a PNG and prints the digest of what it wrote.
int PrintDigest(const std::string& dir, const std::string& file, bool pdf) {
    Session session(dir);
    AcDbDatabase* db = Read(win::FromUtf8(file));
    std::string path = dir + (pdf ? "/digest.pdf" : "/digest.png");
    if (!Render(db, pdf, {0, 0, 0}, {kWidth, kHeight, 0}, path)) return 1;
    std::printf("%s\n", Digest(path).c_str());
    return 0;
}

// bench_render --peak DIR FILE DRAW: opens the drawing (and draws it to a
// PNG when DRAW is 1) and prints the process's peak memory, kB.
int Peak(const std::string& dir, const std::string& file, bool draw) {
    Session session(dir);
    AcDbDatabase* db = Read(win::FromUtf8(file));
    if (draw && !Render(db, false, {0, 0, 0}, {kWidth, kHeight, 0}, dir + "/memory.png")) return 1;
    std::printf("%ld\n", PeakKb());
    return 0;
}

// bench_render --hostile DIR N: prints drawing N of HostileDrawings to a
// PDF page and to a PNG; prints the seconds each took, the peak memory (kB)
// and the transcript's line about the print, if any.
int PrintHostile(const std::string& dir, size_t n) {
    const Hostile& h = HostileDrawings().at(n);
    Session session(dir);
    arxsim::NewDocument();
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    h.make(db);
    sim::Transcript::Get().Clear();
    std::string pdfError, pngError;
    bool pdfWhole = true, pngWhole = true;
    double pdfWall = 0, pngWall = 0;
    double pdf = ProcessorSeconds([&] {
        pdfWall = Seconds([&] { pdfWhole = Render(db, true, h.lo, h.hi, dir + "/" + h.name + ".pdf", pdfError); });
    });
    double png = ProcessorSeconds([&] {
        pngWall = Seconds([&] { pngWhole = Render(db, false, h.lo, h.hi, dir + "/" + h.name + ".png", pngError); });
    });
    // Both whole, or both failed for the same reason (the budget is the
    // same for a page and a picture).
    if (pdfWhole != pngWhole) return 1;
    std::string said = pdfWhole ? "whole" : "failed: " + pngError.substr(pngError.find(": ") + 2);
    std::printf("%.3f %.3f %.3f %.3f %ld %s\n", pdf, png, pdfWall, pngWall, PeakKb(), said.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    host::StartPlatform();
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 4 && args[0] == "--peak") return Peak(args[1], args[2], args[3] == "1");
    if (args.size() == 3 && args[0] == "--hostile") return PrintHostile(args[1], std::stoul(args[2]));
    if (args.size() == 4 && args[0] == "--digest") return PrintDigest(args[1], args[2], args[3] == "1");
    int count = !args.empty() ? std::atoi(args[0].c_str()) : 100000;
    std::string dir = std::filesystem::temp_directory_path() / ("qevbench-render-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    Targets targets;

    struct Case {
        std::string name;
        std::function<void(AcDbDatabase*)> fill;
        bool memory;  // whether its memory is measured too
    };
    const std::vector<Case> cases = {
        {"mix of " + std::to_string(count) + " entities", [count](AcDbDatabase* db) { FillMix(db, count); }, false},
        {"10,000 notes with codes", [](AcDbDatabase* db) { FillNotes(db, 10000); }, true},
        {"1,000 pattern hatches", [](AcDbDatabase* db) { FillHatches(db, 1000); }, true},
        {"20,000 dashed lines and arcs", [](AcDbDatabase* db) { FillDashed(db, 20000); }, false},
    };
    for (size_t c = 0; c < cases.size(); ++c) {
        const Case& k = cases[c];
        std::wstring file = L"B:\\case" + std::to_wstring(c) + L".dxf";
        std::string png = dir + "/case" + std::to_string(c) + ".png";
        {
            Session session(dir);
            std::srand(7);
            arxsim::NewDocument();
            AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
            k.fill(db);
            if (Acad::ErrorStatus es = db->saveAs(file.c_str()); es != Acad::eOk) {
                std::fprintf(stderr, "bench_render: cannot write the drawing: %ls\n", acadErrorStatusText(es));
                return 1;
            }
            // Processor time (every thread's): the machine is shared, so a
            // busy moment elsewhere does not weigh on the figures.
            std::vector<double> reads, draws, pages, ratios, pageRatios;
            // Every run's picture and page: each drawn whole, the same bytes every time.
            std::vector<std::string> pictures, pdfs;
            std::string pdf = dir + "/case" + std::to_string(c) + ".pdf";
            for (int i = 0; i < kRuns; ++i) {
                reads.push_back(ProcessorSeconds([&] { delete Read(file); }));
                draws.push_back(ProcessorSeconds([&] {
                    if (!Render(db, false, {0, 0, 0}, {kWidth, kHeight, 0}, png)) std::abort();
                }));
                pages.push_back(ProcessorSeconds([&] {
                    if (!Render(db, true, {0, 0, 0}, {kWidth, kHeight, 0}, pdf)) std::abort();
                }));
                ratios.push_back(draws.back() / reads.back());
                pageRatios.push_back(pages.back() / reads.back());
                pictures.push_back(Digest(png));
                pdfs.push_back(Digest(pdf));
            }
            std::printf("render/%s, processor time, medians of %d runs: read DXF %.1f ms (%.1f MB), render 1600x1200 "
                        "PNG %.1f ms, A3 PDF page %.1f ms\n",
                        k.name.c_str(), kRuns, Median(reads) * 1000,
                        std::filesystem::file_size(dir + "/case" + std::to_string(c) + ".dxf") / 1e6,
                        Median(draws) * 1000, Median(pages) * 1000);
            targets.Check(Median(ratios) <= 2.0, "%s: PNG render / read %.2f (median of the runs' ratios), target <= 2.00",
                          k.name.c_str(), Median(ratios));
            targets.Check(Median(pageRatios) <= 2.0,
                          "%s: PDF page render / read %.2f (median of the runs' ratios), target <= 2.00", k.name.c_str(),
                          Median(pageRatios));
            // The same again in a process held to a processor another keeps busy.
            std::string path = dir + "/case" + std::to_string(c) + ".dxf";
            std::string busyPicture = InChild({"--digest", dir, path, "0"}, 600, true);
            std::string busyPage = InChild({"--digest", dir, path, "1"}, 600, true);
            auto allSame = [](const std::vector<std::string>& digests) {
                return !digests[0].empty() &&
                       std::all_of(digests.begin(), digests.end(), [&](const std::string& d) { return d == digests[0]; });
            };
            targets.Check(allSame(pictures) && busyPicture == pictures[0] + "\n",
                          "%s: whole, the same PNG (%s) on %d runs and on a busy processor (%s), target: the same",
                          k.name.c_str(), pictures[0].c_str(), kRuns,
                          busyPicture.empty() ? "failed" : busyPicture.substr(0, busyPicture.size() - 1).c_str());
            targets.Check(allSame(pdfs) && busyPage == pdfs[0] + "\n",
                          "%s: whole, the same PDF page (%s) on %d runs and on a busy processor (%s), target: the same",
                          k.name.c_str(), pdfs[0].c_str(), kRuns,
                          busyPage.empty() ? "failed" : busyPage.substr(0, busyPage.size() - 1).c_str());
        }
        if (k.memory) {
            std::string path = dir + "/case" + std::to_string(c) + ".dxf";
            auto peak = [&](const char* draw) {
                std::string out = InChild({"--peak", dir, path, draw}, 600);
                return out.empty() ? -1.0 : std::atof(out.c_str()) / 1024;
            };
            double open = peak("0"), drawn = peak("1");
            std::printf("render/%s: peak memory %.0f MB opened, %.0f MB opened and drawn\n", k.name.c_str(), open, drawn);
            targets.Check(open > 0 && drawn > 0 && drawn <= 2 * open,
                          "%s: memory drawn / opened %.2f, target <= 2.00", k.name.c_str(), drawn / open);
        }
    }

    // Each drawing made to break a print, printed to a page and a picture
    // in a process of its own (killed after a minute).
    for (size_t n = 0; n < HostileDrawings().size(); ++n) {
        const char* name = HostileDrawings()[n].name;
        std::string out = InChild({"--hostile", dir, std::to_string(n)}, 60);
        double pdf = -1, png = -1, pdfWall = -1, pngWall = -1;
        long peak = -1;
        char said[512] = "";
        bool ran = !out.empty() &&
                   std::sscanf(out.c_str(), "%lf %lf %lf %lf %ld %511[^\n]", &pdf, &png, &pdfWall, &pngWall, &peak, said) >= 5;
        if (ran)
            std::printf("render/hostile %s: PDF page %.2f s (%.2f s wall), PNG %.2f s (%.2f s wall), peak %.0f MB%s%s\n",
                        name, pdf, pdfWall, png, pngWall, peak / 1024.0, *said ? "; " : "", said);
        if (ran)
            targets.Check(std::max(pdf, png) <= 5 && peak / 1024.0 <= 300,
                          "hostile %s: %.2f s of processor time, %.0f MB, target <= 5 s and <= 300 MB a print, whole or "
                          "failed", name, std::max(pdf, png), peak / 1024.0);
        else
            targets.Check(false, "hostile %s: the page and the picture disagreed, or did not finish within a minute",
                          name);
    }
    std::filesystem::remove_all(dir);
    return targets.Status();
}
