/*
 * Wraps the spreadsheet's automation objects as a chain: application, workbooks, workbook, sheets,
 * sheet and range, each attached from the one before. So the calls must go in order: construct,
 * OpenTemplate, SelectSheet, then the cell writes. The range methods act on whatever range was
 * last attached. ExportFramesToExcel collects the frame records and checks the template. It then
 * fills one row per frame from row 4 and shows the workbook unsaved.
 */
#include "WorkbookWriter.h"

#include "BlockAttributes.h"
#include "FrameRecords.h"
#include "PlugInFiles.h"
#include "SharedTexts.h"
#include "TextUtils.h"
#include "TitleBlock.h"
#include "TitleBlockTags.h"
#include "win/files.h"

namespace {

// The file is looked up in the plug-in's folder.
const ACHAR* const kTemplateName = L"产品清单BOM.xls";

// Rows 1 to 3 belong to the template.
const int kFirstRow = 4;
// Columns count from 1: index 1, drawing number 2, customer part number 3, part name 4, quantity 5
// to 8, part number 9, material 10, lengths 11 and 12, finish 14. Column 13 is never written.
enum Column { kColIndex = 1, kColDrawNo, kColCustomerPn, kColPartName, kColQtyFirst, kColQtyLast = 8, kColPn,
              kColMaterial, kColLenBefore, kColLenAfter, kColFinish = 14 };

// vtMissing is passed where an automation call's optional argument is left out.
COleVariant Omitted() { return COleVariant(static_cast<const VARIANT&>(vtMissing)); }

// A tag the frame lacks gives an empty text, because a failed Lookup leaves the fresh value
// untouched.
CString Attribute(const CMapStringToString& attributes, LPCTSTR tag) {
    CString value;
    attributes.Lookup(tag, value);
    return value;
}

// The application reads a typed text starting with these as a formula; a
// drawing from outside may carry one, so it goes in as literal text.
CString LiteralText(const CString& text) {
    // Only the first character is checked: "-5" becomes "'-5" and "5-" stays as it is. Empty text
    // is returned unchanged.
    if (!text.IsEmpty() && wcschr(L"=+-@", text[0])) return L"'" + text;
    return text;
}

// The block's attributes are read again for each record.
void WriteFrame(CWorkbookWriter& writer, int iRow, const FrameRecord& record) {
    CMapStringToString attributes;
    GetBlockAttributes(record.idBlkRef, attributes);
    writer.SetCellText(iRow, kColDrawNo, LiteralText(Attribute(attributes, g_szTagDrawNo)));
    writer.SetCellText(iRow, kColCustomerPn, LiteralText(Attribute(attributes, g_szTagCustomerPn)));
    writer.SetCellText(iRow, kColPartName, LiteralText(Attribute(attributes, g_szTagPartName)));
    writer.SetCellText(iRow, kColPn, LiteralText(Attribute(attributes, g_szTagPn)));
    writer.SetCellText(iRow, kColFinish, LiteralText(Attribute(attributes, g_szTagFinish)));

    CString csQty = Attribute(attributes, g_szTagQty);
    CString csMaterial = Attribute(attributes, g_szTagMaterial);
    CString csThick = Attribute(attributes, g_szTagThick);
    CString csLen = Attribute(attributes, g_szTagLen);

    // Four cells hold a quantity one character each, right-aligned; a
    // longer one goes whole into the first of them rather than over the
    // drawing number and names to its left.
    int nQtyCells = kColQtyLast - kColQtyFirst + 1;
    // Worked example: "12" puts '2' in column 8 and '1' in column 7, and leaves columns 5 and 6
    // unwritten. "12345" is longer than 4 characters, so it all goes into column 5.
    if (csQty.GetLength() > nQtyCells) {
        writer.SetCellText(iRow, kColQtyFirst, LiteralText(csQty));
    } else {
        for (int i = csQty.GetLength() - 1, iCol = kColQtyLast; i >= 0; --i, --iCol)
            writer.SetCellText(iRow, iCol, LiteralText(CString(csQty[i])));
    }

    CString csMatThick;
    // Empty material and thickness still give " T=".
    csMatThick.Format(L"%s T=%s", (LPCTSTR)csMaterial, (LPCTSTR)csThick);
    writer.SetCellText(iRow, kColMaterial, LiteralText(csMatThick));
    writer.SetCellText(iRow, kColLenBefore, LiteralText(SplitAtChar(csLen, L'X', TRUE)));
    writer.SetCellText(iRow, kColLenAfter, LiteralText(SplitAtChar(csLen, L'X', FALSE)));
    // The row number becomes a running index: row 4 gives 1 and row 5 gives 2.
    writer.SetCellNumber(iRow, kColIndex, iRow - (kFirstRow - 1));
}

}  // namespace

// ---- the writer ----------------------------------------------------------------------

CWorkbookWriter::CWorkbookWriter() : CWorkbookWriter(true) {}

// On failure m_app stays unattached, so IsReady is false and no other wrapper is ever attached.
CWorkbookWriter::CWorkbookWriter(bool bQuitOnDestroy) : m_bQuitOnDestroy(bQuitOnDestroy) {
    if (!m_app.CreateDispatch(L"Excel.Application")) {
        AfxMessageBox(L"创建Excel服务失败!");
        return;
    }
    m_books.AttachDispatch(m_app.get_Workbooks());
    m_app.put_Visible(TRUE);
}

// Quitting runs only when the flag was given and the application started. The wrappers are
// released child first, ending with the application.
CWorkbookWriter::~CWorkbookWriter() {
    if (m_bQuitOnDestroy && IsReady()) {
        try {
            if (m_book.m_lpDispatch) m_book.Close(Omitted(), Omitted(), Omitted());
            m_books.Close();
            m_app.Quit();
        } catch (CException* e) {
            // Quitting is best effort; the interfaces are released below either way.
            e->Delete();
        }
    }
    m_range.ReleaseDispatch();
    m_sheet.ReleaseDispatch();
    m_sheets.ReleaseDispatch();
    m_book.ReleaseDispatch();
    m_books.ReleaseDispatch();
    m_app.ReleaseDispatch();
}

// Always returns TRUE. A failing call throws from the wrapper instead.
BOOL CWorkbookWriter::SetVisible(bool bVisible) {
    m_app.put_Visible(bVisible ? TRUE : FALSE);
    return TRUE;
}

// Always returns TRUE. A failed Add throws a COleDispatchException from the wrapper.
BOOL CWorkbookWriter::OpenTemplate(CString csPath) {
    COleVariant vtTemplate = csPath.IsEmpty() ? Omitted() : COleVariant(csPath);
    m_book.AttachDispatch(m_books.Add(vtTemplate));
    m_sheets.AttachDispatch(m_book.get_Worksheets());
    return TRUE;
}

// Also points the range at the new sheet's cells, so the following SetCellText calls land on this
// sheet.
void CWorkbookWriter::SelectSheet(long nSheet) {
    m_sheet.AttachDispatch(m_sheets.get_Item(COleVariant(nSheet)));
    SelectCells();
}

void CWorkbookWriter::SelectSheet(LPCTSTR szName) {
    m_sheet.AttachDispatch(m_sheets.get_Item(COleVariant(szName)));
    SelectCells();
}

// Unlike SelectSheet, this leaves m_range on the previous sheet's cells until SelectCells is
// called.
void CWorkbookWriter::SelectActiveSheet() { m_sheet.AttachDispatch(m_book.get_ActiveSheet()); }

void CWorkbookWriter::SelectCells() { m_range.AttachDispatch(m_sheet.get_Cells()); }

// Row and column count from 1 within the range last attached, which is the whole sheet after
// SelectSheet.
BOOL CWorkbookWriter::SetCellText(int iRow, int iCol, CString csText) {
    m_range.put_Item(COleVariant(static_cast<long>(iRow)), COleVariant(static_cast<long>(iCol)), COleVariant(csText));
    return TRUE;
}

BOOL CWorkbookWriter::SetCellText(int iRow, int iCol, LPCWSTR szText) { return SetCellText(iRow, iCol, CString(szText)); }

// The number goes in as text; 7 becomes "7".
BOOL CWorkbookWriter::SetCellNumber(int iRow, int iCol, long lValue) {
    CString csText;
    csText.Format(L"%ld", lValue);
    return SetCellText(iRow, iCol, csText);
}

// With nDecimals 2 the format becomes "%.2lf", and 3.14159 is written as "3.14".
BOOL CWorkbookWriter::SetCellDouble(int iRow, int iCol, double dValue, int nDecimals) {
    CString csFormat, csText;
    csFormat.Format(L"%%.%dlf", nDecimals);
    csText.Format(csFormat, dValue);
    return SetCellText(iRow, iCol, csText);
}

BOOL CWorkbookWriter::SetCellText(LPCTSTR szRef, CString csText) {
    int iCol = 0, iRow = 0;
    ParseCellRef(szRef, iCol, iRow);
    return SetCellText(iRow, iCol, csText);
}

void CWorkbookWriter::SetRange(LPCTSTR szRef1, LPCTSTR szRef2) {
    m_range.AttachDispatch(m_sheet.get_Range(COleVariant(szRef1), COleVariant(szRef2)));
}

// "B2:C5" splits into "B2" and "C5". For ":C5" the colon is at 0, so the whole text is passed as
// both references.
void CWorkbookWriter::SetRange(CString csRefs) {
    int iColon = csRefs.Find(L':');
    if (iColon <= 0) SetRange(csRefs, csRefs);
    else SetRange(csRefs.Left(iColon), csRefs.Mid(iColon + 1));
}

void CWorkbookWriter::MergeCells(LPCTSTR szRefs) {
    SetRange(CString(szRefs));
    MergeRange();
}

BOOL CWorkbookWriter::SaveAs(CString csPath) {
    COleVariant o = Omitted();
    m_book.SaveAs(COleVariant(csPath), o, o, o, o, o, 1, o, o, o, o, o);
    return TRUE;
}

// The current sheet is copied and the copy is placed after sheet nSheet.
void CWorkbookWriter::CopySheetAfter(long nSheet) {
    CWorksheet other;
    other.AttachDispatch(m_sheets.get_Item(COleVariant(nSheet)));
    m_sheet.Copy(Omitted(), COleVariant(other.m_lpDispatch));
}

void CWorkbookWriter::SetRangeValue(CString csText) { m_range.put_Value(Omitted(), COleVariant(csText)); }

void CWorkbookWriter::MergeRange() { m_range.Merge(COleVariant(1L)); }

void CWorkbookWriter::BorderAroundRange(long lLineStyle, long lWeight, long lColorIndex, long lColor) {
    m_range.BorderAround(COleVariant(lLineStyle), lWeight, lColorIndex, COleVariant(lColor));
}

void CWorkbookWriter::SetRangeAlignment(long lHorizontal, long lVertical) {
    m_range.put_HorizontalAlignment(COleVariant(lHorizontal));
    m_range.put_VerticalAlignment(COleVariant(lVertical));
}

// Trace of "AB12": 'A' gives 1; 'B' is above 64, so the column becomes 1*26+2=28, and the row is
// read from index 2, giving 12. A third letter is not read: "ABC1" gives column 28 and row 0.
// Empty input gives 0 and 0.
void CWorkbookWriter::ParseCellRef(LPCTSTR szRef, int& iCol, int& iRow) {
    CString csRef = CString(szRef).Left(254);
    iCol = 0;
    iRow = 0;
    if (csRef.IsEmpty()) return;
    iCol = (csRef[0] & 0x7F) - 64;
    int iDigits = 1;
    if (csRef.GetLength() > 1 && (csRef[1] & 0x7F) > 64) {
        iCol = iCol * 26 + ((csRef[1] & 0x7F) - 64);
        iDigits = 2;
    }
    iRow = _wtoi(csRef.Mid(iDigits));
}

// ---- the export ----------------------------------------------------------------------

void ExportFramesToExcel(AcDbObjectIdArray ids) {
    FrameRecordArray records;
    CollectFrameRecords(ids, records);

    CString csTemplate = PlugInFilePath(kTemplateName);
    CDiskObject disk;
    // A missing template ends the export before the application is started.
    if (!disk.FileExists(csTemplate)) {
        acutPrintf(L"\n未找到[产品清单BOM.xls]模板!!!");
        return;
    }

    // The writer does not quit on destroy, so the filled workbook stays open after the writer
    // releases its interfaces.
    CWorkbookWriter writer(false);
    if (!writer.IsReady()) return;
    try {
        // Rows are written with the window hidden and shown once all are filled.
        writer.SetVisible(false);
        writer.OpenTemplate(csTemplate);
        writer.SelectSheet(1L);
        // One row per record, in the order CollectFrameRecords produced them.
        int iRow = kFirstRow;
        for (const FrameRecord& record : records) WriteFrame(writer, iRow++, record);
        writer.SetVisible(true);
    } catch (CException* e) {
        // A failed call must not leave the application hidden or escape the
        // command; the workbook stays open as far as it was filled.
        CString csMessage = L"导出Excel失败!";
        // Only dispatch exceptions carry the application's own description, which is added to the
        // message.
        if (auto* pDispatch = dynamic_cast<COleDispatchException*>(e); pDispatch && !pDispatch->m_strDescription.IsEmpty())
            csMessage += L"\n" + pDispatch->m_strDescription;
        e->Delete();
        try {
            writer.SetVisible(true);
        } catch (CException* e2) {
            e2->Delete();
        }
        AfxMessageBox(csMessage);
    }
}
