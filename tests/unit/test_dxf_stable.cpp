// Drawing files stay what they were: a generated drawing and the sample
// drawings are written exactly as recorded (the digests below were taken
// from the writer before the reader and writer were made faster), and a
// file read and written again keeps its groups, only handles renumbered.
// A mismatch leaves the file written in the build folder for a diff.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <random>
#include <sstream>

#include "TestRun.h"
#include "arx/arx.h"
#include "arx/drawingsim.h"
#include "dxf/dxf.h"

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// FNV-1a: enough to tell one written file from another.
unsigned long long Digest(const std::string& bytes) {
    unsigned long long h = 14695981039346656037ull;
    for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
    return h;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// The first group where two written files differ ("" when none).
std::string FirstDifference(const std::string& a, const std::string& b) {
    std::vector<std::string> x = Lines(a), y = Lines(b);
    if (x.size() != y.size()) return "line counts " + std::to_string(x.size()) + " and " + std::to_string(y.size());
    for (size_t i = 0; i + 1 < x.size(); i += 2) {
        if (x[i] != y[i]) return "line " + std::to_string(i + 1) + ": code " + x[i] + " against " + y[i];
        if (x[i + 1] != y[i + 1])
            return "line " + std::to_string(i + 2) + " (group " + x[i] + "): '" + x[i + 1] + "' against '" + y[i + 1] + "'";
    }
    return "";
}

// Awkward doubles from fixed bits, the same on every machine.
class Numbers {
public:
    double next(double scale) {
        return std::ldexp(static_cast<double>(m_bits() >> 11), -53) * scale - scale / 2;
    }

private:
    std::mt19937_64 m_bits{20261214};
};

// Every entity kind the shop's drawings are made of, a block with
// attributes and references to it, on two layers.
void Generate(AcDbDatabase* db) {
    Numbers n;
    AcDbObjectId cut = arxsim::AddLayer(db, L"切割", 1);
    AcDbObjectId block = arxsim::AddBlock(db, L"PART", AcGePoint3d(1.5, -2.25, 0));
    arxsim::AddToBlock(block, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0)));
    for (const wchar_t* tag : {L"NO", L"QTY"}) {
        auto* def = new AcDbAttributeDefinition(AcGePoint3d(0, 2, 0), L"1", tag, tag);
        def->setHeight(2.5);
        arxsim::AddToBlock(block, def);
    }
    // Each draw is its own statement: the order in which a call's arguments
    // are evaluated differs between compilers, and so would the drawing.
    for (int i = 0; i < 120; ++i) {
        const double py = n.next(1e4), px = n.next(1e4);
        AcGePoint3d p(px, py, 0);
        AcDbEntity* e = nullptr;
        switch (i % 8) {
        case 0: {
            const double z = n.next(1), y = n.next(1e4), x = n.next(1e4);
            e = new AcDbLine(p, AcGePoint3d(x, y, z));
            break;
        }
        case 1: e = new AcDbCircle(p, AcGeVector3d::kZAxis, std::abs(n.next(100)) + 0.1); break;
        case 2: {
            const double end = n.next(6) + 3.5, start = n.next(6), radius = std::abs(n.next(50)) + 0.1;
            e = new AcDbArc(p, radius, start, end);
            break;
        }
        case 3: {
            auto* pl = new AcDbPolyline();
            for (unsigned k = 0; k < 4; ++k) {
                const double bulge = k == 1 ? n.next(2) : 0;
                const double y = p.y + n.next(20), x = p.x + n.next(20);
                pl->addVertexAt(k, AcGePoint2d(x, y), bulge);
            }
            pl->setClosed(i % 16 == 3);
            e = pl;
            break;
        }
        case 4: e = new AcDbText(p, i % 3 ? L"PART-0042 t=1.5" : L"中文 %%C20 ^J", AcDbObjectId::kNull, 2.5, n.next(6)); break;
        case 5: {
            const double y = n.next(10), x = n.next(30) + 40;
            e = new AcDbEllipse(p, AcGeVector3d::kZAxis, AcGeVector3d(x, y, 0), 0.5);
            break;
        }
        case 6: e = new AcDbRotatedDimension(0, p, AcGePoint3d(p.x + 25.4, p.y, 0), AcGePoint3d(p.x, p.y + 8, 0)); break;
        default: arxsim::InsertBlock(db, block, p, 1.0, n.next(6)); break;
        }
        if (!e) continue;
        if (i % 5 == 0) e->setLayer(cut);
        arxsim::AddToModelSpace(db, e);
    }
}

class DxfStableTest : public RunTest {
protected:
    // Checks `written` against its recorded digest, and that reading and
    // writing it again gives the same file, byte for byte.
    void Check(const std::string& name, const std::string& written, unsigned long long digest) {
        SCOPED_TRACE(name);
        if (Digest(written) != digest) {
            std::string kept = std::string(QEV_BINARY_DIR) + "/dxf-stable-" + name + ".dxf";
            std::ofstream(kept, std::ios::binary) << written;
            ADD_FAILURE() << "the file written differs from before (digest " << Digest(written) << "); it is in " << kept;
        }
        auto* again = new AcDbDatabase(false, true);
        ASSERT_EQ(dxf::ReadDrawing(again, written), Acad::eOk) << dxf::LastReadError();
        EXPECT_EQ(FirstDifference(written, dxf::WriteDrawing(again)), "");
        delete again;
    }
};

TEST_F(DxfStableTest, GeneratedAndSampleDrawingsAreWrittenAsBefore) {
    auto* db = new AcDbDatabase(true, true);
    Generate(db);
    Check("generated", dxf::WriteDrawing(db), 3219332686749986066ull);
    delete db;

    const struct {
        const char* file;
        unsigned long long digest;
    } samples[] = {
        // Drawings ezdxf made: their layouts and header variables are kept
        // as read, with their handles and plot settings (the group dictionary
        // its handle too), and the handles a save gives out anew start just
        // above those the drawing holds.
        {"examples/part.dxf", 8450990726566484647ull},
        {"examples/bracket.dxf", 7228298082475790346ull},
        {"tests/fuzz/seeds/dxf/line.dxf", 3569992733041183940ull},
    };
    for (const auto& sample : samples) {
        auto* read = new AcDbDatabase(false, true);
        ASSERT_EQ(dxf::ReadDrawing(read, ReadFile(std::string(QEV_SOURCE_DIR) + "/" + sample.file)), Acad::eOk)
            << sample.file << ": " << dxf::LastReadError();
        std::string name = sample.file;
        name = name.substr(name.rfind('/') + 1);
        name.erase(name.rfind('.'));
        Check(name, dxf::WriteDrawing(read), sample.digest);
        delete read;
    }
}

// Reals are written as the shortest text that reads back to the same double
// (with ".0" where that text has no point), whichever way the writer finds
// it: drawing-grid values near the edges of the short way, and others.
TEST_F(DxfStableTest, RealsAreTheShortestTextThatReadsBack) {
    std::vector<double> values = {0.0, -0.0, 1.0, -1.0, 0.5, 0.0625, 0.0625 - 1.0 / 1024, 0.1, 1.0 / 3, 1e-3,
                                  99999.0, 99999.9990234375, 1e5, -1e5, 123456.0, 1e15, 4.75, -12.5, 2e-310};
    for (double start : {0.0, 0.0625 - 0.01, 1.0 - 0.01, 99999.0, 4096.0})
        for (int k = -20; k <= 20; ++k) values.push_back(start + k / 1024.0);
    Numbers n;
    for (int i = 0; i < 2000; ++i) values.push_back(n.next(i % 2 ? 1e5 : 2e5));
    for (int i = 0; i < 2000; ++i) values.push_back(std::round(n.next(1e6)) / 1024);
    auto* db = new AcDbDatabase(true, true);
    for (double v : values) {
        char buf[64];
        char* end = std::to_chars(buf, buf + sizeof buf, v == 0 ? 0.0 : v).ptr;
        std::string shortest(buf, end);
        if (shortest.find_first_of(".e") == std::string::npos) shortest += ".0";
        dxf::Writer w(db);
        w.real(40, v);
        EXPECT_EQ(w.finish(), " 40\n" + shortest + "\n") << v;
    }
    delete db;
}

// Texts of every length go out whole, each group on its two lines: short
// ones are put together with their code, long ones are not.
TEST_F(DxfStableTest, TextsOfEveryLengthAreWrittenWhole) {
    auto* db = new AcDbDatabase(true, true);
    for (size_t length : {0, 1, 200, 238, 239, 240, 241, 255, 256, 257, 5000}) {
        std::string ascii(length, 'a'), chinese;
        for (size_t i = 0; i < length; ++i) chinese += "中";
        dxf::Writer w(db);
        w.text(1, std::wstring(length, L'a'));
        w.text(1000, std::wstring(length, L'中'));
        w.text(-3, ascii.c_str());
        EXPECT_EQ(w.finish(), "  1\n" + ascii + "\n1000\n" + chinese + "\n -3\n" + ascii + "\n") << length;
    }
    delete db;
}

// A file is written straight to disk with its header's handle seed filled
// in at the end; it must hold what WriteDrawing gives, also where the
// handles the file takes past the header make the seed one digit longer.
TEST_F(DxfStableTest, AFileHoldsTheTextAndASeedAboveEveryHandle) {
    TempFolder folder{L'D'};
    auto* sized = new AcDbDatabase(true, true);
    sized->setHandseed(AcDbHandle(0x100));
    Generate(sized);
    const unsigned long long taken = sized->handseed().value() - 0x100;
    delete sized;
    // Starts such that the seed passes 0x1000 before, during and after the body.
    for (unsigned long long start = 0x1000 - taken - 24; start <= 0x1000 - taken; ++start) {
        SCOPED_TRACE(start);
        auto* db = new AcDbDatabase(true, true);
        db->setHandseed(AcDbHandle(start));
        Generate(db);
        std::string text = dxf::WriteDrawing(db);
        ASSERT_EQ(dxf::WriteDrawingFile(db, folder.Linux() + "/seed.dxf"), Acad::eOk);
        delete db;
        ASSERT_EQ(folder.ReadBytes("seed.dxf"), text);

        std::vector<std::string> lines = Lines(text);
        unsigned long long seed = 0, highest = 0;
        for (size_t i = 0; i + 3 < lines.size(); i += 2)
            if (lines[i + 1] == "$HANDSEED") seed = std::stoull(lines[i + 3], nullptr, 16);
        for (size_t i = 2; i + 1 < lines.size(); i += 2)
            if (int code = std::atoi(lines[i].c_str()); (code == 5 || code == 105) && lines[i - 1] != "$HANDSEED")
                highest = std::max(highest, std::stoull(lines[i + 1], nullptr, 16));
        EXPECT_GT(seed, highest);
    }
}

// A file read from disk gives its bytes back as the read leaves them behind;
// whatever is read later (objects kept from another program, the header,
// blocks, handles named late) must not need them: a large file, with the
// objects ezdxf wrote after its entities, reads as its text does.
TEST_F(DxfStableTest, ALargeFileReadsAsItsTextDoes) {
    TempFolder folder{L'D'};
    auto* db = new AcDbDatabase(false, true);
    ASSERT_EQ(dxf::ReadDrawing(db, ReadFile(std::string(QEV_SOURCE_DIR) + "/examples/part.dxf")), Acad::eOk);
    Generate(db);
    for (int i = 0; i < 30000; ++i) {
        AcGePoint3d p(i % 200 * 5.0, i / 200 * 5.0, 0);
        if (i % 2) arxsim::AddToModelSpace(db, new AcDbLine(p, AcGePoint3d(p.x + 3, p.y + 1, 0)));
        else arxsim::AddToModelSpace(db, new AcDbText(p, L"PART-0042 t=1.5", AcDbObjectId::kNull, 2.5, 0.0));
    }
    std::string text = dxf::WriteDrawing(db);
    delete db;
    ASSERT_GT(text.size(), size_t{4} << 20);  // the bytes are given back a MiB at a time
    // As written, and with the BLOCKS section after the ENTITIES section,
    // whose bytes are then read again after them.
    std::string blocksLast = text;
    size_t blocks = blocksLast.find("SECTION\n  2\nBLOCKS\n"), entities = blocksLast.find("SECTION\n  2\nENTITIES\n");
    size_t objects = blocksLast.find("SECTION\n  2\nOBJECTS\n");
    ASSERT_TRUE(blocks < entities && entities < objects && objects != std::string::npos);
    blocksLast = blocksLast.substr(0, blocks) + blocksLast.substr(entities, objects - entities) +
                 blocksLast.substr(blocks, entities - blocks) + blocksLast.substr(objects);
    for (const std::string* file : {&text, &blocksLast}) {
        folder.WriteBytes("large.dxf", *file);
        auto* fromFile = new AcDbDatabase(false, true);
        auto* fromText = new AcDbDatabase(false, true);
        ASSERT_EQ(dxf::ReadDrawingFile(fromFile, folder.Linux() + "/large.dxf"), Acad::eOk) << dxf::LastReadError();
        ASSERT_EQ(dxf::ReadDrawing(fromText, *file), Acad::eOk);
        std::string a = dxf::WriteDrawing(fromFile), b = dxf::WriteDrawing(fromText);
        EXPECT_EQ(FirstDifference(a, b), "");
        EXPECT_TRUE(a == b);
        delete fromFile;
        delete fromText;
    }
}

}  // namespace
