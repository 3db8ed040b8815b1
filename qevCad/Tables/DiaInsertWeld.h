// The weld-component dialog of qev_InsertWeld: the components of a welded
// assembly listed in the assembly's frame, typed in, taken from the title
// blocks of picked component frames or from the part query; on "插入到文件"
// the table is drawn again in the frame and its rows written to the
// database; then it closes for good.
#pragma once
#include "StdAfx.h"

#include "FrameRecords.h"
#include "TableDialogs.h"
#include "resource.h"

class CDiaInsertWeld : public CTableDialog {
    DECLARE_DYNAMIC(CDiaInsertWeld)
public:
    enum { IDD = IDD_DIA_INSERTWELD };
    enum : int {
        IDC_ASSEMBLY_NO = 135,
        IDC_DRAWING_NO = 137,
        IDC_NAME = 138,
        IDC_REVISION = 136,
        IDC_QUANTITY = 120,
        IDC_CATEGORY = 111,
        IDC_PICK_FRAMES = 105,
        IDC_MODIFY = 133,
        IDC_ADD = 161,
        IDC_DELETE = 112,
        IDC_MOVE_UP = 114,
        IDC_MOVE_DOWN = 115,
        IDC_INSERT = 113,
        IDC_COLLAPSE = 106,
        IDC_AUTO_QUERY = 132,
        IDC_QUERY = 107,
        IDC_QUERY_LIST = 109,
        IDC_USE_QUERY_ROW = 3,
        IDC_IMPORT = 139,
    };

    CDiaInsertWeld(CWnd* pParent = NULL, HINSTANCE hInstance = NULL);
    ~CDiaInsertWeld() override;

    FrameRecordArray m_vtFrames;

    void FillCombos();
    void ReadFrameFields(AcDbObjectId idFrame);

    afx_msg void OnPickFrames();
    afx_msg void OnModifyRow();
    afx_msg void OnImportData();

protected:
    // The assembly number from the frame's title block.
    void ShowFrame(const PlacedFrame& frame) override;
    void LoadLists() override;
    bool ConfirmInsert() override;
    void End() override;
    void OnAddRow() override;
    // Takes the selected result into the fields and the quantity "1"; false,
    // after the refusal, when no result is selected.
    bool UseQueryRow() override;

    afx_msg void OnClickTable(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnDblClkQueryList(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

private:
    // The fields' values for a row (columns 1 to 5); false, after the
    // refusal, when both the drawing number and the name are empty.
    bool RowFields(CStringArray& cells);
};

// The open dialog, null while there is none (DialogRegistry.h).
extern CDiaInsertWeld* g_pDiaInsertWeld;
