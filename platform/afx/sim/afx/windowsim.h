// The stand-in window system seen from outside the programs: what a dialog
// shows, for pictures of it (the host's snapshot), and script verbs that the
// loop waiting for input performs at once. The programs never include this.
#pragma once
#include <functional>
#include <string>
#include <vector>
#include "afx/resources.h"
#include "afx/winuser.h"

namespace afx {

// For tools that describe a program's dialogs: called for each dialog made
// from a template (its id, and whether DoModal runs it rather than Create).
void SetDialogObserver(std::function<void(UINT templateId, bool modal)> observer);
// The template the dialog around a window was made from; 0 when none.
UINT TemplateOfWindow(HWND window);
// The resources a module registered; null when it registered none.
const ResourceTable* RegisteredResources(HINSTANCE module);

// What one control shows, or what shows over the controls (an open
// drop-down list, a balloon, a message box), in the picture's client
// coordinates; the picture draws them in order.
struct ControlPicture {
    enum class Kind {
        Button, CheckBox, Radio, GroupBox, Edit, Combo, ListBox, ListView, Static,
        Panel,       // a plain area in its own colour
        Tabs,        // the tabs of a page control: items, the active one selected
        Progress,    // a progress bar filled to `fraction`
        Image,       // a picture of `imageWidth` x `imageHeight`, not decoded
        DropList,    // the open list of a combo box: items from `firstItem`, `selected`
        Balloon,     // a balloon tip: `title`, `text`, its stem at the rect's top left
        MessageBox,  // a message box waiting: `title` (the caption), `text`, `boxType`;
                     // an empty rect centres it over the picture
        Other
    };
    Kind kind = Kind::Other;
    RECT rect{};                 // in the dialog's client area
    std::wstring text;           // caption, edit text, or a combo's edit text
    std::wstring title;
    int check = 0;               // BST_* of check boxes and radio buttons
    bool enabled = true, focused = false, defaultButton = false;
    bool multiline = false;      // an edit whose text wraps onto several lines
    // Colours as 0x00BBGGRR; kDefaultColour: the control's usual ones.
    static constexpr DWORD kDefaultColour = 0xFFFFFFFF;
    DWORD ink = kDefaultColour, paper = kDefaultColour;
    bool bold = false;
    int fontHeight = 0;          // pixels; 0: the dialog font
    std::vector<std::wstring> items;  // list box and combo entries, tab captions
    int selected = -1;
    int firstItem = 0;           // the first entry in view
    double fraction = 0;         // progress
    int imageWidth = 0, imageHeight = 0;
    bool centred = false;        // an image centred in its area
    unsigned boxType = 0;        // MB_* of a message box (its buttons and icon)
    int icon = 0;                // a balloon's icon: 0 none, 1 information, 2 warning, 3 error
    // List views in report view.
    struct Column {
        std::wstring title;
        int width = 0;
    };
    std::vector<Column> columns;
    std::vector<std::vector<std::wstring>> rows;  // from the first row in view
    std::vector<bool> rowChecked, rowSelected;
    bool checkBoxes = false, gridLines = false;
    int rowHeight = 18, headerHeight = 24;
    int scrollX = 0;             // pixels the columns are scrolled to the left
    // A scroll bar at the right (vertical) or bottom (horizontal) edge:
    // the part in view (position and page) of the whole range.
    struct ScrollBar {
        bool shown = false;
        int position = 0, page = 0, range = 0;
    };
    ScrollBar vertical, horizontal;
};

struct DialogPicture {
    bool frame = true;          // false: no window, only what shows over the screen
    std::wstring caption;
    int width = 0, height = 0;  // client area
    DWORD background = ControlPicture::kDefaultColour;
    std::vector<ControlPicture> controls;  // visible ones, in creation order, then what shows over them
};

// The dialog the user looks at: the innermost modal one, else the visible
// dialog that holds the focus, else the last visible dialog. False when no
// dialog is shown.
bool PictureOfCurrentDialog(DialogPicture& picture);
// What a top-level window shows. `more`, when given, is called after each
// window inside it has been described as the picture's last control: it may
// describe that window better and add what the window draws without windows
// of its own.
bool PictureOfWindow(HWND top, DialogPicture& picture,
                     const std::function<void(HWND window, DialogPicture& picture)>& more = nullptr);

}  // namespace afx
