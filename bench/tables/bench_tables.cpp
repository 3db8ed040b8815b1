// bench_tables SUPPORT_FOLDER [ROWS]: a parts list of ROWS rows drawn into an
// A4 landscape frame (InsertTable) and read back (ReadTableRows), as the
// table dialogs do, against the floor: the same references with the same
// attributes made directly through the API (model space opened once, the
// attribute definitions collected once) and read back directly (the same
// window selection, then each reference's attributes). Two placements: the
// table at scale 1 in a frame at scale 10, and at scale 0.02 in a frame at
// scale 1. Times are medians; the ratio is ours over the floor.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <string>
#include <vector>

#include "ArxUtility.h"
#include "BlockAttributes.h"
#include "FrameGeometry.h"
#include "GeomSelect.h"
#include "TableBlocks.h"
#include "TableRead.h"
#include "arx/session.h"
#include "host/Host.h"
#include "host/Platform.h"
#include "sim/run.h"
#include "timing.h"

extern "C" AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode msg, void* pkt);
extern "C" BOOL DllMain(HINSTANCE instance, DWORD reason, void*);

namespace {

constexpr int kRepeats = 9;
const wchar_t* const kSection = L"DIADETAILS";
const wchar_t* const kBlock = L"QEV_DETAILS";

struct Placement {
    const char* name;
    double frameScale, tableScale;
};

// The grid a dialog would hold: ROWS rows of six cells.
void FillGrid(CListCtrl& grid, int rows) {
    grid.Create(LVS_REPORT, CRect(0, 0, 400, 300), nullptr, 108);  // a window of its own
    for (int c = 0; c < 6; ++c) grid.InsertColumn(c, L"c", LVCFMT_LEFT, 40);
    for (int r = 0; r < rows; ++r) {
        CString code;
        code.Format(L"%d", r + 1);
        grid.InsertItem(r, code);
        grid.SetItemText(r, 1, L"压铆");
        grid.SetItemText(r, 2, L"M4");
        grid.SetItemText(r, 3, L"2");
        grid.SetItemText(r, 4, L"3.3");
        grid.SetItemText(r, 5, L"外购");
    }
}

void EraseAll(const AcDbObjectIdArray& ids) {
    for (int i = 0; i < ids.length(); ++i) {
        AcDbEntity* e = nullptr;
        if (acdbOpenObject(e, ids[i], AcDb::kForWrite) == Acad::eOk) {
            e->erase();
            e->close();
        }
    }
}

// The plug-in's way: draw, then read back. Returns the rows read.
int Ours(const PlacedFrame& frame, double tableScale, CListCtrl& grid, const CString& ini, AcDbObjectIdArray& ids) {
    CDocLock lock;
    AcDbObjectId block;
    TableSettings settings;
    ReadTableSettings(ini, kSection, settings);
    CreateTableRowBlock(&block, settings, kBlock, L"RB", L"");
    AcGePoint3d at = frame.tablePoints[kTableDetail];
    AcGeScale3d scale(tableScale);
    InsertTable(block, &at, &scale, settings, &grid);
    CStringArray values;
    int columns = 0;
    ReadTableRows(frame, kSection, kBlock, L"YL", ids, values, columns);
    return columns ? static_cast<int>(values.GetSize() / columns) : 0;
}

// The floor: the same references and attributes, made and read directly.
int Floor(const PlacedFrame& frame, double tableScale, CListCtrl& grid, AcDbObjectIdArray& ids) {
    CDocLock lock;
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    AcDbBlockTable* table = nullptr;
    db->getBlockTable(table, AcDb::kForRead);
    AcDbObjectId block;
    table->getAt(kBlock, block);
    AcDbBlockTableRecord* space = nullptr;
    table->getAt(ACDB_MODEL_SPACE, space, AcDb::kForWrite);
    table->close();
    std::vector<AcDbAttributeDefinition*> defs;
    AcDbBlockTableRecord* record = nullptr;
    acdbOpenObject(record, block, AcDb::kForRead);
    AcDbBlockTableRecordIterator* it = nullptr;
    record->newIterator(it);
    for (; !it->done(); it->step()) {
        AcDbEntity* e = nullptr;
        it->getEntity(e, AcDb::kForRead);
        if (auto* def = AcDbAttributeDefinition::cast(e))
            defs.push_back(def);
        else
            e->close();
    }
    delete it;
    record->close();

    AcGePoint3d at = frame.tablePoints[kTableDetail];
    const AcGeScale3d scale(tableScale);
    for (int r = -1; r < grid.GetItemCount(); ++r) {
        auto* ref = new AcDbBlockReference(at, block);
        ref->setScaleFactors(scale);
        AcDbObjectId id;
        space->appendAcDbEntity(id, ref);
        ref->setLayer(L"MARK");
        const AcGeMatrix3d transform = ref->blockTransform();
        for (size_t c = 0; c < defs.size(); ++c) {
            auto* attribute = new AcDbAttribute();
            attribute->setPropertiesFrom(defs[c]);
            attribute->setAttributeFromBlock(defs[c], transform);
            ref->appendAttribute(attribute);
            if (r >= 0) attribute->setTextString(grid.GetItemText(r, static_cast<int>(c)));
            attribute->close();
        }
        ref->close();
        at.y += 5 * tableScale;
    }
    for (AcDbAttributeDefinition* def : defs) def->close();
    space->close();

    // Read back: the window selection, then each reference's attributes.
    resbuf* filter = acutBuildList(RTDXF0, L"INSERT", 2, kBlock, RTNONE);
    SelectInWindow(frame.points[kFrameLB], frame.points[kFrameRT], filter, L"W", ids);
    acutRelRb(filter);
    int rows = 0;
    for (int i = 0; i < ids.length(); ++i) {
        AcDbBlockReference* ref = nullptr;
        if (acdbOpenObject(ref, ids[i], AcDb::kForRead) != Acad::eOk) continue;
        AcDbObjectIterator* attributes = ref->attributeIterator();
        CStringArray cells;
        for (; !attributes->done(); attributes->step()) {
            AcDbAttribute* attribute = nullptr;
            if (acdbOpenObject(attribute, attributes->objectId(), AcDb::kForRead) != Acad::eOk) continue;
            cells.Add(attribute->textString());
            attribute->close();
        }
        delete attributes;
        ref->close();
        ++rows;
    }
    return rows - 1;  // the header
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_tables SUPPORT_FOLDER [ROWS]\n");
        return 2;
    }
    const int rows = argc > 2 ? std::atoi(argv[2]) : 200;
    host::StartPlatform();
    sim::Run run;
    // The plug-in's folder, drive P:, installed from the shipped files.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("qevbench-tables-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    for (const auto& entry : std::filesystem::directory_iterator(argv[1]))
        if (entry.is_regular_file()) std::filesystem::copy_file(entry.path(), folder / entry.path().filename(),
                                                                std::filesystem::copy_options::overwrite_existing);
    sim::Settings().drives[L'P'] = {folder.string(), false, L""};
    arxsim::NewDocument();
    host::Host host;
    std::string error;
    if (!host.LoadLinked(acrxEntryPoint, L"P:\\UdqevCad.arx", DllMain, error)) {
        std::fprintf(stderr, "bench_tables: %s\n", error.c_str());
        return 1;
    }
    host.StartApp();
    const CString ini = L"P:\\Config.ini";
    CListCtrl grid;
    FillGrid(grid, rows);

    const Placement placements[] = {{"table scale 1 in a frame at scale 10", 10, 1},
                                    {"table scale 0.02 in a frame at scale 1", 1, 0.02}};
    std::printf("%d-row parts list: insert + read back (median of %d)\n", rows, kRepeats);
    Targets targets;
    bool failed = false;
    for (const Placement& p : placements) {
        AcDbObjectId frameId;
        {
            CDocLock lock;
            AcDbObjectId frameBlock;
            EnsureBlockFromDwg(L"P:\\VOVI-A4L.dwg", L"VOVI-A4L", &frameBlock);
            InsertBlockWithAttributes(&frameId, AcGePoint3d(0, 0, 0), frameBlock, AcGeScale3d(p.frameScale), nullptr, L"0");
        }
        PlacedFrame frame;
        ReadPlacedFrame(frameId, frame);
        std::vector<double> ours, floor;
        int ourRows = 0, floorRows = 0;
        for (int i = 0; i < kRepeats; ++i) {
            AcDbObjectIdArray ids;
            ours.push_back(Seconds([&] { ourRows = Ours(frame, p.tableScale, grid, ini, ids); }));
            EraseAll(ids);
            ids.setLogicalLength(0);
            floor.push_back(Seconds([&] { floorRows = Floor(frame, p.tableScale, grid, ids); }));
            EraseAll(ids);
        }
        const double a = Median(ours), b = Median(floor);
        std::printf("  %-40s ours %.2f ms (%d rows)  floor %.2f ms (%d rows)  ratio %.2f\n", p.name, a * 1e3, ourRows,
                    b * 1e3, floorRows, a / b);
        // A table not read back whole is a fault, not a figure.
        if (ourRows != rows || floorRows != rows) failed = true;
        targets.Check(a / b <= 2.0, "%s: ours / floor %.2f, target <= 2", p.name, a / b);
        CDocLock lock;
        AcDbEntity* e = nullptr;
        if (acdbOpenObject(e, frameId, AcDb::kForWrite) == Acad::eOk) {
            e->erase();
            e->close();
        }
    }
    host.UnloadApp();
    std::filesystem::remove_all(folder);
    if (failed) std::fprintf(stderr, "bench_tables: a table was not read back with its %d rows\n", rows);
    return failed ? 1 : targets.Status();
}
