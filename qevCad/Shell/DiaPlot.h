// The quick print dialog of qev_QuickPrint: every frame of the drawing from
// left to right, ticked to be printed or written to the database, a printer
// from the spooler and one paper for A3 frames and one for the A4 frames
// and other blocks. The printer, papers and the part-library switch are
// kept in UserConf.ini.
#pragma once
#include "StdAfx.h"

#include "FrameGeometry.h"
#include "FrameRecords.h"
#include "MyListCtrl.h"
#include "PlugInDialog.h"
#include "resource.h"

// The spooler's local and connected printers, in its order; empty when they
// cannot be listed.
void ListPrinterNames(CStringArray& names);
// A printer's paper names, in its driver's order; empty for an unknown
// printer or one without papers.
void ListPaperNames(LPCTSTR printer, CStringArray& names);

class CDiaPlot : public CPlugInDialog {
    DECLARE_DYNAMIC(CDiaPlot)
public:
    enum { IDD = IDD_DIA_PLOT };
    enum : int {
        IDC_FRAME_LIST = 108,
        IDC_MOVE_UP = 114,
        IDC_MOVE_DOWN = 115,
        IDC_UPDATE_PART_LIBRARY = 134,
        IDC_CLOSE = 143,
        IDC_PRINT_SELECTED = 144,
        IDC_PRINTER = 145,
        IDC_PAPER_A3 = 146,
        IDC_PAPER_A4 = 147,
        IDC_VIEW_SCREEN = 148,
        IDC_PICK_AND_PRINT = 149,
        IDC_SELECT_ALL = 150,
        IDC_TO_PRINTER = 151,
        IDC_TO_PDF = 152,
        IDC_WRITE_SELECTED = 153,
    };

    CDiaPlot(CWnd* pParent = NULL, HINSTANCE hInstance = NULL);
    ~CDiaPlot() override;

    // Checks that a printer and both papers are set and keeps them; the
    // part-library switch is kept either way.
    bool SavePrintSettings();
    // Writes each frame to the database and plots it, from left to right.
    // Frames that could not be plotted are named on the command line.
    void PlotFrames(FrameRecordArray frames);
    // Plots the frame's border (bByBorder) or extents through PLOT; whether
    // the plot ended normally. A frame without border points, or whose window
    // has no area (an empty block) or is not finite, is not plotted.
    bool PlotFrame(const PlacedFrame& frame, const CString& csPrinter, const CString& csPaper,
                   const CString& csOrientation, bool bByBorder);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnPrintSelected();
    afx_msg void OnPickAndPrint();
    afx_msg void OnPrinterChange();
    afx_msg void OnViewScreen();
    afx_msg void OnFrameListClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnSelectAll();
    afx_msg void OnCloseButton();
    afx_msg void OnWriteSelected();
    afx_msg void OnMoveUp();
    afx_msg void OnMoveDown();
    DECLARE_MESSAGE_MAP()

    void SetupFrameList();
    // Exchanges rows a and b: their texts, their check states and their records.
    void SwapRows(int a, int b);
    // Moves the selected row one place by `step` (-1 up, +1 down) and leaves
    // it the only selected row.
    void MoveSelectedRow(int step);

    CString m_csConfigIni;
    CString m_csSection;
    CString m_csUserConfIni;
    CString m_csPrinterKey;
    CString m_csPageA3Key;
    CString m_csPageA4Key;
    CMyListCtrl m_lstFrames;
    CComboBox m_cmbPrinter;
    CComboBox m_cmbPageA3;
    CComboBox m_cmbPageA4;

public:
    CString m_csPrinter;
    CString m_csPageA3;
    CString m_csPageA4;
    FrameRecordArray m_vtFrames;
};
