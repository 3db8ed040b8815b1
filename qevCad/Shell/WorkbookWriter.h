// The bill-of-material export: a small writer over the spreadsheet
// application's automation objects, and the export of the selected frames
// into a new workbook made from the template in the plug-in's folder.
#pragma once
#include "StdAfx.h"
#include "excel/excel.h"

class CWorkbookWriter {
public:
    CWorkbookWriter();  // quits the application when destroyed
    // Starts the application; when it cannot be started, says so in a
    // message box and leaves the writer unusable (IsReady is false).
    explicit CWorkbookWriter(bool bQuitOnDestroy);
    ~CWorkbookWriter();
    CWorkbookWriter(const CWorkbookWriter&) = delete;
    CWorkbookWriter& operator=(const CWorkbookWriter&) = delete;

    bool IsReady() const { return m_app.m_lpDispatch != NULL; }

    BOOL SetVisible(bool bVisible);
    // A new workbook from the template (blank when the path is empty).
    BOOL OpenTemplate(CString csPath);
    void SelectSheet(long nSheet);  // from 1
    void SelectSheet(LPCTSTR szName);
    void SelectActiveSheet();
    void SelectCells();  // the current sheet's cells become the current range

    BOOL SetCellText(int iRow, int iCol, CString csText);
    BOOL SetCellText(int iRow, int iCol, LPCWSTR szText);
    BOOL SetCellNumber(int iRow, int iCol, long lValue);
    BOOL SetCellDouble(int iRow, int iCol, double dValue, int nDecimals);
    // A cell given by reference ("B4").
    BOOL SetCellText(LPCTSTR szRef, CString csText);

    // The current range from two references, or from "A1:B2" (one cell
    // when there is no colon or it stands first).
    void SetRange(LPCTSTR szRef1, LPCTSTR szRef2);
    void SetRange(CString csRefs);
    void MergeCells(LPCTSTR szRefs);
    BOOL SaveAs(CString csPath);
    void CopySheetAfter(long nSheet);

    // On the current range.
    void SetRangeValue(CString csText);
    void MergeRange();
    void BorderAroundRange(long lLineStyle, long lWeight, long lColorIndex, long lColor);
    void SetRangeAlignment(long lHorizontal, long lVertical);

    // "AB12" -> column 28, row 12; only upper-case letters give meaningful
    // columns.
    static void ParseCellRef(LPCTSTR szRef, int& iCol, int& iRow);

private:
    CApplication m_app;
    CWorkbooks m_books;
    CWorkbook m_book;
    CWorksheets m_sheets;
    CWorksheet m_sheet;
    CRange m_range;
    bool m_bQuitOnDestroy;
};

// Writes one row per frame (left to right) into a new workbook made from
// the template and leaves it open and visible, unsaved.
void ExportFramesToExcel(AcDbObjectIdArray ids);
