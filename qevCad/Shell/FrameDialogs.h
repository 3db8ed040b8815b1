// What the frame insertion and the frame modification dialogs share: their
// lists from the part library, the thickness list of a material, the finish
// and standard material taken from a query result, and the bend count.
#pragma once
#include "StdAfx.h"

#include "MyListCtrl.h"
#include "ado/ADOKit.h"

// Controls with one meaning in both frame dialogs.
enum : int {
    IDC_FRAMEDLG_MATKIND = 111,
    IDC_FRAMEDLG_DRAWNO = 115,
    IDC_FRAMEDLG_MATERIAL = 117,
    IDC_FRAMEDLG_THICK = 118,
    IDC_FRAMEDLG_LEN = 119,
    IDC_FRAMEDLG_STDMAT = 145,
    IDC_FRAMEDLG_QUERY_LIST = 108,
    IDC_FRAMEDLG_USE_SELECTED = 3,
    IDC_FRAMEDLG_SET_FINISH = 4,
    IDC_FRAMEDLG_SET_STDMAT = 5,
    IDC_FRAMEDLG_USE_CUSTNO = 181,
    IDC_FRAMEDLG_WRITE_DB = 127,
};

// The three lists from the part library: material kinds into 111, finishes
// into `finishId`, materials (dearest first) into 117.
void FillFrameDbCombos(CWnd* dialog, int finishId);

// The thickness list 118 of the material in 117: emptied for no material,
// else the material's thicknesses from the part library.
void FillThicknessList(CWnd* dialog);

// "设置表面处理": "喷涂-" and column 0 of the selected result (column 2
// with "套用图号" ticked) into `finishId`. No selected row: "请先查询零件信息!".
void SetFinishFromSelection(CWnd* dialog, CMyListCtrl& list, int finishId);
// "设置标准材料": columns 0, 6 and 7 of the selected result into the
// standard material, the material and the thickness.
void SetStdMaterialFromSelection(CWnd* dialog, CMyListCtrl& list);

// "1" when the box is ticked, else "0".
CString CheckValue(CWnd* dialog, UINT checkId);
