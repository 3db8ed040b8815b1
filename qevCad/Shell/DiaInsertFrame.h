// The frame insertion dialog of qev_InsertFrame: the draughtsman fills the
// title block, may look a part up and take its data over, then inserts: the
// dialog hides, the user drags a window around the part, and the frame of
// the chosen style is placed around it at the window's scale, measured,
// written to the database and previewed as a PNG. The dialog exists once;
// an insertion only hides it, and the next command shows it again as it was.
#pragma once
#include "StdAfx.h"

#include "MyListCtrl.h"
#include "PlugInDialog.h"
#include "ado/ADOKit.h"
#include "resource.h"

class CDiaInsertFrame : public CPlugInDialog {
    DECLARE_DYNAMIC(CDiaInsertFrame)
public:
    enum { IDD = IDD_DIA_INSERTFRAME };
    enum : int {
        IDC_STYLE_A4P = 156,
        IDC_STYLE_A4L = 157,
        IDC_STYLE_A3 = 158,
        IDC_WIDTH = 171,
        IDC_PICK_OUTLINE = 105,
        IDC_DRAW = 121,
        IDC_DRAW_DATE = 122,
        IDC_FINISH = 131,
        IDC_CUSTOM = 134,
        IDC_IMPORT = 139,
        IDC_CHECK_THICK = 130,
        IDC_QUERY = 106,
        IDC_AUTO_QUERY = 132,
    };

    CDiaInsertFrame(CWnd* pParent = NULL, HINSTANCE hInstance = NULL);
    ~CDiaInsertFrame() override;

    CString m_csIniPath;
    CString m_csSection;
    CString m_csUserIni;
    CString m_csStatKey;
    CString m_csDrawKey;
    CString m_csStyleKey;
    CMyListCtrl m_listQuery;
    double m_dThick = 0;
    int m_iBendQty = 0;
    CString m_csLen;
    CString m_csWidth;

    // The fifteen Config.ini lists, then the three lists of the part library.
    void FillCombos(bool keepText);
    // Stores the dialog's state in UserConf.ini; gives DataStat and the style.
    CString SaveUserSettings(CString& style);
    void QueryParts(bool force, UINT changedBox = 0);
    void BuildFrameAttributes(CMapStringToString& attributes);

    // The user picks the part's window; false when a corner was cancelled or
    // the window has no size. Measures inside it and gives the frame's scale
    // and insertion point (world).
    bool PickFrameWindow(AcGeScale3d* scale, AcGePoint3d* insertPoint);
    // The PNG preview of the window (corners as the editor gave them).
    void PlotWindowToPng(const AcGePoint3d& pt1, const AcGePoint3d& pt2);
    // The dimension style of a frame scale: base + "X" and the scale's tenths.
    static CString GetDimStyleName(double scale, const CString& baseName);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnInitDialog() override;
    afx_msg void OnInsert();
    afx_msg void OnCustom();
    afx_msg void OnCloseButton();
    afx_msg void OnClose();
    afx_msg void OnPickOutline();
    afx_msg void OnImportData();
    afx_msg void OnQuery();
    afx_msg void OnUseSelected();
    afx_msg void OnListDblClk(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnQueryFieldEdit(UINT id);
    afx_msg void OnQueryFieldSelect(UINT id);
    afx_msg void OnSetFinish();
    afx_msg void OnMaterialKillFocus();
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    afx_msg void OnSetStdMaterial();
    DECLARE_MESSAGE_MAP()

private:
    // Fields from the first record of the import's statement.
    void LoadComponentRecord(const CADOStatement& statement);
    bool m_bSizesMeasured = false;  // the width field was empty at the last pick
};

// The open dialog, null while there is none (DialogRegistry.h).
extern CDiaInsertFrame* g_pDiaInsertFrame;
