// The frame modification dialog of qev_ModifyFrame: it reads the picked
// frame's title block into its fields, measures the bends and the largest
// dimensions inside the frame, and on "修改" writes the fields back into the
// frame and, as ticked, into the database and the part library; then it
// closes for good.
#pragma once
#include "StdAfx.h"

#include "MyListCtrl.h"
#include "PlugInDialog.h"
#include "resource.h"

class CDiaModifyFrame : public CPlugInDialog {
    DECLARE_DYNAMIC(CDiaModifyFrame)
public:
    enum { IDD = IDD_DIA_MODIFYFRAME };
    enum : int {
        IDC_WIDTH = 172,
        IDC_PICK_OUTLINE = 106,
        IDC_FINISH = 144,
        IDC_ECN_DATE = 130,
        IDC_PICK_DATE = 143,
        IDC_UPDATE_LIBRARY = 134,
        IDC_CHECK_THICK = 131,
        IDC_CLOSE = 105,
        IDC_MODIFY = 139,
        IDC_COLLAPSE = 109,
        IDC_QUERY = 107,
        IDC_AUTO_QUERY = 133,
    };

    CDiaModifyFrame(CWnd* pParent = NULL, HINSTANCE hInstance = NULL);
    ~CDiaModifyFrame() override;

    CString m_csIniPath;
    CString m_csSection;
    CString m_csUserIni;
    CString m_csStatKey;
    CMyListCtrl m_listQuery;
    int m_iBendQty = 0;
    CMapStringToString m_mapFrameAtt;
    CRect m_rcFull;
    CString m_csColDlg;
    AcDbObjectId m_idFrame;

    void FillCombos();
    void ControlsToAttributes();
    void AttributesToControls();
    void QueryParts(bool force, UINT changedBox = 0);
    CString SaveUserSettings();
    void UpdatePartLibraryForFrame();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnInitDialog() override;
    afx_msg void OnPickDate();
    afx_msg void OnModify();
    afx_msg void OnClose();
    afx_msg void OnPickOutline();
    afx_msg void OnUseSelected();
    afx_msg void OnListDblClk(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnQuery();
    afx_msg void OnQueryFieldEdit(UINT id);
    afx_msg void OnQueryFieldSelect(UINT id);
    afx_msg void OnSetFinish();
    afx_msg void OnCollapse();
    afx_msg void OnMaterialChange();
    afx_msg void OnSetStdMaterial();
    DECLARE_MESSAGE_MAP()

private:
    // The frame still stands in the current drawing as a block reference.
    bool FrameIsInCurrentDrawing() const;
};

// The open dialog, null while there is none (DialogRegistry.h).
extern CDiaModifyFrame* g_pDiaModifyFrame;
