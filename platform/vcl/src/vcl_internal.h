// Internals of the forms library shared by its source files.
#pragma once
#include "afx/CWnd.h"
#include "vcl/Controls.h"
#include "vcl/commctrl.h"

// The window system's object for a control's window.
class VclWnd : public CWnd {
public:
    explicit VclWnd(TWinControl* control);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    // The window class's own behaviour, through the base's routing.
    LRESULT Base(UINT message, WPARAM wParam, LPARAM lParam);
    TWinControl* Control() const { return m_control; }
    // The control is going: later messages take the plain route.
    void Forget() { m_control = nullptr; }

private:
    TWinControl* m_control;
};

namespace vclimpl {
// Messages of the simulated user that have no window message of their own.
constexpr UINT WM_VCL_CLICKTAB = 0xB201;   // wParam: page index
constexpr UINT WM_VCL_CLICKLINK = 0xB202;  // wParam: link index
}  // namespace vclimpl

// A rich edit's text: one character per position, '\n' for a line break,
// and the format of each character.
struct RichFormat {
    DWORD effects = 0;
    COLORREF color = 0;
    LONG heightTwips = 160;
    BYTE charset = DEFAULT_CHARSET;
    std::wstring face = L"Tahoma";
    bool operator==(const RichFormat&) const = default;
};

struct RichEditState {
    std::wstring text;
    std::vector<RichFormat> formats;
    RichFormat insertion;  // format of text inserted next
    LONG selStart = 0;
    LONG selEnd = 0;
    DWORD eventMask = 0;
    bool autoUrl = false;
    bool readOnly = false;

    void Replace(LONG from, LONG to, const std::wstring& with);
    std::wstring CrLfText() const;
    // Link ranges, in order: runs with the link effect and, when address
    // detection is on, addresses that no such run covers.
    std::vector<CHARRANGE> Links() const;
};

class TRichEdit;
struct RichEditAccess {
    static RichEditState& Of(TRichEdit* edit);
};
