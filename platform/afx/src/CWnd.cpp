#include "afx/CWnd.h"

#include <map>

#include "sim/run.h"

namespace {

struct WindowRecord {
    CWnd* object = nullptr;
    HWND parent = nullptr;
    std::wstring text;
    bool visible = false;
};

struct WindowState {
    std::map<HWND, WindowRecord> windows;
    HINSTANCE resource = nullptr;
    HINSTANCE instance = nullptr;
};

WindowState& State() {
    static WindowState state;
    return state;
}

struct Registration {
    Registration() {
        sim::RegisterModuleHooks({"afx-windows",
                                  [] {
                                      for (auto& [h, rec] : State().windows)
                                          if (rec.object) rec.object->m_hWnd = nullptr;
                                      State().windows.clear();
                                      State().resource = nullptr;
                                  },
                                  nullptr});
    }
} registration;

WindowRecord* Find(HWND h) {
    auto it = State().windows.find(h);
    return it == State().windows.end() ? nullptr : &it->second;
}

}  // namespace

CWnd::~CWnd() {
    if (m_hWnd) DestroyWindow();
}

BOOL CWnd::CreateBare(CWnd* parent, const wchar_t* text) {
    if (m_hWnd) return FALSE;
    HWND h = reinterpret_cast<HWND>(sim::NewHandleValue());
    State().windows[h] = WindowRecord{this, parent ? parent->m_hWnd : nullptr, text ? text : L"", false};
    m_hWnd = h;
    return TRUE;
}

BOOL CWnd::DestroyWindow() {
    if (!m_hWnd) return FALSE;
    HWND h = m_hWnd;
    // Children go first.
    std::vector<HWND> children;
    for (auto& [child, rec] : State().windows)
        if (rec.parent == h) children.push_back(child);
    for (HWND child : children)
        if (WindowRecord* rec = Find(child); rec && rec->object) rec->object->DestroyWindow();
    State().windows.erase(h);
    m_hWnd = nullptr;
    return TRUE;
}

void CWnd::SetWindowText(const wchar_t* text) {
    if (WindowRecord* rec = Find(m_hWnd)) rec->text = text ? text : L"";
}

void CWnd::GetWindowText(CString& text) const { text = GetWindowTextString(); }

CString CWnd::GetWindowTextString() const {
    WindowRecord* rec = Find(m_hWnd);
    return rec ? CString(rec->text) : CString();
}

BOOL CWnd::ShowWindow(int command) {
    WindowRecord* rec = Find(m_hWnd);
    if (!rec) return FALSE;
    BOOL was = rec->visible;
    rec->visible = command != SW_HIDE;
    return was;
}

BOOL CWnd::IsWindowVisible() const {
    WindowRecord* rec = Find(m_hWnd);
    return rec && rec->visible;
}

CWnd* CWnd::GetParent() const {
    WindowRecord* rec = Find(m_hWnd);
    return rec ? FromHandle(rec->parent) : nullptr;
}

CWnd* CWnd::FromHandle(HWND hwnd) {
    WindowRecord* rec = Find(hwnd);
    return rec ? rec->object : nullptr;
}

BOOL IsWindow(HWND hwnd) { return Find(hwnd) != nullptr; }
BOOL UpdateWindow(HWND hwnd) { return IsWindow(hwnd); }

HINSTANCE AfxGetResourceHandle() { return State().resource; }
void AfxSetResourceHandle(HINSTANCE module) { State().resource = module; }
HINSTANCE AfxGetInstanceHandle() { return State().instance; }
void AfxSetInstanceHandle(HINSTANCE module) { State().instance = module; }

namespace afx {
size_t LiveWindowCount() { return State().windows.size(); }
}  // namespace afx
