// Windows of the headless window system. Every window has a handle that is
// never reused, a text, a parent and a visibility; the C++ object is bound to
// its handle while the window exists.
#pragma once
#include "afx/CObject.h"

#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOW 5

class CWnd : public CObject {
public:
    CWnd() = default;
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return GetSafeHwnd(); }
    // Creates the window object behind this C++ object.
    BOOL CreateBare(CWnd* parent, const wchar_t* text);
    virtual BOOL DestroyWindow();
    void SetWindowText(const wchar_t* text);
    void GetWindowText(CString& text) const;
    CString GetWindowTextString() const;
    BOOL ShowWindow(int command);
    BOOL IsWindowVisible() const;
    void UpdateWindow() {}
    CWnd* GetParent() const;
    static CWnd* FromHandle(HWND hwnd);

    HWND m_hWnd = nullptr;
};

class CFrameWnd : public CWnd {};
class CMDIFrameWnd : public CFrameWnd {};

BOOL IsWindow(HWND hwnd);
BOOL UpdateWindow(HWND hwnd);

// Resource modules: one current module per process.
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE module);
HINSTANCE AfxGetInstanceHandle();
void AfxSetInstanceHandle(HINSTANCE module);  // stand-in: set by the module's own start-up

namespace afx {
// Count of live windows, for the end-of-run checks of the host.
size_t LiveWindowCount();
}  // namespace afx
