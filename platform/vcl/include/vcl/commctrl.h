// The Win32 pieces of the settings program beyond the window system: the
// tooltip control as a tracking balloon, the rich edit's messages, and the
// functions that make and fade windows by class name.
#pragma once
#include "afx/winuser.h"

typedef DWORD COLORREF;

// ---- windows by class name -----------------------------------------------------
// Only the tooltip class is made this way here; other classes give NULL.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
#define AW_HIDE 0x00010000
#define AW_BLEND 0x00080000
// Fades the window over `time` milliseconds of the calling thread's virtual time.
BOOL AnimateWindow(HWND hwnd, DWORD time, DWORD flags);

// ---- tooltips --------------------------------------------------------------------
#define TOOLTIPS_CLASSA "Tooltips_Class32"
#define TTS_ALWAYSTIP 0x01
#define TTS_NOPREFIX 0x02
#define TTS_BALLOON 0x40
#define TTF_IDISHWND 0x0001
#define TTF_TRACK 0x0020
#define TTF_ABSOLUTE 0x0080
#define TTI_NONE 0
#define TTI_INFO 1
#define TTI_WARNING 2
#define TTI_ERROR 3
#define TTM_ACTIVATE (WM_USER + 1)
#define TTM_SETTIPBKCOLOR (WM_USER + 19)
#define TTM_SETTIPTEXTCOLOR (WM_USER + 20)
#define TTM_TRACKACTIVATE (WM_USER + 17)
#define TTM_TRACKPOSITION (WM_USER + 18)
#define TTM_ADDTOOLA (WM_USER + 4)
#define TTM_SETTITLEA (WM_USER + 32)

// The stand-in's own layout; cbSize must be at least TTTOOLINFOA_V1_SIZE.
struct TOOLINFOA {
    UINT cbSize;
    UINT uFlags;
    HWND hwnd;
    UINT_PTR uId;
    RECT rect;
    HINSTANCE hinst;
    LPSTR lpszText;
    LPARAM lParam;
};
typedef TOOLINFOA TTTOOLINFOA;
#define TTTOOLINFOA_V1_SIZE (sizeof(TOOLINFOA) - sizeof(LPARAM))

// ---- rich edit ---------------------------------------------------------------------
#define EM_EXGETSEL (WM_USER + 52)
#define EM_EXSETSEL (WM_USER + 55)
#define EM_GETEVENTMASK (WM_USER + 59)
#define EM_GETSELTEXT (WM_USER + 62)
#define EM_SETCHARFORMAT (WM_USER + 68)
#define EM_SETEVENTMASK (WM_USER + 69)
#define EM_GETTEXTLENGTHEX (WM_USER + 95)
#define EM_AUTOURLDETECT (WM_USER + 91)
#define EM_FINDTEXTW (WM_USER + 123)
#define ENM_LINK 0x04000000
#define EN_LINK 0x070B
#define SCF_SELECTION 0x0001
#define CFM_BOLD 0x00000001
#define CFM_ITALIC 0x00000002
#define CFM_UNDERLINE 0x00000004
#define CFM_SIZE 0x80000000
#define CFM_COLOR 0x40000000
#define CFM_FACE 0x20000000
#define CFM_CHARSET 0x08000000
#define CFM_LINK 0x00000020
#define CFE_BOLD 0x0001
#define CFE_ITALIC 0x0002
#define CFE_UNDERLINE 0x0004
#define CFE_LINK 0x0020
#define GTL_DEFAULT 0
#define GTL_USECRLF 1
#define GTL_NUMCHARS 8
#define FR_DOWN 0x00000001
#define FR_WHOLEWORD 0x00000002
#define FR_MATCHCASE 0x00000004

struct CHARRANGE {
    LONG cpMin;
    LONG cpMax;
};
struct CHARFORMAT2W {
    UINT cbSize;
    DWORD dwMask;
    DWORD dwEffects;
    LONG yHeight;  // twips
    COLORREF crTextColor;
    BYTE bCharSet;
    WCHAR szFaceName[LF_FACESIZE];
};
struct GETTEXTLENGTHEX {
    DWORD flags;
    UINT codepage;
};
struct FINDTEXTW {
    CHARRANGE chrg;
    LPCWSTR lpstrText;
};
struct ENLINK {
    NMHDR nmhdr;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    CHARRANGE chrg;
};
