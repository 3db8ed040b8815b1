/*
 * Saves a frame's title block and its drawn tables to the shop database, keyed by the drawing
 * number. SaveFrameToDb writes the TbComponentInfo record through g_FrameTagColumns. Each
 * RowTableInfo names where one drawn table goes. For each table, SaveDrawnTable checks approval,
 * reads the rows from the frame's window and hands them to ReplaceTableRows, which deletes and
 * re-adds the part's rows in one transaction. SaveFrameAll and SaveFrameTables run these steps for
 * a whole frame, and the Save*Table functions run them for one table.
 */
#include "DbSave.h"

#include "DbAccess.h"
#include "PlugInFiles.h"
#include "SharedTexts.h"
#include "TableRead.h"
#include "TextUtils.h"
#include "TitleBlockTags.h"

// ---- column tables -------------------------------------------------------------------

const FrameTagColumn g_FrameTagColumns[] = {
    {L"CUSTOMER", L"FCustomer"},   {L"PRODUCTNAME", L"PartName"}, {L"C'PN", L"CustNo"},
    {L"PRODUCTNO", L"PartNo"},     {L"PN", L"ComponentVer"},      {L"DRAW'NO.", L"ComponentNo"},
    {L"PART'NAME", L"ComponentName"}, {L"MAT'L", L"Mat"},         {L"THICK", L"Thick"},
    {L"QTY", L"UnitQty"},          {L"DRAW", L"EngUser"},         {L"DRAW'D", L"EngDate"},
    {L"FINISH", L"FBuff"},         {L"LEN", L"UnfoldLen"},        {L"WIDTH", L"UnfoldWid"},
    {L"MATKIND", L"MATKIND"},      {L"BENDQTY", L"BENDQTY"},      {L"HOLEQTY", L"HoleQty"},
    {L"MAXLEN", L"MaxLen"},        {L"STDMAT", L"FMatSpec"},
};
// This is computed from the array's size, so adding a pair updates the count (20 now).
const int g_nFrameTagColumnCount = sizeof g_FrameTagColumns / sizeof g_FrameTagColumns[0];

void FrameTagColumns(CStringArray& tags, CStringArray& columns) {
    tags.RemoveAll();
    columns.RemoveAll();
    for (const FrameTagColumn& pair : g_FrameTagColumns) {
        tags.Add(pair.szTag);
        columns.Add(pair.szColumn);
    }
}

namespace {

void FillList(CStringArray& list, std::initializer_list<LPCTSTR> names) {
    list.RemoveAll();
    for (LPCTSTR name : names) list.Add(name);
}

const ACHAR* const kUnfoldLenColumn = L"UnfoldLen";
const ACHAR* const kUnfoldWidColumn = L"UnfoldWid";
const ACHAR* const kCheckState = L"CheckState";
const ACHAR* const kStepColumn = L"Step";

CString MapValue(const CMapStringToString& map, LPCTSTR key) {
    CString value;
    // Lookup leaves value empty when the key is absent, so a missing tag and an empty one look
    // alike here.
    map.Lookup(key, value);  // missing counts as empty
    return value;
}

CADOStatement FrameRecordStatement(const CString& drawingNo) {
    // The drawing number is bound as a parameter, not pasted into the SQL text.
    return CADOStatement(L"SELECT * FROM TbComponentInfo WHERE ComponentNo = ?").Bind(drawingNo);
}

// The unfold sizes from LEN and WIDTH: LEN and WIDTH as numbers, or WIDTH as
// "length*width" when LEN is empty. False when both are empty: the columns
// are then left as they are.
bool UnfoldSizes(const CString& len, const CString& width, double& unfoldLen, double& unfoldWid) {
    // With LEN filled in, the two fields are read separately. WIDTH's "*" form is used only when
    // LEN is empty.
    if (!len.IsEmpty()) {
        unfoldLen = ParseLeadingNumber(len);
        unfoldWid = ParseLeadingNumber(width);
        return true;
    }
    if (width.IsEmpty()) return false;
    // Both sizes come from the same WIDTH text, one from each side of the "*".
    unfoldLen = ParseLeadingNumber(SplitAtChar(width, L'*', TRUE));
    unfoldWid = ParseLeadingNumber(SplitAtChar(width, L'*', FALSE));
    return true;
}

// The saver of one of the frame's tables: the drawing's rows replace the part's.
void SaveDrawnTable(const RowTableInfo& info, const FrameWindowRows& window, const CString& drawingNo) {
    // An empty number would replace the rows of every other frame without
    // one, and rows stored under it could never be found again.
    if (drawingNo.IsEmpty()) {
        PrintMissingDrawingNo();
        return;
    }
    // Approval is checked before the drawing is read, so a refused table costs no selection work.
    if (!CheckRowsNotApproved(info, drawingNo)) return;
    CStringArray tags;
    ReadConfigList(info.section, L"BlkTag", tags);
    AcDbObjectIdArray ids;
    CStringArray values;
    int columns = 0;
    // If the rows cannot be read, the function returns here, and the database rows and the report
    // are untouched.
    if (!ReadTableRows(window, tags, info.blockName, L"YL", ids, values, columns)) return;
    ReplaceTableRows(info, info.label, drawingNo, values, columns);
}

// The frame's four tables, read from one selection of its window.
void SaveDrawnTables(const PlacedFrame& frame, const CString& drawingNo) {
    // The window is selected once and shared, and each table still gets its own approval check. A
    // refused table does not stop the others.
    const FrameWindowRows window = SelectFrameWindowRows(frame);
    for (const RowTableInfo* info : {&g_ProcNoTimeRows, &g_ProcRows, &g_WeldRows, &g_DetailRows})
        SaveDrawnTable(*info, window, drawingNo);
}

}  // namespace

void PrintMissingDrawingNo() { acutPrintf(L"\n%s属性值不能为空!", g_szTagDrawNo); }

void ProcColumns(CStringArray& columns) {
    FillList(columns, {L"ProcedureIndex", L"ProcedureKind", L"ProcedureText", L"ProcMachine", L"FPrepTime",
                       L"FSingTime", L"FBendQty", L"FQty", L"FUnit", L"FNote", L"ProcCode"});
}

void ProcNoTimeColumns(CStringArray& columns) { FillList(columns, {L"ProcedureIndex", L"ProcedureKind", L"FNote"}); }

void DetailColumns(CStringArray& columns) {
    FillList(columns, {L"Fcode", L"MatNo", L"MatName", L"Qty", L"Fhole", L"ProcType"});
}

void WeldColumns(CStringArray& columns) {
    FillList(columns, {L"Fcode", L"MatNo", L"MatName", L"MatVer", L"Qty", L"ProcType"});
}

// ---- the four row tables ----------------------------------------------------------------

const RowTableInfo g_ProcNoTimeRows{g_szSecProcNoTime, g_szBlkProcNoTime, ProcNoTimeColumns, L"TbProcedure", 0,
                                    L"无工时工艺流程", L"\n该工艺流程已经审核,无法进行修改!",
                                    L"\n无法检查该工艺流程是否已审核,未进行修改!"};
// Both process tables target TbProcedure with step 0, so each one replaces all of the part's
// TbProcedure rows. When both are read, the one written later in SaveDrawnTables (g_ProcRows) is
// what stays.
const RowTableInfo g_ProcRows{g_szSecProc, g_szBlkProc, ProcColumns, L"TbProcedure", 0,
                              L"工艺流程", L"\n该工艺流程已经审核,无法进行修改!",
                              L"\n无法检查该工艺流程是否已审核,未进行修改!"};
// TbMaterial holds the weld rows (Step 2) and the detail rows (Step 3) of a part, so the Step
// condition keeps one table's write from deleting the other's rows.
const RowTableInfo g_WeldRows{g_szSecWeld, g_szBlkWeld, WeldColumns, L"TbMaterial", 2,
                              L"焊接组件数据", L"\n该料号的焊接明细已经审核,无法进行修改!",
                              L"\n无法检查该料号的焊接明细是否已审核,未进行修改!"};
const RowTableInfo g_DetailRows{g_szSecDetails, g_szBlkDetails, DetailColumns, L"TbMaterial", 3,
                                L"明细栏数据", L"\n该料号的明细栏已经审核,无法进行修改!",
                                L"\n无法检查该料号的明细栏是否已审核,未进行修改!"};

CADOStatement PartRowsStatement(const RowTableInfo& info, const CString& drawingNo) {
    CADOStatement statement(CString(L"SELECT * FROM ") + info.table);
    statement.AppendCondition(L" WHERE PartNo = ?", drawingNo);
    // A step of 0 adds no condition, so it selects every row of the part in the table.
    if (info.step) statement.AppendCondition(L" AND Step = ?", static_cast<int>(info.step));
    return statement;
}

bool CheckRowsNotApproved(const RowTableInfo& info, const CString& drawingNo) {
    switch (CheckApproval(PartRowsStatement(info, drawingNo), kCheckState)) {
    case Approval::NotApproved: return true;
    case Approval::Approved: acutPrintf(L"%s", info.approvedMessage); return false;
    case Approval::Unchecked: acutPrintf(L"%s", info.uncheckedMessage); return false;
    }
    // This is reached only for a value outside the enum, which is treated as a refusal without a
    // message.
    return false;
}

bool ReplaceTableRows(const RowTableInfo& info, const CString& label, const CString& drawingNo,
                      const CStringArray& values, int columns, const ExtraFieldsFn& extra) {
    CStringArray names;
    info.fillColumns(names);
    // Each row must hold a cell for every column of the list; a shorter
    // BlkTag list is refused before the part's rows are touched.
    if (columns < names.GetSize()) {
        ReportDbWrite(label, FALSE);
        return false;
    }
    // db is declared outside the try so the catch can still roll back and disconnect it.
    CADODatabase db;
    try {
        OpenShopDatabase(db);
        db.BeginTransaction();
        CADOStatement remove(CString(L"DELETE FROM ") + info.table);
        remove.AppendCondition(L" WHERE PartNo = ?", drawingNo);
        if (info.step) remove.AppendCondition(L" AND Step = ?", static_cast<int>(info.step));
        // The delete runs inside the transaction, so it is undone together with the inserts if any
        // later step throws.
        db.RunStatement(remove);

        CADORecordset record(&db);
        // The Step tables open a query that returns no rows, just to add records. The procedure
        // table reopens the part's rows, which the delete has already removed inside this
        // transaction.
        if (info.step)
            record.OpenSelect(CString(L"Select * from ") + info.table + L" Where 1 = 2", 1);
        else
            record.OpenSelect(PartRowsStatement(info, drawingNo), 1);
        // Integer division drops an incomplete last row. For example, 7 cells with 3 columns gives
        // 2 rows, and the seventh cell is not written.
        const INT_PTR rows = values.GetSize() / columns;
        for (INT_PTR row = 0; row < rows; ++row) {
            record.BeginNewRecord();
            record.PutFieldText(g_szColPartNo, drawingNo);
            for (INT_PTR c = 0; c < names.GetSize(); ++c) {
                // Cells beyond the column list are skipped. For example, with columns = 5 and 3
                // names, row 1 uses cells 5, 6 and 7, and cells 8 and 9 are ignored.
                const CString& cell = values[row * columns + c];
                if (cell.IsEmpty())
                    record.ClearField(names[c]);
                else
                    record.PutFieldText(names[c], cell);
            }
            if (extra) extra(record, static_cast<int>(row));
            // Step is set last, after `extra`, so the table's own Step always wins.
            if (info.step) record.PutFieldShort(kStepColumn, info.step);
            record.SaveRecord();
        }
        record.CloseSelect();
        db.CommitTransaction();
        db.Disconnect();
    } catch (...) {
        // The cause is taken first, while the original failure is still the one being handled. Any
        // failure of the rollback is swallowed by the inner catch.
        const CString cause = DbFailureCause();
        // Nothing of this write stays: the part keeps the rows it had.
        try {
            if (db.InTransaction()) db.RollbackTransaction();
            db.Disconnect();
        } catch (...) {
        }
        ReportDbWrite(label, FALSE, cause);
        return false;
    }
    ReportDbWrite(label, TRUE);
    return true;
}

// ---- writers -------------------------------------------------------------------------------

bool SaveFrameToDb(const CMapStringToString& attributes) {
    // An empty map means no frame was read, which is reported differently from a frame without a
    // number.
    if (attributes.IsEmpty()) {
        acutPrintf(L"\n图框数据为空!");
        return false;
    }
    const CString drawingNo = MapValue(attributes, g_szTagDrawNo);
    if (drawingNo.IsEmpty()) {
        PrintMissingDrawingNo();
        return false;
    }
    // This uses the same record query as the write below. An approved record, or a check that
    // fails, stops the write before any connection is opened for it.
    switch (CheckApproval(FrameRecordStatement(drawingNo), kCheckState)) {
    case Approval::NotApproved: break;
    case Approval::Approved: acutPrintf(L"\n当前图框内容已审核,数据无法写入!"); return false;
    case Approval::Unchecked: acutPrintf(L"\n无法检查图框内容是否已审核,数据未写入!"); return false;
    }

    try {
        CADODatabase db;
        OpenShopDatabase(db);
        CADORecordset record(&db);
        record.OpenSelect(FrameRecordStatement(drawingNo), 1);
        // Which of several records to edit cannot be told: a new one is added.
        if (record.CountRecords() == 1)
            record.BeginEditRecord();
        else
            record.BeginNewRecord();
        for (const FrameTagColumn& pair : g_FrameTagColumns) {
            // The unfold columns are filled in as numbers by UnfoldSizes below, not as the tag's
            // text.
            if (wcscmp(pair.szColumn, kUnfoldLenColumn) == 0 || wcscmp(pair.szColumn, kUnfoldWidColumn) == 0)
                continue;
            // A tag the map does not hold is no value: the column keeps what
            // the dialogs or the shop's system stored there.
            CString value;
            if (!attributes.Lookup(pair.szTag, value)) continue;
            if (value.IsEmpty())
                record.ClearField(pair.szColumn);
            else
                record.PutFieldText(pair.szColumn, value);
        }
        double unfoldLen = 0, unfoldWid = 0;
        // Both columns are written only when LEN or WIDTH gives sizes. Otherwise the stored values
        // stay.
        if (UnfoldSizes(MapValue(attributes, g_szTagLen), MapValue(attributes, g_szTagWidth), unfoldLen, unfoldWid)) {
            record.PutFieldVariant(kUnfoldLenColumn, _variant_t(unfoldLen));
            record.PutFieldVariant(kUnfoldWidColumn, _variant_t(unfoldWid));
        }
        record.SaveRecord();
        record.CloseSelect();
        db.Disconnect();
    } catch (const _com_error& e) {
        // A COM error shows its description in a message box and returns without a ReportDbWrite
        // line. Description can be null, so an empty text is shown instead.
        const wchar_t* description = static_cast<const wchar_t*>(e.Description());
        AfxMessageBox(description ? description : L"");
        return false;
    } catch (...) {
        // Any other failure, the connection included, is reported under the label "数据库打开".
        ReportDbWrite(L"数据库打开", FALSE, DbFailureCause());
        return false;
    }
    ReportDbWrite(L"\n图框数据", TRUE);
    return true;
}

bool SaveFrameAll(const PlacedFrame& frame, bool updateLibrary) {
    const CString drawingNo = MapValue(frame.attributes, g_szTagDrawNo);
    // The tables are still written when this frame write is refused or fails, as long as the
    // number is not empty.
    const bool written = SaveFrameToDb(frame.attributes);
    // Without a number the frame write has said so; its tables are not
    // written under an empty one.
    if (!drawingNo.IsEmpty()) SaveDrawnTables(frame, drawingNo);
    if (updateLibrary) RunPartLibraryUpdate(drawingNo);
    acutPrintf(L"\n");
    return written;
}

// The number comes from the given map, not from frame.attributes, so the caller decides which
// number the tables are stored under.
void SaveFrameTables(const PlacedFrame& frame, const CMapStringToString& attributes) {
    const CString drawingNo = MapValue(attributes, g_szTagDrawNo);
    if (drawingNo.IsEmpty()) {
        PrintMissingDrawingNo();
    } else {
        SaveDrawnTables(frame, drawingNo);
    }
    acutPrintf(L"\n");
}

void SaveProcNoTimeTable(const PlacedFrame& frame, const CString& drawingNo) {
    // Each single-table saver makes its own selection of the frame's window.
    SaveDrawnTable(g_ProcNoTimeRows, SelectFrameWindowRows(frame), drawingNo);
}

void SaveProcTable(const PlacedFrame& frame, const CString& drawingNo) {
    SaveDrawnTable(g_ProcRows, SelectFrameWindowRows(frame), drawingNo);
}

void SaveWeldTable(const PlacedFrame& frame, const CString& drawingNo) {
    SaveDrawnTable(g_WeldRows, SelectFrameWindowRows(frame), drawingNo);
}

void SaveDetailTable(const PlacedFrame& frame, const CString& drawingNo) {
    SaveDrawnTable(g_DetailRows, SelectFrameWindowRows(frame), drawingNo);
}
