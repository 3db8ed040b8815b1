// The frame insertion dialog of qev_InsertFrame: the draughtsman fills the
// title block, may look a part up and take its data over, then inserts: the
// dialog hides, the user drags a window around the part, and the frame of
// the chosen style is placed around it at the window's scale, measured,
// written to the database and previewed as a PNG. The dialog exists once;
// an insertion only hides it, and the next command shows it again as it was.
#pragma once
#include "StdAfx.h"

#include "FrameDialogs.h"
#include "ado/ADOKit.h"
#include "resource.h"

class CDiaInsertFrame : public CFrameDialog {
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

    CString m_csDrawKey;
    CString m_csStyleKey;
    double m_dThick = 0;
    CString m_csLen;
    CString m_csWidth;

    // The fifteen Config.ini lists, then the three lists of the part library.
    void FillCombos(bool keepText);
    // Stores the dialog's state in UserConf.ini; gives DataStat and the style.
    CString SaveUserSettings(CString& style);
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
    BOOL OnInitDialog() override;
    // Enter inserts, Escape is the close button.
    bool OnEnterKey(const MSG* pMsg) override;
    bool OnEscapeKey() override;
    afx_msg void OnInsert();
    afx_msg void OnCustom();
    afx_msg void OnCloseButton();
    afx_msg void OnClose();
    afx_msg void OnImportData();
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    DECLARE_MESSAGE_MAP()

private:
    // Fields from the first record of the import's statement.
    void LoadComponentRecord(const CADOStatement& statement);
    bool m_bSizesMeasured = false;  // the width field was empty at the last pick
};

// The open dialog, null while there is none (DialogRegistry.h).
extern CDiaInsertFrame* g_pDiaInsertFrame;
