// Fonts. The height of a window's font decides list-view row heights; a
// font must be deleted before the end of the run.
#pragma once
#include "afx/CWnd.h"

class CGdiObject : public CObject {
    DECLARE_DYNAMIC(CGdiObject)
public:
    CGdiObject() = default;
    ~CGdiObject() override;
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;
    BOOL DeleteObject();
    BOOL Attach(HGDIOBJ object);
    HGDIOBJ Detach();
    HGDIOBJ GetSafeHandle() const { return m_hObject; }

    HGDIOBJ m_hObject = nullptr;

protected:
    bool m_temporary = false;
    friend struct CGdiAccess;
};

class CFont : public CGdiObject {
    DECLARE_DYNAMIC(CFont)
public:
    BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                    BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                    BYTE pitchAndFamily, LPCWSTR face);
    BOOL CreateFontIndirect(const LOGFONT* font);
    BOOL CreatePointFont(int pointSizeTenths, LPCWSTR face);
    int GetLogFont(LOGFONT* font) const;
    operator HFONT() const { return static_cast<HFONT>(m_hObject); }
    static CFont* FromHandle(HFONT font);
};

namespace afx {
// The absolute height of a font; null stands for the default control font
// (13 pixels). Using a deleted font is reported.
LONG FontHeight(HFONT font);
}  // namespace afx
