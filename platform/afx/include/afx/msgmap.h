// Message maps: each class that handles messages declares a table of
// entries, searched from the most derived class to the root. An entry binds
// a message (or a control notification, or a reflected notification) to a
// member function; the entry's small adapter unpacks WPARAM/LPARAM the way
// the handler's signature wants them.
#pragma once
#include "afx/CObject.h"
#include "afx/CRect.h"

// Forward declarations only, because CWnd.h includes this header. The adapters of the entry macros
// name these classes, and they are complete by the time a message map is expanded in a source
// file.
class CCmdTarget;
class CWnd;
class CScrollBar;
class CMenu;

// Returns TRUE when the handler took the message (the _EX forms may decline).
typedef BOOL (*AFX_PMSGHANDLER)(CCmdTarget* target, WPARAM wParam, LPARAM lParam, LRESULT* result);

// A table ends at the first entry whose kind is AfxEntryEnd (0); END_MESSAGE_MAP writes that
// entry.
enum AfxMapEntryKind {
    AfxEntryEnd = 0,
    AfxEntryMessage,         // any window message, by number
    AfxEntryCommand,         // WM_COMMAND by notification code and id range
    AfxEntryNotify,          // WM_NOTIFY by notification code and id range
    AfxEntryReflectCommand,  // a child's own WM_COMMAND notification, reflected back to it
    AfxEntryReflectNotify,   // a child's own WM_NOTIFY notification, reflected back to it
};

// Message entries use nMessage alone. Command and notify entries also match nCode and an inclusive
// id range nID to nLastID. Reflect entries leave both ids 0 because they only match the control's
// own notification.
struct AFX_MSGMAP_ENTRY {
    int nKind;
    UINT nMessage;
    UINT nCode;
    UINT nID;
    UINT nLastID;
    AFX_PMSGHANDLER pfn;
};

// pfnGetBaseMap points at the base class's static GetThisMessageMap, which is how a search moves
// from one class's table to its base's.
struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

#define afx_msg

class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    // Finds the first entry of the map chain that matches and calls it.
    BOOL DispatchMapEntry(int kind, UINT message, UINT code, UINT id, WPARAM wParam, LPARAM lParam,
                          LRESULT* result);

protected:
    // Static, so a derived class's map can link to its base's map without an object. The virtual
    // GetMessageMap gives the map of the object's most derived class.
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;
};

// Ends with a protected: access label, so members declared after it are protected until the next
// label. It also uses override, so only classes derived from CCmdTarget can use it.
#define DECLARE_MESSAGE_MAP()                          \
protected:                                             \
    static const AFX_MSGMAP* GetThisMessageMap();      \
    const AFX_MSGMAP* GetMessageMap() const override;

// Defines both map functions and opens the static entry array. ThisClass is what AFX_ENTRY_FN
// casts the target to, so entry macros compile only between BEGIN_MESSAGE_MAP and END_MESSAGE_MAP.
// The tables are function-local statics, built on the first call.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                        \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* theClass::GetThisMessageMap() {                                 \
        using ThisClass [[maybe_unused]] = theClass;                                  \
        using TheBaseClass = baseClass;                                               \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

// Adds the terminator and links to TheBaseClass's map. baseClass must be the class's real base:
// naming a more distant ancestor skips the handlers of every class in between.
#define END_MESSAGE_MAP()                                                                       \
    {AfxEntryEnd, 0, 0, 0, 0, nullptr}};                                                        \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
    return &messageMap;                                                                         \
    }

// The adapter of one entry: a captureless lambda turned into a function pointer.
#define AFX_ENTRY_FN(body) \
    +[](CCmdTarget* afxTarget, WPARAM wParam, LPARAM lParam, LRESULT* pResult) -> BOOL { \
        (void)wParam;                                                                     \
        (void)lParam;                                                                     \
        (void)pResult;                                                                    \
        ThisClass* afxThis = static_cast<ThisClass*>(afxTarget);                          \
        body                                                                              \
    }

// ---- any message -----------------------------------------------------------------
#define ON_MESSAGE(message, memberFxn)                                                          \
    {AfxEntryMessage, (UINT)(message), 0, 0, 0,                                                  \
     AFX_ENTRY_FN(*pResult = (afxThis->*(memberFxn))(wParam, lParam); return TRUE;)},

// ---- commands and control notifications (WM_COMMAND) -----------------------------------
#define ON_CONTROL(code, id, memberFxn)                                                      \
    {AfxEntryCommand, WM_COMMAND, (UINT)(code), (UINT)(id), (UINT)(id),                       \
     AFX_ENTRY_FN((afxThis->*(memberFxn))(); return TRUE;)},
// The handler receives the sender's id from LOWORD(wParam). With a range of 1001 to 1005, a
// notification from control 1003 calls the handler with 1003.
#define ON_CONTROL_RANGE(code, id, idLast, memberFxn)                                         \
    {AfxEntryCommand, WM_COMMAND, (UINT)(code), (UINT)(id), (UINT)(idLast),                   \
     AFX_ENTRY_FN((afxThis->*(memberFxn))((UINT)LOWORD(wParam)); return TRUE;)},
// Code 0 is the notification code of menu commands and also of BN_CLICKED, so ON_COMMAND on a
// button's id catches its clicks as well.
#define ON_COMMAND(id, memberFxn) ON_CONTROL(0, id, memberFxn)
#define ON_COMMAND_RANGE(id, idLast, memberFxn) ON_CONTROL_RANGE(0, id, idLast, memberFxn)
// Each of these fixes one notification code for a single id. The handler takes no arguments and
// the entry always reports the message as taken.
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_DBLCLK(id, memberFxn) ON_CONTROL(CBN_DBLCLK, id, memberFxn)
#define ON_CBN_SETFOCUS(id, memberFxn) ON_CONTROL(CBN_SETFOCUS, id, memberFxn)
#define ON_CBN_KILLFOCUS(id, memberFxn) ON_CONTROL(CBN_KILLFOCUS, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_CBN_EDITUPDATE(id, memberFxn) ON_CONTROL(CBN_EDITUPDATE, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(CBN_SELENDOK, id, memberFxn)
#define ON_CBN_SELENDCANCEL(id, memberFxn) ON_CONTROL(CBN_SELENDCANCEL, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_LBN_SETFOCUS(id, memberFxn) ON_CONTROL(LBN_SETFOCUS, id, memberFxn)
#define ON_LBN_KILLFOCUS(id, memberFxn) ON_CONTROL(LBN_KILLFOCUS, id, memberFxn)

// ---- WM_NOTIFY ------------------------------------------------------------------------------
#define ON_NOTIFY(code, id, memberFxn)                                                        \
    {AfxEntryNotify, WM_NOTIFY, (UINT)(code), (UINT)(id), (UINT)(id),                          \
     AFX_ENTRY_FN((afxThis->*(memberFxn))(reinterpret_cast<NMHDR*>(lParam), pResult); return TRUE;)},
// The id passed to the handler comes from the NMHDR's idFrom, not from wParam. Range matching uses
// the same ids.
#define ON_NOTIFY_RANGE(code, id, idLast, memberFxn)                                          \
    {AfxEntryNotify, WM_NOTIFY, (UINT)(code), (UINT)(id), (UINT)(idLast),                      \
     AFX_ENTRY_FN((afxThis->*(memberFxn))((UINT)reinterpret_cast<NMHDR*>(lParam)->idFrom,     \
                                          reinterpret_cast<NMHDR*>(lParam), pResult);         \
                  return TRUE;)},

// ---- reflection: a control handling its own notifications ----------------------------------------
#define ON_CONTROL_REFLECT(code, memberFxn)                                      \
    {AfxEntryReflectCommand, WM_COMMAND, (UINT)(code), 0, 0,                      \
     AFX_ENTRY_FN((afxThis->*(memberFxn))(); return TRUE;)},
// The handler's BOOL becomes the entry's result, so returning FALSE reports the reflected
// notification as not taken. ON_CONTROL_REFLECT always reports TRUE.
#define ON_CONTROL_REFLECT_EX(code, memberFxn)                                   \
    {AfxEntryReflectCommand, WM_COMMAND, (UINT)(code), 0, 0,                      \
     AFX_ENTRY_FN(return (afxThis->*(memberFxn))();)},
// The handler gets the NMHDR and may set *pResult; the entry always reports the notification as
// taken. The _EX form below lets the handler's BOOL decide.
#define ON_NOTIFY_REFLECT(code, memberFxn)                                                    \
    {AfxEntryReflectNotify, WM_NOTIFY, (UINT)(code), 0, 0,                                     \
     AFX_ENTRY_FN((afxThis->*(memberFxn))(reinterpret_cast<NMHDR*>(lParam), pResult); return TRUE;)},
#define ON_NOTIFY_REFLECT_EX(code, memberFxn)                                                 \
    {AfxEntryReflectNotify, WM_NOTIFY, (UINT)(code), 0, 0,                                     \
     AFX_ENTRY_FN(return (afxThis->*(memberFxn))(reinterpret_cast<NMHDR*>(lParam), pResult);)},

// ---- standard window messages with their own handler names ------------------------------------
#define AFX_ON_WM(message, call) {AfxEntryMessage, (UINT)(message), 0, 0, 0, AFX_ENTRY_FN(call return TRUE;)},
// Each of these wrappers calls the handler, sets the result to 0 and returns TRUE, so the message
// counts as handled and any result the handler wanted is overwritten with 0.
#define ON_WM_CLOSE() AFX_ON_WM(WM_CLOSE, afxThis->OnClose(); *pResult = 0;)
#define ON_WM_DESTROY() AFX_ON_WM(WM_DESTROY, afxThis->OnDestroy(); *pResult = 0;)
#define ON_WM_NCDESTROY() AFX_ON_WM(WM_NCDESTROY, afxThis->OnNcDestroy(); *pResult = 0;)
#define ON_WM_SHOWWINDOW() \
    AFX_ON_WM(WM_SHOWWINDOW, afxThis->OnShowWindow((BOOL)wParam, (UINT)lParam); *pResult = 0;)
// The position goes through short before UINT so that it is sign-extended: a high word of 0xFFFF
// arrives as 0xFFFFFFFF (-1). The scroll-bar pointer is always null, so the handler cannot tell
// which bar sent it.
#define ON_WM_VSCROLL()                                                                          \
    AFX_ON_WM(WM_VSCROLL, afxThis->OnVScroll((UINT)LOWORD(wParam), (UINT)(short)HIWORD(wParam), \
                                             (CScrollBar*)nullptr);                             \
              *pResult = 0;)
#define ON_WM_HSCROLL()                                                                          \
    AFX_ON_WM(WM_HSCROLL, afxThis->OnHScroll((UINT)LOWORD(wParam), (UINT)(short)HIWORD(wParam), \
                                             (CScrollBar*)nullptr);                             \
              *pResult = 0;)
// The other window's handle in wParam is wrapped by FromHandle, which may hand back a temporary
// wrapper that does not own the window.
#define ON_WM_KILLFOCUS() \
    AFX_ON_WM(WM_KILLFOCUS, afxThis->OnKillFocus(CWnd::FromHandle(reinterpret_cast<HWND>(wParam))); *pResult = 0;)
#define ON_WM_SETFOCUS() \
    AFX_ON_WM(WM_SETFOCUS, afxThis->OnSetFocus(CWnd::FromHandle(reinterpret_cast<HWND>(wParam))); *pResult = 0;)
// GET_X_LPARAM and GET_Y_LPARAM are signed, so a point left of or above the client area arrives
// with negative coordinates.
#define ON_WM_LBUTTONDOWN() \
    AFX_ON_WM(WM_LBUTTONDOWN, afxThis->OnLButtonDown((UINT)wParam, CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))); *pResult = 0;)
#define ON_WM_LBUTTONUP() \
    AFX_ON_WM(WM_LBUTTONUP, afxThis->OnLButtonUp((UINT)wParam, CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))); *pResult = 0;)
#define ON_WM_LBUTTONDBLCLK() \
    AFX_ON_WM(WM_LBUTTONDBLCLK, afxThis->OnLButtonDblClk((UINT)wParam, CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))); *pResult = 0;)
// The new client width and height come from the low and high words of lParam.
#define ON_WM_SIZE() \
    AFX_ON_WM(WM_SIZE, afxThis->OnSize((UINT)wParam, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); *pResult = 0;)
// The timer id comes from wParam unchanged.
#define ON_WM_TIMER() AFX_ON_WM(WM_TIMER, afxThis->OnTimer((UINT_PTR)wParam); *pResult = 0;)
// The repeat count comes from the low word of lParam and the key flags from its high word. OnChar
// below splits lParam the same way.
#define ON_WM_KEYDOWN() \
    AFX_ON_WM(WM_KEYDOWN, afxThis->OnKeyDown((UINT)wParam, (UINT)LOWORD(lParam), (UINT)HIWORD(lParam)); *pResult = 0;)
#define ON_WM_CHAR() \
    AFX_ON_WM(WM_CHAR, afxThis->OnChar((UINT)wParam, (UINT)LOWORD(lParam), (UINT)HIWORD(lParam)); *pResult = 0;)
// The popup's HMENU is wrapped with CMenu::FromHandle. The low word of lParam is the menu's index
// and the high word says whether it is the system menu.
#define ON_WM_INITMENUPOPUP()                                                                       \
    AFX_ON_WM(WM_INITMENUPOPUP,                                                                      \
              afxThis->OnInitMenuPopup(CMenu::FromHandle(reinterpret_cast<HMENU>(wParam)),          \
                                       (UINT)LOWORD(lParam), (BOOL)HIWORD(lParam));                 \
              *pResult = 0;)
