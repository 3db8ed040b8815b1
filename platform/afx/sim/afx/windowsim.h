// The stand-in window system seen from outside the programs: what a dialog
// shows, for pictures of it (the host's snapshot), and script verbs that the
// loop waiting for input performs at once. The programs never include this.
#pragma once
#include <functional>
#include <string>
#include <vector>
#include "afx/winuser.h"

namespace afx {

struct ControlPicture {
    enum class Kind { Button, CheckBox, Radio, GroupBox, Edit, Combo, ListBox, ListView, Static, Other };
    Kind kind = Kind::Other;
    RECT rect{};                 // in the dialog's client area
    std::wstring text;           // caption, edit text, or a combo's edit text
    int check = 0;               // BST_* of check boxes and radio buttons
    bool enabled = true, focused = false, defaultButton = false;
    std::vector<std::wstring> items;  // list box and combo entries
    int selected = -1;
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
};

struct DialogPicture {
    std::wstring caption;
    int width = 0, height = 0;  // client area
    std::vector<ControlPicture> controls;  // visible ones, in creation order
};

// The dialog the user looks at: the innermost modal one, else the visible
// dialog that holds the focus, else the last visible dialog. False when no
// dialog is shown.
bool PictureOfCurrentDialog(DialogPicture& picture);

// A verb the user's input loops perform the moment they take it, queueing
// no message (a picture of the screen, for instance).
void RegisterInstantVerb(const std::string& verb, std::function<void(const std::wstring& argument, int line)> perform);

}  // namespace afx
