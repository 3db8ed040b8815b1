// Buttons with a glyph and a kind.
#pragma once
#include "vcl/StdCtrls.h"

enum TBitBtnKind { bkCustom, bkOK, bkCancel, bkHelp, bkYes, bkNo, bkClose };

class TBitBtn : public TButton {
public:
    using TButton::TButton;
    // A help-kind button runs its OnClick: no help context is set anywhere.
    TBitBtnKind Kind = bkCustom;
    String Glyph;  // not drawn
};
