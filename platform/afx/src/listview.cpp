// The list view in report view and its header: columns, rows, selection,
// geometry, hit tests, and what a user's click, double click, scroll or
// column drag does.
#include <algorithm>
#include <optional>

#include "sim/diag.h"
#include "wnd.h"

namespace afx::wnd {
namespace {

// Null when the window is gone or has no list data. Code that sends notifications calls this again
// afterwards, because a parent's handler can change or destroy the list.
ListViewData* LV(HWND h) {
    Window* w = Find(h);
    return w ? w->listView.get() : nullptr;
}

// Sum of all column widths, which is the full horizontal extent that can be scrolled.
int TotalWidth(const ListViewData& lv) {
    int total = 0;
    for (const LVColumn& c : lv.columns) total += c.width;
    return total;
}

// Whole rows that fit below the header. For example, a client 124 pixels taller than the header
// with 17-pixel rows gives 7. A client shorter than the header gives 0, not a negative count.
int CountPerPage(HWND h) {
    RECT c = ClientRect(h);
    return std::max(0, static_cast<int>(c.bottom - kHeaderHeight) / LVRowHeight(h));
}

// Keeps the top row between 0 and the row count minus one page, so the last page stays full: 20
// rows with 7 per page allow a top of at most 13. The horizontal offset is held between 0 and how
// far the columns overrun the client width.
void ClampScroll(HWND h) {
    ListViewData* lv = LV(h);
    int rows = static_cast<int>(lv->rows.size());
    lv->top = std::clamp(lv->top, 0, std::max(0, rows - CountPerPage(h)));
    lv->hscroll = std::clamp(lv->hscroll, 0, std::max(0, TotalWidth(*lv) - static_cast<int>(ClientRect(h).right)));
}

// Only selection and focus are stored in state. With LVS_EX_CHECKBOXES on, the check is added as
// state image 1 for unchecked or 2 for checked.
UINT StateOf(const ListViewData& lv, const LVRow& row) {
    UINT s = row.state;
    if (lv.exStyle & LVS_EX_CHECKBOXES) s |= INDEXTOSTATEIMAGEMASK(row.checked ? 2u : 1u);
    return s;
}

// A row's texts only reach the highest column ever written, so cells past the end, or a negative
// column, read as empty.
std::wstring CellText(const LVRow& row, int column) {
    return column >= 0 && static_cast<size_t>(column) < row.texts.size() ? row.texts[static_cast<size_t>(column)]
                                                                         : std::wstring();
}

bool ValidRow(HWND h, int row) {
    ListViewData* lv = LV(h);
    return lv && row >= 0 && row < static_cast<int>(lv->rows.size());
}

// Writing a cell past the row's current texts grows them with empty strings up to that column. A
// row or column outside the list is reported as an advisory and refused.
BOOL SetCellText(HWND h, int row, int column, const wchar_t* text) {
    ListViewData* lv = LV(h);
    if (!ValidRow(h, row) || column < 0 || column >= static_cast<int>(lv->columns.size())) {
        sim::Advisory("afx", "item-text-outside",
                      "SetItemText(" + std::to_string(row) + ", " + std::to_string(column) + ") outside the rows or columns");
        return FALSE;
    }
    LVRow& r = lv->rows[static_cast<size_t>(row)];
    if (r.texts.size() <= static_cast<size_t>(column)) r.texts.resize(static_cast<size_t>(column) + 1);
    r.texts[static_cast<size_t>(column)] = text ? text : L"";
    return TRUE;
}

// Row notifications always carry subitem 0; callers pass -1 as the row to mean all rows.
void NotifyRow(HWND h, UINT code, int row) {
    NMLISTVIEW nm{};
    nm.iItem = row;
    nm.iSubItem = 0;
    NotifyParent(h, &nm.hdr, code);
}

// The selection a click makes: without Ctrl the clicked row alone (none when
// the click hit no row); with Ctrl the clicked row toggles.
void ClickSelection(HWND h, int row, bool ctrl) {
    ListViewData* lv = LV(h);
    if (!lv) return;
    if (ctrl) {
        // A Ctrl+click that hit no row changes nothing.
        if (row < 0) return;
        UINT selected = lv->rows[static_cast<size_t>(row)].state & LVIS_SELECTED;
        // Focus always moves to the clicked row; only its selection flips.
        LVSetState(h, row, (selected ? 0 : LVIS_SELECTED) | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        return;
    }
    // Each clear goes through LVSetState and so notifies the parent, which may change the rows.
    // That is why the loop re-reads the list and checks the row index every step.
    for (int i = 0; ValidRow(h, i); ++i)
        if (i != row && (LV(h)->rows[static_cast<size_t>(i)].state & (LVIS_SELECTED | LVIS_FOCUSED)))
            LVSetState(h, i, 0, LVIS_SELECTED | LVIS_FOCUSED);
    // A click below the rows leaves every row cleared and none selected.
    if (ValidRow(h, row)) LVSetState(h, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void UserClick(HWND h, UINT message, WPARAM keys, LPARAM lParam) {
    // Focus moves before anything else. Whatever handles the focus change can alter or destroy the
    // list, which the Find check after it guards against.
    if (Focus() != h) SetFocus(h);  // an open in-place editor commits here
    if (!Find(h)) return;
    POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    LVHITTESTINFO info{};
    info.pt = pt;
    LVHitTest(h, info);
    bool ctrl = (keys & MK_CONTROL) != 0;
    ClickSelection(h, info.iItem, ctrl);
    // Selection notifications can destroy the window too, so it is checked again before the click
    // is reported.
    if (!Find(h)) return;
    NMITEMACTIVATE nm{};
    nm.iItem = info.iItem;
    nm.iSubItem = info.iSubItem;
    nm.ptAction = pt;
    nm.uKeyFlags = (ctrl ? LVKF_CONTROL : 0) | ((keys & MK_SHIFT) ? LVKF_SHIFT : 0);
    // A press and a double-click follow the same path and differ only in the notification code.
    NotifyParent(h, &nm.hdr, message == WM_LBUTTONDOWN ? NM_CLICK : NM_DBLCLK);
}

// Moves the top row by a line, a page (never less than one row) or to the thumb position.
// SB_BOTTOM overshoots to the row count, and ClampScroll pulls it back to the last full page.
void ScrollRows(HWND h, int code, int pos) {
    ListViewData* lv = LV(h);
    int page = std::max(1, CountPerPage(h));
    switch (code) {
    case SB_LINEDOWN: ++lv->top; break;
    case SB_LINEUP: --lv->top; break;
    case SB_PAGEDOWN: lv->top += page; break;
    case SB_PAGEUP: lv->top -= page; break;
    case SB_TOP: lv->top = 0; break;
    case SB_BOTTOM: lv->top = static_cast<int>(lv->rows.size()); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: lv->top = pos; break;
    default: break;
    }
    ClampScroll(h);
}

// Horizontal scrolling moves 10 pixels per line and one client width per page. SB_RIGHT overshoots
// to the total width, and ClampScroll limits it to the overrun.
void ScrollColumns(HWND h, int code, int pos) {
    ListViewData* lv = LV(h);
    int page = std::max(1, static_cast<int>(ClientRect(h).right));
    switch (code) {
    case SB_LINERIGHT: lv->hscroll += 10; break;
    case SB_LINELEFT: lv->hscroll -= 10; break;
    case SB_PAGERIGHT: lv->hscroll += page; break;
    case SB_PAGELEFT: lv->hscroll -= page; break;
    case SB_LEFT: lv->hscroll = 0; break;
    case SB_RIGHT: lv->hscroll = TotalWidth(*lv); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: lv->hscroll = pos; break;
    default: break;
    }
    ClampScroll(h);
}

// Scrolls as little as needed: up so the row is on top, or down so it is the page's last row. For
// example, a page of 7, top 0 and row 10 give top 4.
BOOL EnsureVisible(HWND h, int row) {
    ListViewData* lv = LV(h);
    if (!ValidRow(h, row)) return FALSE;
    int page = CountPerPage(h);
    if (row < lv->top) lv->top = row;
    // With no whole row fitting, only the upward adjustment applies.
    if (page > 0 && row >= lv->top + page) lv->top = row - page + 1;
    ClampScroll(h);
    return TRUE;
}

}  // namespace

// Rows are the font height plus 4 pixels, so a 13-pixel font gives 17-pixel rows.
int LVRowHeight(HWND list) { return static_cast<int>(FontHeightOf(list)) + 4; }

// Decides the scroll bars for a given client size. Returns no bars when the window has no list
// data.
LVBars LVScrollBars(HWND list, int width, int height) {
    LVBars bars;
    ListViewData* lv = LV(list);
    if (!lv) return bars;
    int columns = TotalWidth(*lv), rows = static_cast<int>(lv->rows.size()) * LVRowHeight(list);
    for (int pass = 0; pass < 2; ++pass) {  // a bar in one direction can call for the other
        // The second pass settles cases where one bar causes the other. For example, columns
        // exactly as wide as the client need no horizontal bar at first, but if the rows overflow,
        // the vertical bar narrows the width and the second pass adds the horizontal bar.
        bars.horizontal = columns > width - (bars.vertical ? kScrollBarSize : 0);
        bars.vertical = rows > height - kHeaderHeight - (bars.horizontal ? kScrollBarSize : 0);
    }
    return bars;
}

// Rectangle in client coordinates. The row is offset from the top row and columns are shifted left
// by the horizontal scroll. Column 0 with LVIR_BOUNDS spans the whole row, and a column outside
// the list gives a zero-width rectangle after the last column.
RECT LVSubItemRect(HWND list, int row, int column, int area) {
    ListViewData* lv = LV(list);
    int height = LVRowHeight(list);
    int top = kHeaderHeight + (row - lv->top) * height;
    int left = -lv->hscroll;
    if (column == 0 && area == LVIR_BOUNDS) return RECT{left, top, left + TotalWidth(*lv), top + height};
    for (int c = 0; c < column && c < static_cast<int>(lv->columns.size()); ++c) left += lv->columns[static_cast<size_t>(c)].width;
    int width = column >= 0 && column < static_cast<int>(lv->columns.size()) ? lv->columns[static_cast<size_t>(column)].width : 0;
    return RECT{left, top, left + width, top + height};
}

// Walks the columns from the scrolled left edge. Returns -1 left of the first column or past the
// last one.
int LVColumnAt(HWND list, int x) {
    ListViewData* lv = LV(list);
    int left = -lv->hscroll;
    for (size_t c = 0; c < lv->columns.size(); ++c) {
        int right = left + lv->columns[c].width;
        if (x >= left && x < right) return static_cast<int>(c);
        left = right;
    }
    return -1;
}

// Fills in what lies at info.pt. It starts from nothing hit, which is also the result when the
// window has no list data.
void LVHitTest(HWND list, LVHITTESTINFO& info) {
    ListViewData* lv = LV(list);
    info.iItem = -1;
    info.iSubItem = -1;
    info.flags = LVHT_NOWHERE;
    if (!lv) return;
    // The column under x is reported also when no row is hit (a click below
    // the rows appends a row in the table dialogs).
    info.iSubItem = LVColumnAt(list, info.pt.x);
    // No row can be hit in the header strip or outside the columns. For example, y 40 pixels below
    // the header, 17-pixel rows and top 5 give row 5 + 40/17 = 7.
    if (info.pt.y >= kHeaderHeight && info.iSubItem >= 0) {
        int row = lv->top + (info.pt.y - kHeaderHeight) / LVRowHeight(list);
        if (row >= 0 && row < static_cast<int>(lv->rows.size())) {
            info.iItem = row;
            info.flags = LVHT_ONITEMLABEL;
        }
    }
}

// All state changes go through here so the parent sees them. It returns false for a bad row, a
// refusal, or a row that vanished while notifying, and true when nothing needed to change.
bool LVSetState(HWND h, int row, UINT state, UINT mask) {
    ListViewData* lv = LV(h);
    if (!ValidRow(h, row)) return false;
    Window* w = Find(h);
    // Under single selection, the other selected rows are cleared first, each with its own
    // notified change. The list and the row are then checked again because those handlers may have
    // changed them.
    if ((mask & LVIS_SELECTED) && (state & LVIS_SELECTED) && (w->style & LVS_SINGLESEL)) {
        for (int i = 0; ValidRow(h, i); ++i)
            if (i != row && (LV(h)->rows[static_cast<size_t>(i)].state & LVIS_SELECTED)) LVSetState(h, i, 0, LVIS_SELECTED);
        lv = LV(h);
        if (!ValidRow(h, row)) return false;
    }
    LVRow& r = lv->rows[static_cast<size_t>(row)];
    UINT before = StateOf(*lv, r);
    UINT after = (before & ~mask) | (state & mask);
    // Without check boxes the state image bits are dropped, so asking for them alone changes
    // nothing.
    if (!(lv->exStyle & LVS_EX_CHECKBOXES)) after &= ~LVIS_STATEIMAGEMASK;
    // An unchanged state sends no notification and still counts as success.
    if (after == before) return true;
    NMLISTVIEW nm{};
    nm.iItem = row;
    nm.uNewState = after;
    nm.uOldState = before;
    nm.uChanged = LVIF_STATE;
    // LVN_ITEMCHANGING carries both old and new state and comes before anything is stored.
    if (NotifyParent(h, &nm.hdr, LVN_ITEMCHANGING)) return false;  // the parent refused
    // The parent may have removed rows while handling the notification, so the row is looked up
    // again before writing.
    if (!ValidRow(h, row)) return false;
    LVRow& again = LV(h)->rows[static_cast<size_t>(row)];
    // Only selection and focus are stored. The check is decoded from the state image index, image
    // 2 meaning checked, and only when the mask asks for it.
    again.state = after & (LVIS_SELECTED | LVIS_FOCUSED);
    if (mask & LVIS_STATEIMAGEMASK) again.checked = ((after & LVIS_STATEIMAGEMASK) >> 12) == 2;
    NMLISTVIEW done = nm;
    NotifyParent(h, &done.hdr, LVN_ITEMCHANGED);
    return true;
}

// Flips the check through LVSetState, so the parent can refuse the change and is notified of it.
void LVToggleCheck(HWND list, int row) {
    ListViewData* lv = LV(list);
    if (!ValidRow(list, row)) return;
    bool checked = lv->rows[static_cast<size_t>(row)].checked;
    LVSetState(list, row, INDEXTOSTATEIMAGEMASK(checked ? 1u : 2u), LVIS_STATEIMAGEMASK);
}

// Simulates a user's header drag. HDN_ITEMCHANGING goes first and a nonzero reply vetoes the
// change. Otherwise the width is stored, with negatives raised to 0, and HDN_ITEMCHANGED and
// HDN_ENDTRACK follow.
void LVResizeColumn(HWND list, int column, int width) {
    ListViewData* lv = LV(list);
    if (!lv || column < 0 || column >= static_cast<int>(lv->columns.size())) return;
    HWND header = lv->header;
    HDITEMW item{};
    item.mask = HDI_WIDTH;
    item.cxy = width;
    NMHEADERW nm{};
    nm.hdr = NMHDR{header, 0, HDN_ITEMCHANGING};
    nm.iItem = column;
    nm.pitem = &item;
    // Sent to the list itself with the header as sender. The list's WM_NOTIFY case forwards
    // notifications from its header on to the parent.
    if (Send(list, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&nm))) return;
    if (!(lv = LV(list)) || column >= static_cast<int>(lv->columns.size())) return;
    lv->columns[static_cast<size_t>(column)].width = std::max(width, 0);
    for (UINT code : {HDN_ITEMCHANGED, HDN_ENDTRACK}) {
        NMHEADERW after = nm;
        after.hdr.code = code;
        if (!Find(list)) return;
        Send(list, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&after));
    }
}

// Columns: adding, removing, widths and titles.
std::optional<LRESULT> ColumnMessage(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    ListViewData& lv = *Find(h)->listView;
    switch (message) {
    case LVM_INSERTCOLUMN: {
        const LVCOLUMNW* c = reinterpret_cast<const LVCOLUMNW*>(lParam);
        if (!c) return -1;
        // The index is clamped, so a position past the end appends and a negative one inserts
        // first.
        int index = std::clamp(static_cast<int>(wParam), 0, static_cast<int>(lv.columns.size()));
        LVColumn col;
        if (c->mask & LVCF_TEXT) col.title = c->pszText ? c->pszText : L"";
        if (c->mask & LVCF_WIDTH) col.width = std::max(c->cx, 0);
        if (c->mask & LVCF_FMT) col.format = c->fmt;
        lv.columns.insert(lv.columns.begin() + index, std::move(col));
        // Only rows whose texts reach the new index shift right; shorter rows already read empty
        // there.
        for (LVRow& r : lv.rows)
            if (r.texts.size() > static_cast<size_t>(index)) r.texts.insert(r.texts.begin() + index, L"");
        return index;
    }
    case LVM_DELETECOLUMN: {
        int i = static_cast<int>(wParam);
        if (i < 0 || i >= static_cast<int>(lv.columns.size())) return FALSE;
        lv.columns.erase(lv.columns.begin() + i);
        for (LVRow& r : lv.rows)
            if (r.texts.size() > static_cast<size_t>(i)) r.texts.erase(r.texts.begin() + i);
        ClampScroll(h);
        return TRUE;
    }
    case LVM_GETCOLUMNWIDTH: {
        int i = static_cast<int>(wParam);
        return i >= 0 && i < static_cast<int>(lv.columns.size()) ? lv.columns[static_cast<size_t>(i)].width : 0;
    }
    case LVM_SETCOLUMNWIDTH: {
        int i = static_cast<int>(wParam);
        if (i < 0 || i >= static_cast<int>(lv.columns.size())) return FALSE;
        int width = static_cast<int>(lParam);
        // Estimates 6 pixels per character plus 12 from the longest cell text. With -2 the title
        // counts too. For example, a longest text of 10 characters gives 72.
        if (width < 0) {  // fit to the texts (and, for -2, the title)
            size_t longest = width == -2 ? lv.columns[static_cast<size_t>(i)].title.size() : 0;
            for (const LVRow& r : lv.rows) longest = std::max(longest, CellText(r, i).size());
            width = static_cast<int>(longest) * 6 + 12;
        }
        lv.columns[static_cast<size_t>(i)].width = width;
        ClampScroll(h);
        return TRUE;
    }
    case LVM_GETCOLUMN: {
        int i = static_cast<int>(wParam);
        LVCOLUMNW* c = reinterpret_cast<LVCOLUMNW*>(lParam);
        if (!c || i < 0 || i >= static_cast<int>(lv.columns.size())) return FALSE;
        const LVColumn& col = lv.columns[static_cast<size_t>(i)];
        if (c->mask & LVCF_WIDTH) c->cx = col.width;
        if (c->mask & LVCF_FMT) c->fmt = col.format;
        if ((c->mask & LVCF_TEXT) && c->pszText && c->cchTextMax > 0) {
            // Copies as much of the title as fits in cchTextMax - 1 characters and always
            // terminates it.
            size_t n = std::min(col.title.size(), static_cast<size_t>(c->cchTextMax - 1));
            std::copy(col.title.begin(), col.title.begin() + static_cast<long>(n), c->pszText);
            c->pszText[n] = 0;
        }
        return TRUE;
    }
    case LVM_GETHEADER: return reinterpret_cast<LRESULT>(lv.header);
    default: return std::nullopt;
    }
}

// Rows and their texts.
std::optional<LRESULT> ItemMessage(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    ListViewData& lv = *Find(h)->listView;
    int rows = static_cast<int>(lv.rows.size());
    switch (message) {
    case LVM_GETITEMCOUNT: return rows;
    case LVM_INSERTITEM: {
        const LVITEMW* item = reinterpret_cast<const LVITEMW*>(lParam);
        if (!item) return -1;
        // The index is clamped, so an iItem past the end appends.
        int index = std::clamp(item->iItem, 0, rows);
        LVRow r;
        // Only the first column's text is taken on insert; other columns start empty.
        r.texts.push_back((item->mask & LVIF_TEXT) && item->pszText ? item->pszText : L"");
        // Initial state is taken directly, limited to selection and focus bits within stateMask,
        // with no state-change notification.
        if (item->mask & LVIF_STATE) r.state = item->state & item->stateMask & (LVIS_SELECTED | LVIS_FOCUSED);
        if (item->mask & LVIF_PARAM) r.data = item->lParam;
        lv.rows.insert(lv.rows.begin() + index, r);
        NotifyRow(h, LVN_INSERTITEM, index);
        return index;
    }
    case LVM_SETITEMTEXT: {
        const LVITEMW* item = reinterpret_cast<const LVITEMW*>(lParam);
        return item ? SetCellText(h, static_cast<int>(wParam), item->iSubItem, item->pszText) : FALSE;
    }
    case LVM_GETITEMTEXT: {
        LVITEMW* item = reinterpret_cast<LVITEMW*>(lParam);
        int row = static_cast<int>(wParam);
        if (!item || !item->pszText || item->cchTextMax <= 0) return 0;
        // A cell outside the columns, or a bad row, copies an empty string. The result is the
        // number of characters copied.
        std::wstring t = ValidRow(h, row) && item->iSubItem < static_cast<int>(lv.columns.size())
                             ? CellText(lv.rows[static_cast<size_t>(row)], item->iSubItem)
                             : std::wstring();
        size_t n = std::min(t.size(), static_cast<size_t>(item->cchTextMax - 1));
        std::copy(t.begin(), t.begin() + static_cast<long>(n), item->pszText);
        item->pszText[n] = 0;
        return static_cast<LRESULT>(n);
    }
    case LVM_QEV_GETTEXT: {
        LVTextRequest* req = reinterpret_cast<LVTextRequest*>(lParam);
        int row = static_cast<int>(wParam);
        *req->text = ValidRow(h, row) && req->column >= 0 && req->column < static_cast<int>(lv.columns.size())
                         ? CellText(lv.rows[static_cast<size_t>(row)], req->column)
                         : std::wstring();
        // Gives the caller the full cell text with no buffer limit, empty outside the rows or
        // columns, and returns its length.
        return static_cast<LRESULT>(req->text->size());
    }
    case LVM_SETITEM: {
        const LVITEMW* item = reinterpret_cast<const LVITEMW*>(lParam);
        if (!item || !ValidRow(h, item->iItem)) return FALSE;
        if (item->mask & LVIF_PARAM) lv.rows[static_cast<size_t>(item->iItem)].data = item->lParam;
        if ((item->mask & LVIF_TEXT) && !SetCellText(h, item->iItem, item->iSubItem, item->pszText)) return FALSE;
        // State set here goes through LVSetState, so it notifies the parent and keeps single
        // selection.
        if (item->mask & LVIF_STATE) LVSetState(h, item->iItem, item->state, item->stateMask);
        return TRUE;
    }
    case LVM_GETITEM: {
        LVITEMW* item = reinterpret_cast<LVITEMW*>(lParam);
        if (!item || !ValidRow(h, item->iItem)) return FALSE;
        const LVRow& r = lv.rows[static_cast<size_t>(item->iItem)];
        if (item->mask & LVIF_PARAM) item->lParam = r.data;
        if (item->mask & LVIF_STATE) item->state = StateOf(lv, r) & item->stateMask;
        if ((item->mask & LVIF_TEXT) && item->pszText && item->cchTextMax > 0) {
            std::wstring t = CellText(r, item->iSubItem);
            size_t n = std::min(t.size(), static_cast<size_t>(item->cchTextMax - 1));
            std::copy(t.begin(), t.begin() + static_cast<long>(n), item->pszText);
            item->pszText[n] = 0;
        }
        return TRUE;
    }
    case LVM_DELETEITEM: {
        int row = static_cast<int>(wParam);
        if (!ValidRow(h, row)) return FALSE;
        // The parent is told before removal so it can still read the row. Its handler may change
        // the list, so the list is fetched and the index checked again.
        NotifyRow(h, LVN_DELETEITEM, row);
        ListViewData* l = LV(h);
        if (!l || row >= static_cast<int>(l->rows.size())) return FALSE;
        l->rows.erase(l->rows.begin() + row);
        ClampScroll(h);
        return TRUE;
    }
    case LVM_DELETEALLITEMS: {
        // The parent is notified with row -1 before everything goes; the top row is reset with the
        // rows.
        NotifyRow(h, LVN_DELETEALLITEMS, -1);
        if (ListViewData* l = LV(h)) {
            l->rows.clear();
            l->top = 0;
        }
        return TRUE;
    }
    default: return std::nullopt;
    }
}

// Selection, focus and check states; extended styles.
std::optional<LRESULT> StateMessage(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    ListViewData& lv = *Find(h)->listView;
    int rows = static_cast<int>(lv.rows.size());
    switch (message) {
    case LVM_SETITEMSTATE: {
        const LVITEMW* item = reinterpret_cast<const LVITEMW*>(lParam);
        if (!item) return FALSE;
        int row = static_cast<int>(static_cast<INT_PTR>(wParam));
        // Row -1 applies the change to every row, each notified on its own. It returns TRUE even
        // if the parent refused some of them.
        if (row == -1) {
            for (int i = 0; ValidRow(h, i); ++i) LVSetState(h, i, item->state, item->stateMask);
            return TRUE;
        }
        return LVSetState(h, row, item->state, item->stateMask) ? TRUE : FALSE;
    }
    case LVM_GETITEMSTATE: {
        int row = static_cast<int>(wParam);
        return ValidRow(h, row) ? StateOf(lv, lv.rows[static_cast<size_t>(row)]) & static_cast<UINT>(lParam) : 0;
    }
    case LVM_GETNEXTITEM: {
        int start = static_cast<int>(static_cast<INT_PTR>(wParam));
        UINT flags = static_cast<UINT>(lParam) & (LVNI_SELECTED | LVNI_FOCUSED);
        // Searches after start, so -1 begins at row 0. A row matches when it has every requested
        // flag, which means flags of 0 match the next row.
        for (int i = std::max(start + 1, 0); i < rows; ++i)
            if ((lv.rows[static_cast<size_t>(i)].state & flags) == flags) return i;
        return -1;
    }
    case LVM_GETSELECTEDCOUNT: {
        int n = 0;
        for (const LVRow& r : lv.rows)
            if (r.state & LVIS_SELECTED) ++n;
        return n;
    }
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
        DWORD before = lv.exStyle;
        // A zero mask replaces the whole extended style. The previous style is returned either
        // way.
        DWORD mask = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFFu;
        lv.exStyle = (lv.exStyle & ~mask) | (static_cast<DWORD>(lParam) & mask);
        return before;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE: return lv.exStyle;
    default: return std::nullopt;
    }
}

// What is in view: scrolling, rectangles and hit tests.
std::optional<LRESULT> ViewMessage(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    ListViewData& lv = *Find(h)->listView;
    switch (message) {
    case LVM_ENSUREVISIBLE: return EnsureVisible(h, static_cast<int>(wParam));
    case LVM_GETTOPINDEX: return lv.top;
    case LVM_GETCOUNTPERPAGE: return CountPerPage(h);
    case LVM_SCROLL: {
        int dx = static_cast<int>(static_cast<INT_PTR>(wParam)), dy = static_cast<int>(lParam);
        lv.hscroll += dx;
        // The pixel offset becomes whole rows, truncated. For example, dy 40 with 17-pixel rows
        // moves 2 rows.
        lv.top += dy / LVRowHeight(h);
        ClampScroll(h);
        return TRUE;
    }
    case LVM_GETITEMRECT: {
        RECT* r = reinterpret_cast<RECT*>(lParam);
        int row = static_cast<int>(wParam);
        if (!r || !ValidRow(h, row)) return FALSE;
        // The caller passes the rectangle kind in left. Anything but LVIR_BOUNDS yields column 0's
        // own rectangle.
        int code = r->left;
        *r = LVSubItemRect(h, row, 0, code == LVIR_BOUNDS ? LVIR_BOUNDS : LVIR_LABEL);
        return TRUE;
    }
    case LVM_GETSUBITEMRECT: {
        RECT* r = reinterpret_cast<RECT*>(lParam);
        int row = static_cast<int>(wParam);
        if (!r || !ValidRow(h, row)) return FALSE;
        // Subitem index in top and rectangle kind in left, both read before the rectangle is
        // overwritten.
        int column = r->top, code = r->left;
        if (column < 0 || column >= static_cast<int>(lv.columns.size())) return FALSE;
        *r = LVSubItemRect(h, row, column, code);
        return TRUE;
    }
    case LVM_SUBITEMHITTEST:
    case LVM_HITTEST: {
        LVHITTESTINFO* info = reinterpret_cast<LVHITTESTINFO*>(lParam);
        if (!info) return -1;
        LVHitTest(h, *info);
        // Returns the row hit or -1; the column is in iSubItem.
        return info->iItem;
    }
    default: return std::nullopt;
    }
}

// The user's mouse, keys and scroll bars, and the header's notifications.
std::optional<LRESULT> InputMessage(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    ListViewData& lv = *Find(h)->listView;
    int rows = static_cast<int>(lv.rows.size());
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: UserClick(h, message, wParam, lParam); return 0;
    case WM_LBUTTONUP: return 0;
    case WM_VSCROLL: ScrollRows(h, LOWORD(wParam), static_cast<short>(HIWORD(wParam))); return 0;
    case WM_HSCROLL: ScrollColumns(h, LOWORD(wParam), static_cast<short>(HIWORD(wParam))); return 0;
    case WM_KEYDOWN: {
        // Only Up and Down move the selection, starting from the last focused row. With none
        // focused, both keys go to row 0 (Up gives max(-2, 0) = 0).
        if ((wParam != VK_DOWN && wParam != VK_UP) || rows == 0) return 0;
        int at = -1;
        for (int i = 0; i < rows; ++i)
            if (lv.rows[static_cast<size_t>(i)].state & LVIS_FOCUSED) at = i;
        int to = wParam == VK_DOWN ? std::min(at + 1, rows - 1) : std::max(at - 1, 0);
        ClickSelection(h, to, false);
        if (Find(h)) EnsureVisible(h, to);
        return 0;
    }
    case WM_NOTIFY: {  // the header's notifications go on to the list's parent
        Window* self = Find(h);
        const NMHDR* hdr = reinterpret_cast<const NMHDR*>(lParam);
        // Only notifications whose sender is this list's header are forwarded; others are answered
        // with 0.
        if (!self || !hdr || hdr->hwndFrom != lv.header) return 0;
        return Send(self->parent, WM_NOTIFY, wParam, lParam);
    }
    // Script-driven user actions: toggling a row's check and dragging a column to a new width.
    case WM_QEV_USER_CHECKROW: LVToggleCheck(h, static_cast<int>(wParam)); return 0;
    case WM_QEV_USER_RESIZE: LVResizeColumn(h, static_cast<int>(wParam), static_cast<int>(lParam)); return 0;
    case WM_SETFOCUS: {
        NMHDR nm{};
        NotifyParent(h, &nm, NM_SETFOCUS);
        return 0;
    }
    case WM_KILLFOCUS: {
        NMHDR nm{};
        NotifyParent(h, &nm, NM_KILLFOCUS);
        return 0;
    }
    default: return std::nullopt;
    }
}

// Each message group is tried in turn, and the first that returns a value ends the search.
// Messages no group handles fall through to DefaultProc.
LRESULT ListViewProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    for (auto group : {ColumnMessage, ItemMessage, StateMessage, ViewMessage, InputMessage})
        if (std::optional<LRESULT> result = group(h, message, wParam, lParam)) return *result;
    return DefaultProc(h, message, wParam, lParam);
}

// The header keeps no data of its own and answers from its parent list's columns.
LRESULT HeaderProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = Find(h);
    ListViewData* lv = LV(w->parent);
    switch (message) {
    case HDM_GETITEMCOUNT: return lv ? static_cast<LRESULT>(lv->columns.size()) : 0;
    case HDM_GETITEMRECT: {
        RECT* r = reinterpret_cast<RECT*>(lParam);
        int i = static_cast<int>(wParam);
        if (!lv || !r || i < 0 || i >= static_cast<int>(lv->columns.size())) return FALSE;
        // The list's top row is only used to get the column's horizontal position. The result sits
        // in the header strip from 0 to kHeaderHeight.
        RECT cell = LVSubItemRect(w->parent, lv->top, i, LVIR_LABEL);
        *r = RECT{cell.left, 0, cell.right, kHeaderHeight};
        return TRUE;
    }
    default: return DefaultProc(h, message, wParam, lParam);
    }
}

}  // namespace afx::wnd
