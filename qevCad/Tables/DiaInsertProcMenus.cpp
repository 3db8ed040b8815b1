// The process table dialog's rows from the database: the popup menus of
// standard processes and of process sets, the steps of a queried part, the
// hidden pickers with their pinyin-initials search, and the data export.
#include "DiaInsertProc.h"

#include "DbAccess.h"
#include "DbLists.h"
#include "DiaQueryProcInfo.h"
#include "Ini.h"
#include "PlugInFiles.h"
#include "QueryPanel.h"
#include "SharedTexts.h"
#include "TablePopup.h"

namespace {

// Joins a kind's texts in StdProcRecord::texts and the kind to its text in each kind-menu entry;
// SplitByDelimiter undoes both.
const ACHAR* const kJoin = L"??";
const ACHAR* const kFieldNameKey = L"FieldNameProc";
// Fixed columns of the table.
const int kUnitColumn = 8;
// Fixed positions used when a menu item or a set fills a row: unit at 8, process code at 10; they
// are not looked up in FieldNameProc.
const int kProcCodeColumn = 10;
// Past this id the process menu would reach the set menu's ids, and a
// process item would be taken for "清除所有工艺".
const int kLastKindMenuId = CDiaInsertProc::kClearAllSetId - 1;

CString FieldText(CADORecordset& rs, LPCTSTR field) {
    CString text;
    rs.ReadFieldAsText(field, text);
    return text;
}

// Both values come from the first matching row; callers run it twice through QueryValue, once for
// UnitCode and once for ProcCode.
CADOStatement StdProcCodesStatement(const CString& kind, const CString& text) {
    return CADOStatement(L"select ProcCode,UnitCode from VwStdProc where ProcedureKind = ? and ProcedureText = ?")
        .Bind(kind)
        .Bind(text);
}

// Values of a step query by whole rows of the names, positions 4 and 5
// (the two times) without trailing ".".
void AppendQueryRows(const CStringArray& names, const CStringArray& values, CMyListCtrl& list) {
    const INT_PTR width = names.GetSize();
    // Guards the loop below, whose step would be zero with no names.
    if (width == 0) return;
    // The values are one flat array, names.GetSize() per record; a trailing partial record is
    // dropped: 11 names and 25 values give two rows and 3 values left over.
    for (INT_PTR start = 0; start + width <= values.GetSize(); start += width) {
        CStringArray row;
        for (INT_PTR i = 0; i < width; ++i) {
            CString value = values[start + i];
            // Every trailing dot goes: "12." and "12.." both become "12".
            if (i == 4 || i == 5) value.TrimRight(L'.');
            row.Add(value);
        }
        list.AddRow(row);
    }
}

}  // namespace

int SplitByDelimiter(const CString& text, const CString& delimiter, CStringArray& items) {
    CString rest = text;
    if (!delimiter.IsEmpty()) {
        // At most 101 splits; after that the remainder is added whole, delimiters included.
        for (int found = 0; found < 101;) {
            const int at = rest.Find(delimiter);
            if (at < 0) break;
            if (at > 0) items.Add(rest.Left(at));
            rest = rest.Mid(at + delimiter.GetLength());
            ++found;
        }
    }
    if (!rest.IsEmpty()) items.Add(rest);
    // The count includes entries already in items before the call.
    return static_cast<int>(items.GetSize());
}

bool StdProcessKindExists(const std::vector<StdProcRecord>& records, const CString& kind) {
    for (const StdProcRecord& record : records)
        if (record.kind == kind) return true;
    return false;
}

// ---- what is read at opening ---------------------------------------------------------------

void CDiaInsertProc::LoadStdProcesses() {
    m_vtStdProc.clear();
    // Kinds come in KindIndex order, a null index sorting after every set one; a kind repeated in
    // later rows keeps the place of its first row.
    if (!ForEachRecord(L"select ProcedureKind,KindIndex from TbStdProc \t\t\t\t order by isnull(KindIndex,9999999)",
                       [this](CADORecordset& rs) {
                           const CString kind = FieldText(rs, L"ProcedureKind");
                           if (!StdProcessKindExists(m_vtStdProc, kind)) m_vtStdProc.push_back({kind, L""});
                       }))
        return;
    std::vector<std::pair<CString, CString>> texts;
    // Texts come sorted by kind and then TextIndex, nulls last, so each kind's texts keep that
    // order when joined below.
    ForEachRecord(
        L"select ProcedureKind,ProcedureText,TextIndex from TbStdProc \t\t\t\t order by ProcedureKind,isnull(TextIndex,9999999)",
        [&texts](CADORecordset& rs) { texts.emplace_back(FieldText(rs, L"ProcedureKind"), FieldText(rs, L"ProcedureText")); });
    for (StdProcRecord& record : m_vtStdProc)
        for (const auto& [kind, text] : texts)
            if (kind == record.kind) record.texts = record.texts.IsEmpty() ? text : record.texts + kJoin + text;
}

void CDiaInsertProc::LoadProcessSets() {
    // Names are kept in DisplayOrder with nulls last, duplicates included; this order is the set
    // menu's order.
    m_arrSetNames.RemoveAll();
    ForEachRecord(L"select SetName from TbPartProcessMatching \t\t\t\t order by isnull(DisplayOrder,9999999)",
                  [this](CADORecordset& rs) { m_arrSetNames.Add(FieldText(rs, L"SetName")); });
}

// ---- the two popup menus ---------------------------------------------------------------------

void CDiaInsertProc::ShowKindMenu(CPoint point) {
    TrackTablePopup(this, m_listTable, point, TPM_LEFTALIGN | TPM_RIGHTBUTTON, [this](CMenu* menu) {
        // The map and the id counter start afresh with each menu, so ids restart at 2000 and only
        // the items of the menu now shown can be looked up: kinds with 3 and 2 texts get 2000–2002
        // and 2003–2004.
        m_mapKindMenu.RemoveAll();
        m_iNextKindId = kFirstKindMenuId;
        for (const StdProcRecord& record : m_vtStdProc) {
            CStringArray texts;
            SplitByDelimiter(record.texts, kJoin, texts);
            AppendKindSubmenu(menu, record.kind, texts);
        }
    });
}

BOOL CDiaInsertProc::AppendKindSubmenu(CMenu* menu, const CString& kind, const CStringArray& texts) {
    CMenu submenu;
    submenu.CreatePopupMenu();
    // Once the ids reach kLastKindMenuId, further texts are left out and later kinds still appear,
    // each with an empty submenu.
    for (INT_PTR i = 0; i < texts.GetSize() && m_iNextKindId <= kLastKindMenuId; ++i) {
        submenu.AppendMenu(MF_STRING, static_cast<UINT_PTR>(m_iNextKindId), texts[i]);
        m_mapKindMenu.SetAt(NumberText(m_iNextKindId), kind + kJoin + texts[i]);
        ++m_iNextKindId;
    }
    // The menu owns the submenu from here on.
    menu->AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(submenu.Detach()), kind);
    return TRUE;
}

void CDiaInsertProc::ShowSetMenu(CPoint point) {
    TrackTablePopup(this, m_listTable, point, TPM_LEFTALIGN | TPM_RIGHTBUTTON, [this](CMenu* menu) {
        // As with the kind menu, ids restart with every show: 5000 clears, 5001 is the "-" item,
        // sets start at 5002.
        m_mapSetMenu.RemoveAll();
        m_iNextSetId = kClearAllSetId;
        AppendSetMenuItem(menu, L"清除所有工艺");
        // Appended as a string item, not a separator; OnCommand acts only on ids above
        // kSeparatorSetId, so choosing it changes nothing.
        AppendSetMenuItem(menu, L"-");
        for (INT_PTR i = 0; i < m_arrSetNames.GetSize(); ++i) AppendSetMenuItem(menu, m_arrSetNames[i]);
    });
}

BOOL CDiaInsertProc::AppendSetMenuItem(CMenu* menu, const CString& text) {
    menu->AppendMenu(MF_STRING, static_cast<UINT_PTR>(m_iNextSetId), text);
    m_mapSetMenu.SetAt(NumberText(m_iNextSetId), text);
    ++m_iNextSetId;
    return TRUE;
}

BOOL CDiaInsertProc::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    // Every id from 2000 up is first looked up in the kind map; set ids from 5000 find no entry
    // there and go on to the checks below.
    if (id >= kFirstKindMenuId) {
        CString entry;
        m_mapKindMenu.Lookup(NumberText(id), entry);
        acutPrintf(L"%s", (CString(L"\n工艺:") + entry).GetString());
        if (!entry.IsEmpty()) {
            CStringArray pieces;
            if (SplitByDelimiter(entry, kJoin, pieces) < 2) {
                AfxMessageBox(L"");
                // An entry that does not split into a kind and a text leaves the table as it is,
                // and returning TRUE keeps the command from the base class.
                return TRUE;
            }
            const CString kind = pieces[0], text = pieces[1];
            // A click below the rows appends a new numbered row; a click on a row overwrites that
            // row's kind and text.
            if (m_iClickRow == -1) m_iClickRow = AppendNumberedRow();
            m_listTable.SetItemText(m_iClickRow, m_iKindCol, kind);
            m_listTable.SetItemText(m_iClickRow, m_iKindCol + 1, text);
            const CADOStatement codes = StdProcCodesStatement(kind, text);
            m_listTable.SetItemText(m_iClickRow, kUnitColumn, QueryValue(codes, L"UnitCode"));
            m_listTable.SetItemText(m_iClickRow, kProcCodeColumn, QueryValue(codes, L"ProcCode"));
        }
    }
    if (id == kClearAllSetId) {
        // Every row goes at once, without a question.
        m_listTable.DeleteAllItems();
    } else if (id > kSeparatorSetId) {
        CString setName;
        m_mapSetMenu.Lookup(NumberText(id), setName);
        acutPrintf(L"%s", (CString(L"\n工艺Set:") + setName).GetString());
        if (!setName.IsEmpty()) {
            // With several sets of one name, the first row's PartID is used.
            const CString partId = QueryValue(
                CADOStatement(L"select PartID from TbPartProcessMatching where SetName = ?").Bind(setName), L"PartID");
            AddSetProcesses(partId);
        }
    }
    // All other paths, button and control ids included, reach CAdUiBaseDialog::OnCommand so the
    // message map still sees them.
    return CAdUiBaseDialog::OnCommand(wParam, lParam);
}

CString CDiaInsertProc::AddSetProcesses(const CString& partId) {
    // Steps are appended after the existing rows and numbered from the row count: with 2 rows, a
    // set of three steps gives rows 3, 4 and 5; the set's own ProcedureIndex only orders them.
    const bool read = ForEachRecord(
        CADOStatement(L"select * from VwProcMating where PartID = ? order by ProcedureIndex").Bind(partId),
        [this](CADORecordset& rs) {
            const int row = AppendNumberedRow();
            m_listTable.SetItemText(row, m_iKindCol, FieldText(rs, L"ProcedureKind"));
            m_listTable.SetItemText(row, m_iKindCol + 1, FieldText(rs, L"ProcedureText"));
            m_listTable.SetItemText(row, kUnitColumn, FieldText(rs, L"UnitCode"));
            m_listTable.SetItemText(row, kProcCodeColumn, FieldText(rs, L"ProcCode"));
        });
    // "OK" when the query ran, "" when it failed; OnCommand does not look at this result.
    return read ? L"OK" : L"";
}

CString CDiaInsertProc::QueryValue(const CADOStatement& statement, LPCTSTR field) {
    CString value;
    bool first = true;
    ForEachRecord(statement, [&](CADORecordset& rs) {
        // Only the first record's field is kept; any later records are read and ignored, and no
        // record gives an empty string.
        if (first) value = FieldText(rs, field);
        first = false;
    });
    return value;
}

// ---- the hidden pickers ------------------------------------------------------------------------

void CDiaInsertProc::FillPicker(CListBox& listBox, const CADOStatement& statement, LPCTSTR field) {
    CStringArray added;
    // A failed fill leaves the grid's drop-down lists as they were.
    if (!FillListBoxFromQuery(listBox, statement, field, &added)) return;
    // The grid's drop-down of the same column offers what the picker shows.
    const CString name = field;
    // Fields other than these three change no drop-down list.
    const int column = name == L"ProcedureKind" ? 1 : name == L"ProcedureText" ? 2 : name == L"MachineCode" ? 3 : -1;
    if (column >= 0) m_listTable.SetColumnDropList(column, added, FALSE);
}

void CDiaInsertProc::LoadProcessNote(const CADOStatement& statement, LPCTSTR field, CComboBox& combo) {
    FillComboFromQuery(this, combo.GetDlgCtrlID(), statement, field);
}

void CDiaInsertProc::FilterKinds(const CString& search) {
    m_lbKind.ResetContent();
    // The same pattern is bound twice, matching the kind itself or the pinyin that dbo.f_VTH_GetPy
    // returns for it.
    const CString pattern = CADOStatement::Contains(search);
    CADOStatement statement(
        L"select distinct ProcedureKind,Kindindex from VwStdProc where (ProcedureKind like ? or "
        L"dbo.f_VTH_GetPy(ProcedureKind) like ?) order by isnull(Kindindex,9999999)");
    statement.Bind(pattern).Bind(pattern);
    FillPicker(m_lbKind, statement, L"ProcedureKind");
    if (m_lbKind.GetCount() > 0) {
        m_lbKind.SetCurSel(0);
        // Called directly because SetCurSel sends no LBN_SELCHANGE; this runs FilterTexts and then
        // FilterMachines, so the lists below always belong to the first kind shown.
        OnKindSelChange();
    }
}

void CDiaInsertProc::FilterTexts(const CString& search) {
    // Read before the lists are emptied; a kind list with no selection gives an empty kind and so
    // no texts.
    const CString kind = SelectedText(m_lbKind);
    m_lbText.ResetContent();
    // The machines are cleared here too, so none of the old text's machines stay when no text
    // matches.
    m_lbMachine.ResetContent();
    const CString pattern = CADOStatement::Contains(search);
    CADOStatement statement(
        L"select distinct ProcedureText,Textindex from VwStdProc where (ProcedureText like ? or "
        L"dbo.f_VTH_GetPy(ProcedureText) like ?) and ProcedureKind = ? order by isnull(Textindex,9999999)");
    statement.Bind(pattern).Bind(pattern).Bind(kind);
    FillPicker(m_lbText, statement, L"ProcedureText");
    if (m_lbText.GetCount() > 0) {
        m_lbText.SetCurSel(0);
        OnTextSelChange();
    }
}

void CDiaInsertProc::FilterMachines(const CString& search) {
    const CString kind = SelectedText(m_lbKind);
    // With no text selected nothing more is done, and the machine list stays as FilterTexts left
    // it.
    if (m_lbText.GetCurSel() < 0) return;
    const CString text = SelectedText(m_lbText);
    // Every machine refresh empties quantity 1 and the two times; quantity 2 is left as it was.
    ClearTimeFields();
    const CString pattern = CADOStatement::Contains(search);
    CADOStatement statement(
        L"select MachineCode,Machineindex from VwStdProc where (MachineCode like ? or "
        L"dbo.f_VTH_GetPy(MachineCode) like ?) and ProcedureKind = ? and ProcedureText = ? "
        L"order by isnull(Machineindex,9999999)");
    statement.Bind(pattern).Bind(pattern).Bind(kind).Bind(text);
    m_lbMachine.ResetContent();
    FillPicker(m_lbMachine, statement, L"MachineCode");
    if (m_lbMachine.GetCount() > 0) m_lbMachine.SetCurSel(0);
    m_cbNote.ResetContent();
    // The notes offered are those recorded for this process text, whatever the kind.
    LoadProcessNote(CADOStatement(L"select FNote from TbProcNote where FProc = ?").Bind(text), L"FNote", m_cbNote);
    const CADOStatement codes = StdProcCodesStatement(kind, text);
    // Code and unit come from the first standard row of this kind and text, not from the machine
    // selected.
    SetDlgItemText(IDC_PROC_CODE, QueryValue(codes, L"ProcCode"));
    SetDlgItemText(IDC_UNIT, QueryValue(codes, L"UnitCode"));
}

void CDiaInsertProc::ClearTimeFields() {
    SetDlgItemText(IDC_QTY1, L"");
    SetDlgItemText(IDC_LEAD_TIME, L"");
    SetDlgItemText(IDC_CYCLE_TIME, L"");
}

void CDiaInsertProc::LoadNoteList() {
    m_cbNote.ResetContent();
    CStringArray notes;
    // Notes come from the user's own ini file, separated by ";".
    CIni(m_csUserIni).ReadList(m_csSection, L"DiaNote", &notes, L";");
    for (INT_PTR i = 0; i < notes.GetSize(); ++i) m_cbNote.AddString(notes[i]);
}

// A new selection lists every text of the kind with an empty search, whatever is typed in the text
// search box.
void CDiaInsertProc::OnKindSelChange() { FilterTexts(L""); }
void CDiaInsertProc::OnTextSelChange() { FilterMachines(L""); }
void CDiaInsertProc::OnKindSearchChange() { FilterKinds(GetDlgItem(IDC_KIND_SEARCH)->GetWindowTextString()); }
void CDiaInsertProc::OnTextSearchChange() { FilterTexts(GetDlgItem(IDC_TEXT_SEARCH)->GetWindowTextString()); }
void CDiaInsertProc::OnMachineSearchChange() { FilterMachines(GetDlgItem(IDC_MACHINE_SEARCH)->GetWindowTextString()); }
// Wired to both the texts list and the machines list: a double-click adds a row as the Add button
// does.
void CDiaInsertProc::OnDblClkText() { OnAddRow(); }

// ---- the part query and its steps -------------------------------------------------------------

void CDiaInsertProc::QueryParts(bool force, UINT changedBox) {
    // Without force, a query runs only while the auto-query box is ticked.
    if (!force && !IsChecked(this, IDC_AUTO_QUERY)) return;
    // The part whose steps were shown is forgotten with each new query.
    m_csQueryPartNo.Empty();
    RunQueryStep(this, m_listQuery, IDC_AUTO_QUERY, TRUE, changedBox);
}

void CDiaInsertProc::OnClickQueryList(NMHDR*, LRESULT* pResult) {
    *pResult = 0;
    const int row = m_listQuery.GetSelectedRow();
    if (row < 0) return;
    CStringArray fields;
    // The query list's columns follow the export section's field names, so the column whose name
    // equals g_szColPartNo holds the part number.
    ReadConfigList(g_szExportSection, L"FieldName", fields);
    for (INT_PTR i = 0; i < fields.GetSize(); ++i)
        if (fields[i] == g_szColPartNo) m_csQueryPartNo = m_listQuery.GetItemText(row, static_cast<int>(i));
    FillPartSteps(
        CADOStatement(L"select * from VwPartProc where PartNo = ? order by ProcedureIndex").Bind(m_csQueryPartNo));
}

void CDiaInsertProc::FillPartSteps(const CADOStatement& statement) {
    // The steps are cleared first, so a failed query leaves the list empty.
    m_listSteps.DeleteAllItems();
    CStringArray names, values;
    CIni(m_csIniPath).ReadList(m_csSection, kFieldNameKey, &names, L";");
    // Values are read in the FieldNameProc order, the same order as the table's columns.
    if (!QueryToArray(statement, names, values)) return;
    AppendQueryRows(names, values, m_listSteps);
}

void CDiaInsertProc::UseQueryProcesses(bool all) {
    // When all is true nothing is required; an empty steps list then adds nothing.
    if (!all && m_listSteps.GetSelectedRow() < 0) {
        AfxMessageBox(L"请先查询零件工艺信息!", MB_OK);
        return;
    }
    CStringArray titles;
    // The column count comes from ListTitle, not FieldNameProc; columns 1 onward are copied by
    // position.
    CIni(m_csIniPath).ReadList(m_csSection, L"ListTitle", &titles, L";");
    const int columns = static_cast<int>(titles.GetSize());
    for (int r = 0; r < m_listSteps.GetItemCount(); ++r) {
        if (!all && !(m_listSteps.GetItemState(r, LVIS_SELECTED) & LVIS_SELECTED)) continue;
        CStringArray row;
        // The step's own number is replaced: with 4 rows in the table, two selected steps become 5
        // and 6.
        row.Add(NumberText(m_listTable.GetItemCount() + 1));
        for (int c = 1; c < columns; ++c) row.Add(m_listSteps.GetItemText(r, c));
        m_listTable.AddRow(row);
    }
}

void CDiaInsertProc::OnUseSelectedProcesses() { UseQueryProcesses(false); }
void CDiaInsertProc::OnUseAllProcesses() { UseQueryProcesses(true); }

void CDiaInsertProc::OnDblClkSteps(NMHDR*, LRESULT* pResult) {
    UseQueryProcesses(false);
    *pResult = 0;
}

// ---- the data export -----------------------------------------------------------------------------

void CDiaInsertProc::OnDataExport() {
    CADOStatement statement;
    {
        // The module's resources are used only while the lookup dialog runs and are restored
        // before the table is filled.
        CAcModuleResourceOverride resources;
        CDiaQueryProcInfo lookup(NULL, NULL);
        // Cancel leaves the table untouched.
        if (lookup.DoModal() != IDOK) return;
        statement = lookup.m_csStepSql;
    }
    FillTableFromQuery(statement);
}

void CDiaInsertProc::FillTableFromQuery(const CADOStatement& statement) {
    CStringArray names, values;
    CIni(m_csIniPath).ReadList(m_csSection, kFieldNameKey, &names, L";");
    // With no configured field names nothing changes.
    if (names.IsEmpty()) return;
    QueryToArray(statement, names, values);  // the complete rows read before a failure count
    // Fewer values than one full row keeps the table; otherwise it is replaced: 11 names and 22
    // values give two rows, which keep the query's own numbers.
    if (values.GetSize() < names.GetSize()) return;
    m_listTable.DeleteAllItems();
    AppendQueryRows(names, values, m_listTable);
}
