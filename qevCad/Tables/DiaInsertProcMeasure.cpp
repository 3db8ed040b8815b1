// The process table dialog's quantities from the drawing: the unfolded
// length and width, the cut length and the holes of the selected part, the
// bends inside the frame, and copying them into a row of the table.
#include "DiaInsertProc.h"

#include <cmath>

#include "ArxUtility.h"
#include "GeomSelect.h"
#include "Measure.h"
#include "TextUtils.h"

namespace {

// Where the copy buttons write: quantity 1 (FBendQty) and quantity 2 (FQty),
// as the count button fills them; column 8 keeps the unit code.
const int kQty1Column = 6;
const int kQty2Column = 7;

void SelectWithFilter(resbuf* filter, AcDbObjectIdArray& ids) {
    CSelectionSet selection;
    if (acedSSGet(NULL, NULL, NULL, filter, selection) == RTNORM) selection.GetObjectIds(ids);
    acutRelRb(filter);
}

}  // namespace

double GetCurveLength(const AcDbCurve* curve) {
    double param = 0, length = 0;
    if (curve->getEndParam(param) != Acad::eOk) return 0;
    if (curve->getDistAtParam(param, length) != Acad::eOk) return 0;
    return length;
}

void CDiaInsertProc::SelectCuttingEntities(AcDbObjectIdArray& ids) {
    SelectWithFilter(acutBuildList(-4, L"<or", 8, L"0", RTDXF0, L"DIMENSION", -4, L"or>", RTNONE), ids);
}

void CDiaInsertProc::SelectBendLines(AcDbObjectIdArray& ids) {
    SelectWithFilter(acutBuildList(-4, L"<and", RTDXF0, L"LINE", 8, L"BEND", -4, L"and>", RTNONE), ids);
}

void CDiaInsertProc::MeasureEntities(AcDbObjectIdArray ids, double* pPerimeter, double* pHoles, double* pLength,
                                     double* pWidth) {
    *pHoles = 0;
    for (int i = 0; i < ids.length(); ++i) {
        AcDbEntity* entity = nullptr;
        if (acdbOpenObject(entity, ids[i], AcDb::kForRead) != Acad::eOk || !entity) continue;
        if (AcDbRotatedDimension* dimension = AcDbRotatedDimension::cast(entity)) {
            double value = ParseLeadingNumber(CString(dimension->dimensionText().kwszPtr()));
            if (value == 0) dimension->measurement(value);
            const int degrees = static_cast<int>(RadianToDegree(dimension->rotation()));
            if (degrees % 180 == 0) {
                if (value > *pLength) *pLength = value;
            } else if (degrees % 90 == 0) {
                if (value > *pWidth) *pWidth = value;
            }
        }
        if (AcDbCircle::cast(entity)) *pHoles += 1;
        if (AcDbPolyline* polyline = AcDbPolyline::cast(entity))
            if (polyline->isClosed()) *pHoles += 1;
        if (AcDbCurve* curve = AcDbCurve::cast(entity)) *pPerimeter += GetCurveLength(curve);
        entity->close();
    }
}

void CDiaInsertProc::OnMeasure() {
    // The bends are counted in the frame: a frame turned since the dialog
    // opened would give a count of some other window.
    PlacedFrame frame;
    ReadPlacedFrame(m_idFrame, frame);
    if (!frame.problem.IsEmpty()) {
        AfxMessageBox(frame.problem + L"\n未进行测量。");
        return;
    }
    ShowWindow(SW_HIDE);
    acutPrintf(L"\n框选所有下料图元:");
    AcDbObjectIdArray ids;
    SelectCuttingEntities(ids);
    double perimeter = 0, holes = 0, length = 0, width = 0;
    MeasureEntities(ids, &perimeter, &holes, &length, &width);
    // The frame's bend count: the lines on the configured bend layer divided
    // by its lines per bend (CountBends). The count button below has its own
    // rule, ceil(lines / 3) on layer BEND; both are the shop's, kept apart.
    const int bends = CountBends(frame);
    CString text;
    // Nothing selected measures nothing: the four values read from the
    // frame stay, or the next insert would store zeros in the title block.
    // The cut length goes to the title block whole ("%.0f"); the count
    // button below writes it to the row with two decimals. Both formats are
    // the shop's own, one per place.
    if (!ids.isEmpty()) {
        text.Format(L"%.0f", perimeter);
        SetDlgItemText(IDC_MAXLEN, text);
        text.Format(L"%.0f", holes);
        SetDlgItemText(IDC_HOLEQTY, text);
        text.Format(L"%.2f", length);
        SetDlgItemText(IDC_LEN, text);
        text.Format(L"%.2f", width);
        SetDlgItemText(IDC_WIDTH, text);
    }
    text.Format(L"%d", bends);
    SetDlgItemText(IDC_BENDQTY, text);
    ShowWindow(SW_SHOW);
}

void CDiaInsertProc::OnCountQty() {
    CDocLock lock;
    BeginEditorCommand();
    ShowWindow(SW_HIDE);
    const CString kind = SelectedText(m_lbKind), text = SelectedText(m_lbText);
    CString line;
    AcDbObjectIdArray ids;
    if (kind.Find(L"折弯") >= 0 || text.Find(L"折弯") >= 0) {
        acutPrintf(L"\n框选所有折弯线:");
        SelectBendLines(ids);
        const int lines = ids.length();
        // Three lines a bend, rounded up: the row's own rule. The measure
        // button (and the frame dialogs, CountBends) divide by the bend
        // layer's configured count instead; both rules are the shop's.
        const int bends = static_cast<int>(std::ceil(lines / 3.0));
        line.Format(L"%d", bends);
        SetDlgItemText(IDC_QTY1, line);
        SetDlgItemText(IDC_QTY2, L"");
        line.Format(L"\n共选择了%d根BEND层的线条, 合计%d个折弯!", lines, bends);
    } else {
        acutPrintf(L"\n框选所有下料图元:");
        SelectCuttingEntities(ids);
        double perimeter = 0, holes = 0, length = 0, width = 0;
        MeasureEntities(ids, &perimeter, &holes, &length, &width);
        // The row's cut length has two decimals; OnMeasure writes the title
        // block's whole ("%.0f"). Both formats are the shop's own.
        line.Format(L"%.2f", perimeter);
        SetDlgItemText(IDC_QTY1, line);
        line.Format(L"%.0f", holes - 1);  // the outline is no hole
        SetDlgItemText(IDC_QTY2, line);
        line.Format(L"\n共选择了%d个图元(不计外形线,不计直线), 合计周长:%.2fmm!", ids.length() - 1, perimeter);
    }
    acutPrintf(L"%s", line.GetString());
    ShowWindow(SW_SHOW);
    CompleteEditorCommand(TRUE);
}

int CDiaInsertProc::RowForCopy() {
    const int row = m_listTable.GetSelectedRow();
    if (row < 0) AfxMessageBox(L"请先选择要修改数量的工艺信息!", MB_OK);
    return row;
}

void CDiaInsertProc::OnCopyCountsToRow() {
    const int row = RowForCopy();
    if (row < 0) return;
    m_listTable.SetItemText(row, kQty1Column, GetDlgItem(IDC_MAXLEN)->GetWindowTextString());
    m_listTable.SetItemText(row, kQty2Column, GetDlgItem(IDC_HOLEQTY)->GetWindowTextString());
}

void CDiaInsertProc::OnCopyBendsToRow() {
    const int row = RowForCopy();
    if (row < 0) return;
    m_listTable.SetItemText(row, kQty1Column, GetDlgItem(IDC_BENDQTY)->GetWindowTextString());
}
