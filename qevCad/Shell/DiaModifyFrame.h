// The frame modification dialog of qev_ModifyFrame: it reads the picked
// frame's title block into its fields, measures the bends and the largest
// dimensions inside the frame, and on "修改" writes the fields back into the
// frame and, as ticked, into the database and the part library; then it
// closes for good.
#pragma once
#include "StdAfx.h"

#include "FrameDialogs.h"
#include "resource.h"

class CDiaModifyFrame : public CFrameDialog {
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

    AcDbObjectId m_idFrame;

    void FillCombos();
    void ControlsToAttributes(CMapStringToString& attributes);
    void AttributesToControls(const CMapStringToString& attributes);
    CString SaveUserSettings();

protected:
    BOOL OnInitDialog() override;
    // Enter modifies, Escape closes.
    bool OnEnterKey(const MSG* pMsg) override;
    bool OnEscapeKey() override;
    afx_msg void OnPickDate();
    afx_msg void OnModify();
    afx_msg void OnClose();
    DECLARE_MESSAGE_MAP()

private:
    // The frame still stands in the current drawing as a block reference.
    bool FrameIsInCurrentDrawing() const;
};

// The open dialog, null while there is none (DialogRegistry.h).
extern CDiaModifyFrame* g_pDiaModifyFrame;
