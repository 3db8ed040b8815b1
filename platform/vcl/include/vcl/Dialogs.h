// The save dialog and ShowMessage.
#pragma once
#include "vcl/Classes.h"

class TSaveDialog : public TComponent {
public:
    using TComponent::TComponent;
    String FileName;
    String DefaultExt;  // without or with the dot
    String Filter;
    String Title;
    // Asks the user (a `savedialog` step); true with FileName set when a file
    // was chosen. DefaultExt is added to a name without an extension.
    bool Execute();
};

void ShowMessage(const String& text);
