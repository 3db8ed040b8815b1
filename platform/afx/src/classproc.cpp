// The window classes' own behaviour: what a message does when no handler of
// the C++ object took it. Buttons, edits, combo boxes, list boxes, statics,
// dialogs and plain windows; the list view has its own file.
#include <algorithm>
#include <cwchar>

#include "afx/gdi.h"
#include "sim/diag.h"
#include "win/unicode.h"
#include "wnd.h"

namespace afx::wnd {
namespace {

// Sorting and searching fold both sides through the same function, so items compare without regard
// to case.
std::wstring Fold(const std::wstring& s) { return win::AsciiFold(s); }

// ---- text messages every window understands ---------------------------------------------

LRESULT CopyText(const std::wstring& text, WPARAM size, LPARAM buffer) {
    // Copies at most size-1 characters, terminates the result, and returns the number copied. For
    // example, "Hello" with size 3 gives "He" and returns 2. A null buffer or a size of zero
    // writes nothing and returns 0.
    wchar_t* out = reinterpret_cast<wchar_t*>(buffer);
    if (!out || size == 0) return 0;
    size_t n = std::min(text.size(), static_cast<size_t>(size) - 1);
    std::copy(text.begin(), text.begin() + static_cast<long>(n), out);
    out[n] = 0;
    return static_cast<LRESULT>(n);
}

// Holds the behaviour shared by every window kind and serves as the fallback of each class
// procedure. An unknown handle, or a message not listed, returns 0.
LRESULT GenericProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = Find(h);
    if (!w) return 0;
    switch (message) {
    // A null text clears the window text; the result is always TRUE.
    case WM_SETTEXT: w->text = lParam ? reinterpret_cast<const wchar_t*>(lParam) : L""; return TRUE;
    case WM_GETTEXT: return CopyText(w->text, wParam, lParam);
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(w->text.size());
    case WM_SETFONT: w->font = reinterpret_cast<HFONT>(wParam); return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(w->font);
    case WM_CLOSE: Destroy(h); return 0;
    case WM_SYSCOMMAND:
        // The low four bits of the command are masked off before the comparison; a close request
        // is passed on as WM_CLOSE to the same window, which by default destroys it.
        if ((wParam & 0xFFF0) == SC_CLOSE) Send(h, WM_CLOSE, 0, 0);
        return 0;
    case WM_QEV_FOCUS_DRAWING: afx::user::KeepFocusOrGoToDrawing(); return 0;
    default: return 0;
    }
}

// ---- lists of texts (list boxes and the lists of combo boxes) ------------------------------------

int ListInsert(ListData& list, int index, const std::wstring& text, bool sorted) {
    // When sorted, the index given is ignored and the text goes before the first item whose folded
    // text is greater, so it lands after equal items. For example, with items "apple" and
    // "Cherry", "banana" goes in at 1. When unsorted, a negative index or n appends, and any index
    // above n is refused with -1. Item data starts at 0 and stays parallel to the items, and a
    // selection at or after the new index shifts down one.
    int n = static_cast<int>(list.items.size());
    if (sorted) {
        std::wstring key = Fold(text);
        index = n;
        for (int i = 0; i < n; ++i)
            if (Fold(list.items[i]) > key) {
                index = i;
                break;
            }
    } else if (index < 0) {
        index = n;
    } else if (index > n) {
        return -1;
    }
    list.items.insert(list.items.begin() + index, text);
    list.data.insert(list.data.begin() + index, 0);
    if (list.sel >= index) ++list.sel;
    return index;
}

// Returns the new count, or -1 for a bad index. Deleting the selected item clears the selection;
// deleting an item before it moves the selection up one.
int ListDelete(ListData& list, int index) {
    int n = static_cast<int>(list.items.size());
    if (index < 0 || index >= n) return -1;
    list.items.erase(list.items.begin() + index);
    list.data.erase(list.data.begin() + index);
    if (list.sel == index)
        list.sel = -1;
    else if (list.sel > index)
        --list.sel;
    return n - 1;
}

// First item after `start` (wrapping; -1 = from the top) that begins with
// (or equals) the text, without regard to case.
int ListFind(const ListData& list, int start, const std::wstring& text, bool exact) {
    int n = static_cast<int>(list.items.size());
    if (n == 0 || text.empty()) return -1;
    std::wstring key = Fold(text);
    // A start of -1 or one out of range searches from item 0; otherwise the search begins just
    // after start and wraps, so start itself is checked last. For example, with 4 items and start
    // 2, the order is 3, 0, 1, 2.
    int first = (start < 0 || start >= n) ? 0 : start + 1;
    for (int k = 0; k < n; ++k) {
        int i = (first + k) % n;
        std::wstring item = Fold(list.items[i]);
        // A prefix match compares the first key.size() characters; an item shorter than the key
        // never matches.
        if (exact ? item == key : item.compare(0, key.size(), key) == 0) return i;
    }
    return -1;
}

// Returns the item's length, or -1 for a bad index; with a null buffer only the length is
// returned.
LRESULT ListText(const ListData& list, WPARAM index, LPARAM buffer) {
    int i = static_cast<int>(index);
    if (i < 0 || i >= static_cast<int>(list.items.size())) return -1;
    const std::wstring& t = list.items[static_cast<size_t>(i)];
    if (wchar_t* out = reinterpret_cast<wchar_t*>(buffer)) {
        std::copy(t.begin(), t.end(), out);
        out[t.size()] = 0;
    }
    return static_cast<LRESULT>(t.size());
}

// Messages shared by list boxes and combo boxes, by their own numbers.
struct ListMessages {
    // Each field holds the message number of one list operation, so ListMessage can serve list
    // boxes and combo boxes alike.
    UINT add, insert, del, reset, count, getSel, setSel, getText, getTextLen, find, findExact, select, getData, setData;
};
constexpr ListMessages kListBoxMessages{LB_ADDSTRING,   LB_INSERTSTRING, LB_DELETESTRING, LB_RESETCONTENT,
                                        LB_GETCOUNT,    LB_GETCURSEL,    LB_SETCURSEL,    LB_GETTEXT,
                                        LB_GETTEXTLEN,  LB_FINDSTRING,   LB_FINDSTRINGEXACT, LB_SELECTSTRING,
                                        LB_GETITEMDATA, LB_SETITEMDATA};
constexpr ListMessages kComboMessages{CB_ADDSTRING,   CB_INSERTSTRING, CB_DELETESTRING, CB_RESETCONTENT,
                                      CB_GETCOUNT,    CB_GETCURSEL,    CB_SETCURSEL,    CB_GETLBTEXT,
                                      CB_GETLBTEXTLEN, CB_FINDSTRING,  CB_FINDSTRINGEXACT, CB_SELECTSTRING,
                                      CB_GETITEMDATA, CB_SETITEMDATA};

bool IsListMessage(const ListMessages& m, UINT message) {
    for (UINT x : {m.add, m.insert, m.del, m.reset, m.count, m.getSel, m.setSel, m.getText, m.getTextLen, m.find,
                   m.findExact, m.select, m.getData, m.setData})
        if (x == message) return true;
    return false;
}

// These ranges decide which messages belong to a control class; ClassProc refuses any of them sent
// to a window of another class.
bool IsControlMessage(UINT message) {
    return (message >= 0x00B0 && message <= 0x00DF)    // EM_
           || (message >= 0x00F0 && message <= 0x00F8)  // BM_
           || (message >= 0x0140 && message <= 0x0165)  // CB_
           || (message >= 0x0180 && message <= 0x01B0)  // LB_
           || (message >= LVM_FIRST && message < LVM_FIRST + 0x100) || (message >= HDM_FIRST && message < HDM_FIRST + 0x100);
}

// ---- buttons ------------------------------------------------------------------------------------------

UINT ButtonType(const Window* w) { return w->style & BS_TYPEMASK; }

bool IsPushButton(const Window* w) {
    UINT t = ButtonType(w);
    return t == BS_PUSHBUTTON || t == BS_DEFPUSHBUTTON;
}

// The user's click after the focus moved: auto check boxes toggle, auto
// radio buttons take the check from their group, then BN_CLICKED.
void ButtonClicked(HWND h) {
    // An auto 3-state box cycles its check through 0, 1, 2 and back to 0. For an auto radio
    // button, the group runs back to the nearest sibling with WS_GROUP, that sibling included, and
    // forward to just before the next one. For example, with siblings A(WS_GROUP), B, C,
    // D(WS_GROUP), clicking C checks C and unchecks A and B, while D is outside the group. Only
    // auto radio buttons in the group change.
    Window* w = Find(h);
    if (!w) return;
    switch (ButtonType(w)) {
    case BS_AUTOCHECKBOX: w->button->check = w->button->check ? BST_UNCHECKED : BST_CHECKED; break;
    case BS_AUTO3STATE: w->button->check = (w->button->check + 1) % 3; break;
    case BS_AUTORADIOBUTTON: {
        Window* parent = Find(w->parent);
        if (parent) {
            const std::vector<HWND>& sibs = parent->children;
            auto self = std::find(sibs.begin(), sibs.end(), h);
            auto first = self;
            while (first != sibs.begin() && !(Find(*first)->style & WS_GROUP)) --first;
            auto last = self + 1;
            while (last != sibs.end() && !(Find(*last)->style & WS_GROUP)) ++last;
            for (auto it = first; it != last; ++it) {
                Window* r = Find(*it);
                if (r->kind == Kind::Button && ButtonType(r) == BS_AUTORADIOBUTTON)
                    r->button->check = *it == h ? BST_CHECKED : BST_UNCHECKED;
            }
        } else {
            w->button->check = BST_CHECKED;
        }
        break;
    }
    default: break;
    }
    // Sent for every button type, after any check change.
    NotifyParent(h, BN_CLICKED);
}

LRESULT ButtonProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = Find(h);
    switch (message) {
    // Push buttons and group boxes always report unchecked, and BM_SETCHECK leaves them alone;
    // other buttons keep only the low two bits.
    case BM_GETCHECK: return ButtonType(w) == BS_GROUPBOX || IsPushButton(w) ? 0 : w->button->check;
    case BM_SETCHECK:
        if (!IsPushButton(w) && ButtonType(w) != BS_GROUPBOX) w->button->check = static_cast<int>(wParam) & 3;
        return 0;
    // The check state and the highlight flag are combined into one value; push buttons report only
    // the highlight.
    case BM_GETSTATE: return (IsPushButton(w) ? 0 : w->button->check) | (w->button->highlighted ? 0x0004 : 0);
    case BM_SETSTATE: w->button->highlighted = wParam != 0; return 0;
    case BM_SETSTYLE: w->style = (w->style & ~BS_TYPEMASK) | (static_cast<DWORD>(wParam) & BS_TYPEMASK); return 0;
    case BM_CLICK:
        if (ButtonType(w) != BS_GROUPBOX) SetFocus(h);
        // The handle is looked up again after SetFocus, and the click is skipped if the window no
        // longer exists.
        if (Find(h)) ButtonClicked(h);
        return 0;
    // A mouse click takes the focus on the press and counts as a click on the release; group boxes
    // do neither.
    case WM_LBUTTONDOWN:
        if (ButtonType(w) != BS_GROUPBOX) SetFocus(h);
        return 0;
    case WM_LBUTTONUP:
        if (ButtonType(w) != BS_GROUPBOX) ButtonClicked(h);
        return 0;
    default: return GenericProc(h, message, wParam, lParam);
    }
}

// ---- edits --------------------------------------------------------------------------------------------

void Clamp(Window* w) {
    // Keeps both ends of the selection within the text, because the text can change without the
    // selection being adjusted.
    int n = static_cast<int>(w->text.size());
    w->edit->selStart = std::clamp(w->edit->selStart, 0, n);
    w->edit->selEnd = std::clamp(w->edit->selEnd, 0, n);
}

void EditChanged(HWND h) {
    NotifyParent(h, EN_UPDATE);
    NotifyParent(h, EN_CHANGE);
}

// Deletes the selection, or the character before the caret when nothing is selected; at position 0
// with no selection, nothing changes and no notification is sent.
void EditBackspace(HWND h) {
    Window* w = Find(h);
    Clamp(w);
    int a = std::min(w->edit->selStart, w->edit->selEnd), b = std::max(w->edit->selStart, w->edit->selEnd);
    if (a == b) {
        if (a == 0) return;
        --a;
    }
    w->text.erase(static_cast<size_t>(a), static_cast<size_t>(b - a));
    w->edit->selStart = w->edit->selEnd = a;
    EditChanged(h);
}

LRESULT EditProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = Find(h);
    switch (message) {
    case WM_SETTEXT:
        w->text = lParam ? reinterpret_cast<const wchar_t*>(lParam) : L"";
        w->edit->selStart = w->edit->selEnd = 0;
        EditChanged(h);  // always, also for an unchanged text
        return TRUE;
    case EM_SETSEL: {
        int n = static_cast<int>(w->text.size());
        // A negative start removes the selection and leaves the caret at the former end, clamped
        // to the text. An end below zero or past the text means the end of the text; for example,
        // on "abc", (1, -1) selects 1 to 3.
        int a = static_cast<int>(static_cast<INT_PTR>(wParam)), b = static_cast<int>(lParam);
        if (a < 0) {
            w->edit->selStart = w->edit->selEnd = std::clamp(w->edit->selEnd, 0, n);
            return 0;
        }
        if (b < 0 || b > n) b = n;
        w->edit->selStart = std::min(a, n);
        w->edit->selEnd = b;
        return 0;
    }
    case EM_GETSEL:
        Clamp(w);
        // Either output pointer may be null. The start and end are reported in order, and the
        // return packs start into the low word and end into the high word.
        if (DWORD* s = reinterpret_cast<DWORD*>(wParam)) *s = static_cast<DWORD>(std::min(w->edit->selStart, w->edit->selEnd));
        if (DWORD* e = reinterpret_cast<DWORD*>(lParam)) *e = static_cast<DWORD>(std::max(w->edit->selStart, w->edit->selEnd));
        return MAKELONG(std::min(w->edit->selStart, w->edit->selEnd), std::max(w->edit->selStart, w->edit->selEnd));
    case EM_REPLACESEL:
        EditReplaceSelection(h, lParam ? reinterpret_cast<const wchar_t*>(lParam) : L"", false);
        return 0;
    // A limit of zero stands for the largest limit.
    case EM_LIMITTEXT: w->edit->limit = wParam ? static_cast<int>(wParam) : 0x7FFFFFFE; return 0;
    case EM_GETLIMITTEXT: return w->edit->limit;
    case EM_SETREADONLY:
        if (wParam)
            w->style |= ES_READONLY;
        else
            w->style &= ~ES_READONLY;
        return TRUE;
    case WM_CHAR: {
        if (w->style & ES_READONLY) return 0;
        wchar_t c = static_cast<wchar_t>(wParam);
        // Backspace deletes; other characters below space are ignored, and printable ones are
        // typed with the limit applied.
        if (c == L'\b')
            EditBackspace(h);
        else if (c >= 0x20)
            EditReplaceSelection(h, std::wstring(1, c), true);
        return 0;
    }
    // lParam points to a std::wstring. The text is cut to the limit, the caret goes to its end,
    // and the change notifications follow; read-only edits refuse the text.
    case afx::wnd::WM_QEV_USER_SETTEXT: {
        if (w->style & ES_READONLY) return 0;
        std::wstring t = *reinterpret_cast<const std::wstring*>(lParam);
        if (static_cast<int>(t.size()) > w->edit->limit) t.resize(static_cast<size_t>(w->edit->limit));
        w->text = t;
        w->edit->selStart = w->edit->selEnd = static_cast<int>(t.size());
        EditChanged(h);
        return 0;
    }
    case WM_LBUTTONDOWN:
        SetFocus(h);
        // Clicking puts the caret at the end of the text, if the edit still exists after the focus
        // change.
        if ((w = Find(h))) w->edit->selStart = w->edit->selEnd = static_cast<int>(w->text.size());
        return 0;
    case WM_SETFOCUS: NotifyParent(h, EN_SETFOCUS); return 0;
    case WM_KILLFOCUS: NotifyParent(h, EN_KILLFOCUS); return 0;
    default: return GenericProc(h, message, wParam, lParam);
    }
}

// ---- combo boxes ------------------------------------------------------------------------------------------

bool IsDropDownList(const Window* combo) { return (combo->style & 3) == CBS_DROPDOWNLIST; }

// Sets the edit field of the combo and selects all of it, without any notification; a combo with
// no inner edit is left unchanged.
void SetComboEditText(Window* combo, const std::wstring& text) {
    if (Window* e = Find(combo->combo->edit)) {
        e->text = text;
        e->edit->selStart = 0;
        e->edit->selEnd = static_cast<int>(text.size());
    }
}

// The text of the inner edit if there is one, otherwise the selected item, or empty when nothing
// is selected.
std::wstring ComboText(const Window* combo) {
    if (Window* e = Find(combo->combo->edit)) return e->text;
    const ListData& l = combo->combo->list;
    return l.sel >= 0 && l.sel < static_cast<int>(l.items.size()) ? l.items[static_cast<size_t>(l.sel)] : std::wstring();
}

// Handles the list operations using the numbering given in m. When combo is true, selection
// changes and resets are also copied into the edit field. An unmatched message returns 0.
LRESULT ListMessage(HWND h, const ListMessages& m, ListData& list, bool sorted, UINT message, WPARAM wParam,
                    LPARAM lParam, bool combo) {
    int n = static_cast<int>(list.items.size());
    const wchar_t* text = reinterpret_cast<const wchar_t*>(lParam);
    if (message == m.add) return ListInsert(list, -1, text ? text : L"", sorted);
    // Inserting at a given index ignores the sorted style.
    if (message == m.insert) return ListInsert(list, static_cast<int>(static_cast<INT_PTR>(wParam)), text ? text : L"", false);
    if (message == m.del) return ListDelete(list, static_cast<int>(wParam));
    if (message == m.reset) {
        list.items.clear();
        list.data.clear();
        list.sel = -1;
        if (combo) SetComboEditText(Find(h), L"");
        return 0;
    }
    if (message == m.count) return n;
    if (message == m.getSel) return list.sel;
    if (message == m.setSel) {
        int i = static_cast<int>(static_cast<INT_PTR>(wParam));
        if (i < 0 || i >= n) {
            // An index outside the items clears the selection and returns -1; only an index past
            // the end is reported as an advisory, so -1 can clear the selection silently.
            if (i >= n) sim::Advisory("afx", "setcursel-range", "SetCurSel(" + std::to_string(i) + ") beyond the items");
            list.sel = -1;
            if (combo) SetComboEditText(Find(h), L"");
            return -1;
        }
        list.sel = i;
        if (combo) SetComboEditText(Find(h), list.items[static_cast<size_t>(i)]);
        return i;
    }
    if (message == m.getText) return ListText(list, wParam, lParam);
    if (message == m.getTextLen) {
        int i = static_cast<int>(wParam);
        return i >= 0 && i < n ? static_cast<LRESULT>(list.items[static_cast<size_t>(i)].size()) : -1;
    }
    if (message == m.find || message == m.findExact)
        return ListFind(list, static_cast<int>(static_cast<INT_PTR>(wParam)), text ? text : L"", message == m.findExact);
    // Selects the first item that starts with the text, searching after wParam, without notifying
    // the parent.
    if (message == m.select) {
        int i = ListFind(list, static_cast<int>(static_cast<INT_PTR>(wParam)), text ? text : L"", false);
        if (i < 0) return -1;
        list.sel = i;
        if (combo) SetComboEditText(Find(h), list.items[static_cast<size_t>(i)]);
        return i;
    }
    if (message == m.getData) {
        int i = static_cast<int>(wParam);
        return i >= 0 && i < n ? list.data[static_cast<size_t>(i)] : -1;
    }
    if (message == m.setData) {
        int i = static_cast<int>(wParam);
        if (i < 0 || i >= n) return -1;
        list.data[static_cast<size_t>(i)] = lParam;
        return 0;
    }
    return 0;
}

LRESULT ComboProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = Find(h);
    ComboData& c = *w->combo;
    // List operations are handled before the switch, so they never reach the cases below.
    if (IsListMessage(kComboMessages, message))
        return ListMessage(h, kComboMessages, c.list, (w->style & CBS_SORT) != 0, message, wParam, lParam, true);
    switch (message) {
    case WM_SETTEXT:
        // A drop-down list has no edit field, so setting its text is refused.
        if (IsDropDownList(w)) return FALSE;
        SetComboEditText(w, lParam ? reinterpret_cast<const wchar_t*>(lParam) : L"");
        return TRUE;
    case WM_GETTEXT: return CopyText(ComboText(w), wParam, lParam);
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(ComboText(w).size());
    case CB_SHOWDROPDOWN: ComboDrop(h, wParam != 0, true); return TRUE;
    case CB_GETDROPPEDSTATE: return c.dropped ? TRUE : FALSE;
    case CB_LIMITTEXT:
        c.limit = wParam ? static_cast<int>(wParam) : 0x7FFFFFFE;
        if (Window* e = Find(c.edit)) e->edit->limit = c.limit;
        return TRUE;
    case CB_SETEDITSEL:
        if (Window* e = Find(c.edit)) {
            int n = static_cast<int>(e->text.size());
            // Both halves are read as signed shorts, so -1 means the end of the text.
            int a = static_cast<short>(LOWORD(lParam)), b = static_cast<short>(HIWORD(lParam));
            e->edit->selStart = a < 0 ? n : std::min(a, n);
            e->edit->selEnd = b < 0 ? n : std::min(b, n);
            return TRUE;
        }
        return -1;
    case CB_GETEDITSEL:
        if (Window* e = Find(c.edit)) return MAKELONG(e->edit->selStart, e->edit->selEnd);
        return -1;
    case WM_SETFONT:
        w->font = reinterpret_cast<HFONT>(wParam);
        if (Window* e = Find(c.edit)) e->font = w->font;
        return 0;
    case WM_LBUTTONDOWN: SetFocus(h); return 0;
    case WM_SETFOCUS:  // a drop-down list: the combo itself holds the focus
        // Focus moving within the combo, for example from its inner edit, sends no notification.
        if (!IsInside(reinterpret_cast<HWND>(wParam), h)) NotifyParent(h, CBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        if (!IsInside(reinterpret_cast<HWND>(wParam), h)) {
            ComboCloseWithoutChoice(h);
            NotifyParent(h, CBN_KILLFOCUS);
        }
        return 0;
    case WM_KEYDOWN:
        // Enter chooses the selected item, with the full set of choice notifications, or cancels
        // if nothing is selected; Escape always cancels.
        if (c.dropped && wParam == VK_RETURN) {
            if (c.list.sel >= 0)
                ComboChoose(h, c.list.sel);
            else
                ComboCloseWithoutChoice(h);
        } else if (c.dropped && wParam == VK_ESCAPE) {
            ComboCloseWithoutChoice(h);
        }
        return 0;
    case WM_QEV_USER_CHOOSE: {
        // Focuses and opens the combo, then matches the requested item. Without a match, the combo
        // closes with a cancel and the refusal is reported as misuse, naming the list contents.
        // The window is looked up again after the drop-down notification.
        const ChooseRequest& request = *reinterpret_cast<const ChooseRequest*>(lParam);
        if (!IsInside(Focus(), h)) SetFocus(h);
        ComboDrop(h, true, true);
        if (!(w = Find(h))) return 0;
        int index = MatchItem(w->combo->list.items, request.item);
        if (index >= 0) {
            ComboChoose(h, index);
        } else {
            std::string why = request.step + ": " + NoEntry(w->combo->list.items, request.item);
            ComboCloseWithoutChoice(h);
            sim::Misuse("afx", "input-refused", why);
        }
        return 0;
    }
    case WM_QEV_USER_DROPDOWN:
        if (!IsInside(Focus(), h)) SetFocus(h);
        ComboDrop(h, true, true);
        return 0;
    case WM_QEV_USER_CLOSEUP: ComboCloseWithoutChoice(h); return 0;
    default: return GenericProc(h, message, wParam, lParam);
    }
}

// The inner edit of a drop-down combo: its text is the combo's edit field,
// its notifications are the combo's.
LRESULT ComboEditProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = Find(h);
    // The parent of an inner edit is its combo box.
    HWND combo = w->parent;
    switch (message) {
    case WM_SETTEXT:
        w->text = lParam ? reinterpret_cast<const wchar_t*>(lParam) : L"";
        return TRUE;
    // Typing and text set by the user are passed to the combo functions, so the limit, the
    // clearing of the list selection and the CBN_ notifications follow the combo's rules.
    case WM_CHAR: ComboTypeChar(combo, static_cast<wchar_t>(wParam)); return 0;
    case WM_KEYDOWN: return Send(combo, WM_KEYDOWN, wParam, lParam);
    case WM_QEV_USER_SETTEXT: ComboUserSetText(combo, *reinterpret_cast<const std::wstring*>(lParam)); return 0;
    case WM_LBUTTONDOWN: SetFocus(h); return 0;
    case WM_SETFOCUS:
        if (!IsInside(reinterpret_cast<HWND>(wParam), combo)) NotifyParent(combo, CBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        if (!IsInside(reinterpret_cast<HWND>(wParam), combo)) {
            ComboCloseWithoutChoice(combo);
            NotifyParent(combo, CBN_KILLFOCUS);
        }
        return 0;
    case EM_SETSEL:
    case EM_GETSEL:
    case EM_LIMITTEXT:
    case EM_GETLIMITTEXT:
    case EM_REPLACESEL:
        // Replaces the selection without a limit check or any notification, and leaves the caret
        // as it was; the other edit messages use plain edit handling.
        if (message == EM_REPLACESEL) {
            Window* e = Find(h);
            Clamp(e);
            int a = std::min(e->edit->selStart, e->edit->selEnd), b = std::max(e->edit->selStart, e->edit->selEnd);
            e->text.replace(static_cast<size_t>(a), static_cast<size_t>(b - a), reinterpret_cast<const wchar_t*>(lParam));
            return 0;
        }
        return EditProc(h, message, wParam, lParam);
    default: return GenericProc(h, message, wParam, lParam);
    }
}

// ---- list boxes --------------------------------------------------------------------------------------------

LRESULT ListBoxProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = Find(h);
    ListData& list = *w->listBox;
    // Mouse, keyboard and focus notifications are sent only with LBS_NOTIFY; list operations never
    // notify.
    bool notify = (w->style & LBS_NOTIFY) != 0;
    if (IsListMessage(kListBoxMessages, message))
        return ListMessage(h, kListBoxMessages, list, (w->style & LBS_SORT) != 0, message, wParam, lParam, false);
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        SetFocus(h);
        if (!(w = Find(h))) return 0;
        // The item under the click is y divided by the item height. For example, with a font
        // height of 13 the item height is 16, so a click at y 40 selects item 2. Clicks below the
        // last item do nothing.
        int item = GET_Y_LPARAM(lParam) / ListBoxItemHeight(h);
        if (item < 0 || item >= static_cast<int>(w->listBox->items.size())) return 0;
        w->listBox->sel = item;
        if (notify) NotifyParent(h, message == WM_LBUTTONDOWN ? LBN_SELCHANGE : LBN_DBLCLK);
        return 0;
    }
    case WM_KEYDOWN: {
        int n = static_cast<int>(list.items.size());
        int to = list.sel;
        // Down stops at the last item; Up from no selection goes to item 0; an empty list never
        // changes.
        if (wParam == VK_DOWN) to = std::min(list.sel + 1, n - 1);
        if (wParam == VK_UP) to = list.sel < 0 ? 0 : std::max(list.sel - 1, 0);
        if (n > 0 && to != list.sel) {
            list.sel = to;
            if (notify) NotifyParent(h, LBN_SELCHANGE);
        }
        return 0;
    }
    case WM_SETFOCUS:
        if (notify) NotifyParent(h, LBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        if (notify) NotifyParent(h, LBN_KILLFOCUS);
        return 0;
    default: return GenericProc(h, message, wParam, lParam);
    }
}

}  // namespace

// An item is three units taller than the window's font height.
int ListBoxItemHeight(HWND h) { return static_cast<int>(FontHeightOf(h)) + 3; }

// ---- combo and edit actions of the user ----------------------------------------------------------------

HWND ComboOf(HWND h) {
    Window* w = Find(h);
    if (!w) return nullptr;
    // Maps an inner edit to its combo and a combo to itself; any other window gives null.
    if (w->kind == Kind::ComboEdit) return w->parent;
    return w->kind == Kind::Combo ? h : nullptr;
}

// Input with user set is refused in a read-only edit, and it is cut to the room left by the limit:
// the limit minus the text outside the selection. For example, with limit 5, text "abcd" and no
// selection, "xyz" becomes "x". The caret ends after the inserted text. Only a plain edit notifies
// its parent.
void EditReplaceSelection(HWND h, const std::wstring& text, bool user) {
    Window* w = Find(h);
    if (!w || !w->edit) return;
    if (user && (w->style & ES_READONLY)) return;
    Clamp(w);
    int a = std::min(w->edit->selStart, w->edit->selEnd), b = std::max(w->edit->selStart, w->edit->selEnd);
    std::wstring ins = text;
    if (user) {
        int room = w->edit->limit - (static_cast<int>(w->text.size()) - (b - a));
        if (room <= 0) return;  // at the limit the character is dropped
        if (static_cast<int>(ins.size()) > room) ins.resize(static_cast<size_t>(room));
    }
    w->text.replace(static_cast<size_t>(a), static_cast<size_t>(b - a), ins);
    w->edit->selStart = w->edit->selEnd = a + static_cast<int>(ins.size());
    if (w->kind == Kind::Edit) EditChanged(h);
}

// Does nothing when the combo is already in the requested state. CBN_DROPDOWN is sent before the
// flag is set, and CBN_CLOSEUP after it is cleared.
void ComboDrop(HWND h, bool open, bool notify) {
    Window* w = Find(h);
    if (!w || !w->combo || w->combo->dropped == open) return;
    if (open) {
        if (notify) NotifyParent(h, CBN_DROPDOWN);
        if ((w = Find(h))) w->combo->dropped = true;
    } else {
        w->combo->dropped = false;
        if (notify) NotifyParent(h, CBN_CLOSEUP);
    }
}

// The order is: focus, open, select, CBN_SELCHANGE, edit text, CBN_SELENDOK, then close with
// CBN_CLOSEUP. After each notification the window is looked up again, and the index is checked
// once more before the edit text is set.
void ComboChoose(HWND h, int index) {
    if (!IsInside(Focus(), h)) SetFocus(h);
    Window* w = Find(h);
    if (!w) return;
    if (!w->combo->dropped) {
        ComboDrop(h, true, true);
        if (!(w = Find(h))) return;
    }
    if (index < 0 || index >= static_cast<int>(w->combo->list.items.size())) return;
    w->combo->list.sel = index;
    NotifyParent(h, CBN_SELCHANGE);  // the edit field still shows the former text
    if (!(w = Find(h))) return;
    if (index < static_cast<int>(w->combo->list.items.size()))
        SetComboEditText(w, w->combo->list.items[static_cast<size_t>(index)]);
    NotifyParent(h, CBN_SELENDOK);
    if (!(w = Find(h))) return;
    ComboDrop(h, false, true);
}

int MatchItem(const std::vector<std::wstring>& items, const std::wstring& item) {
    // "#n" picks item n when everything after the hash is a number. For example, "#2" with 3 items
    // gives 2, while an out-of-range number gives -1 with no text match. "#x" and a lone "#" fall
    // through to the text comparisons: exact first, then without case.
    if (item.size() > 1 && item[0] == L'#') {
        wchar_t* end = nullptr;
        long long index = std::wcstoll(item.c_str() + 1, &end, 10);
        if (end && *end == 0)
            return index >= 0 && index < static_cast<long long>(items.size()) ? static_cast<int>(index) : -1;
    }
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i] == item) return static_cast<int>(i);
    std::wstring folded = win::FoldCase(item);
    for (size_t i = 0; i < items.size(); ++i)
        if (win::FoldCase(items[i]) == folded) return static_cast<int>(i);
    return -1;
}

std::string NoEntry(const std::vector<std::wstring>& items, const std::wstring& item) {
    std::string out = "no entry \"" + win::ToUtf8(item) + "\"; ";
    if (items.empty()) return out + "the list is empty";
    // A long list is named by its first entries and its count.
    constexpr size_t kNamed = 20;
    out += "the list holds ";
    // Names up to 20 items; with 25 items the message ends "and 5 more".
    for (size_t i = 0; i < items.size() && i < kNamed; ++i)
        out += (i ? ", \"" : "\"") + win::ToUtf8(items[i]) + "\"";
    if (items.size() > kNamed) out += " and " + std::to_string(items.size() - kNamed) + " more";
    return out;
}

void ComboCloseWithoutChoice(HWND h) {
    Window* w = Find(h);
    // Acts only while the combo is open: CBN_SELENDCANCEL is sent, then the combo closes with
    // CBN_CLOSEUP.
    if (!w || !w->combo || !w->combo->dropped) return;
    NotifyParent(h, CBN_SELENDCANCEL);
    ComboDrop(h, false, true);
}

void ComboTypeChar(HWND h, wchar_t ch) {
    Window* w = Find(h);
    // Drop-down lists, and combos without an inner edit, ignore typing; control characters other
    // than backspace change nothing and send nothing.
    if (!w || IsDropDownList(w)) return;
    Window* e = Find(w->combo->edit);
    if (!e) return;
    if (ch == L'\b') {
        Clamp(e);
        int a = std::min(e->edit->selStart, e->edit->selEnd), b = std::max(e->edit->selStart, e->edit->selEnd);
        if (a == b) {
            if (a == 0) return;
            --a;
        }
        e->text.erase(static_cast<size_t>(a), static_cast<size_t>(b - a));
        e->edit->selStart = e->edit->selEnd = a;
    } else if (ch >= 0x20) {
        Clamp(e);
        int a = std::min(e->edit->selStart, e->edit->selEnd), b = std::max(e->edit->selStart, e->edit->selEnd);
        // A character is dropped when the text outside the selection already fills the limit. For
        // example, with limit 3, "abc" with no selection refuses the character, while "abc" with
        // "b" selected replaces the "b".
        if (static_cast<int>(e->text.size()) - (b - a) >= e->edit->limit) return;
        e->text.replace(static_cast<size_t>(a), static_cast<size_t>(b - a), 1, ch);
        e->edit->selStart = e->edit->selEnd = a + 1;
    } else {
        return;
    }
    w->combo->list.sel = -1;  // typing clears the list selection, silently
    NotifyParent(h, CBN_EDITUPDATE);
    NotifyParent(h, CBN_EDITCHANGE);
}

void ComboUserSetText(HWND h, const std::wstring& text) {
    Window* w = Find(h);
    if (!w || IsDropDownList(w)) return;
    Window* e = Find(w->combo->edit);
    if (!e) return;
    // The text is cut to the edit's limit, and a negative limit is treated as 0. The caret goes to
    // the end, the list selection is cleared, and both edit notifications follow.
    e->text = text.substr(0, static_cast<size_t>(std::max(e->edit->limit, 0)));
    e->edit->selStart = e->edit->selEnd = static_cast<int>(e->text.size());
    w->combo->list.sel = -1;
    NotifyParent(h, CBN_EDITUPDATE);
    NotifyParent(h, CBN_EDITCHANGE);
}

// ---- dispatch by class -------------------------------------------------------------------------------------

LRESULT ClassProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    // Unknown handles return 0. Control messages are first checked against the window's kind, then
    // each kind is sent to its own procedure.
    Window* w = Find(h);
    if (!w) return 0;
    // A message of one control class at a window of another does nothing.
    if (IsControlMessage(message)) {
        bool ok = false;
        switch (w->kind) {
        case Kind::Button: ok = message >= 0x00F0 && message <= 0x00F8; break;
        case Kind::Edit:
        case Kind::ComboEdit: ok = message >= 0x00B0 && message <= 0x00DF; break;
        case Kind::Combo: ok = message >= 0x0140 && message <= 0x0165; break;
        case Kind::ListBox: ok = message >= 0x0180 && message <= 0x01B0; break;
        case Kind::ListView: ok = message >= LVM_FIRST && message < LVM_FIRST + 0x100; break;
        case Kind::Header: ok = message >= HDM_FIRST && message < HDM_FIRST + 0x100; break;
        default: break;
        }
        if (!ok) {
            // Refused list messages of the combo and list box ranges report -1, the usual failure
            // value of such queries; other refused messages report 0.
            bool listQuery = message == CB_GETCOUNT || message == CB_GETCURSEL || message == LB_GETCOUNT ||
                             message == LB_GETCURSEL || (message >= 0x0140 && message <= 0x01B0);
            return WrongClass(h, message, listQuery ? -1 : 0);
        }
    }
    switch (w->kind) {
    case Kind::Button: return ButtonProc(h, message, wParam, lParam);
    case Kind::Edit: return EditProc(h, message, wParam, lParam);
    case Kind::ComboEdit: return ComboEditProc(h, message, wParam, lParam);
    case Kind::Combo: return ComboProc(h, message, wParam, lParam);
    case Kind::ListBox: return ListBoxProc(h, message, wParam, lParam);
    case Kind::ListView: return ListViewProc(h, message, wParam, lParam);
    case Kind::Header: return HeaderProc(h, message, wParam, lParam);
    case Kind::Dialog: return DialogProc(h, message, wParam, lParam);
    default: return GenericProc(h, message, wParam, lParam);
    }
}

// Gives only the behaviour shared by all windows, with no class-specific handling.
LRESULT DefaultProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) { return GenericProc(h, message, wParam, lParam); }

}  // namespace afx::wnd
