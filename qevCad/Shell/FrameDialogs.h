// What the frame insertion and the frame modification dialogs share: the
// [DIAFRAME] lists and those of the part library, the thickness list of a
// material, the finish and standard material taken from a query result, the
// outline measured from a pick and the check boxes they both keep.
#pragma once
#include "StdAfx.h"

#include "QueryPanel.h"

// Controls with one meaning in both frame dialogs (the write box is the
// base's IDC_WRITE_DB).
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
};

// A Config.ini [DIAFRAME] list and the combo it fills.
struct FrameIniList {
    const ACHAR* key;
    int id;
};

class CFrameDialog : public CQueryPanelDialog {
    DECLARE_DYNAMIC(CFrameDialog)
public:
    // The controls in which the two dialogs differ.
    struct FrameControls {
        int finishId;
        int widthId;  // the unfolded width
        int checkThickId;
        LPCTSTR outlinePrompt;  // the outline pick's question
    };

    CFrameDialog(UINT templateId, CWnd* pParent, HINSTANCE hInstance, const QueryPanel& panel,
                 const FrameControls& controls);

    int m_iBendQty = 0;

protected:
    // The [DIAFRAME] lists in their order (with `keepText` each combo keeps
    // the text it showed, otherwise shows its first item), then the finish
    // emptied and the part library's lists filled (FillFrameDbCombos).
    void FillCombos(const FrameIniList* lists, size_t count, bool keepText);
    // The two boxes both dialogs keep: CheckThick ("1" by default) and
    // UseCustNo ("0").
    void LoadFrameCheckBoxes();
    void SaveFrameCheckBoxes();

    afx_msg void OnDblClkQueryList(NMHDR* pNMHDR, LRESULT* pResult);
    // "设置表面处理": "喷涂-" and column 0 of the selected result (column 2
    // with "套用图号" ticked) into the finish. No selected row: "请先查询零件信息!".
    afx_msg void OnSetFinish();
    // "设置标准材料": columns 0, 6 and 7 of the selected result into the
    // standard material, the material and the thickness.
    afx_msg void OnSetStdMaterial();
    // The thickness list of the material now in 117.
    afx_msg void OnMaterialChange();
    // The user picks the part's outline: its width and height go to the
    // length and width fields.
    afx_msg void OnPickOutline();
    DECLARE_MESSAGE_MAP()

    const FrameControls m_controls;
};

// The three lists from the part library: material kinds into 111, finishes
// into `finishId`, materials (dearest first) into 117.
void FillFrameDbCombos(CWnd* dialog, int finishId);

// The thickness list 118 of the material in 117: emptied for no material,
// else the material's thicknesses from the part library.
void FillThicknessList(CWnd* dialog);
