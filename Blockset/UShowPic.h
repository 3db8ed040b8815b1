// The diagram window: what the list-width and the column-caption settings
// change, one picture at a time.
#pragma once
#include "vcl/ExtCtrls.h"

class TFShowPic : public TForm {
public:
    explicit TFShowPic(TComponent* owner);
    TImage* Image1;  // a table dialog, its list headers marked "列表宽度"
    TImage* Image2;  // a table in a drawing, its header row marked "块栏位名称"
};

extern TFShowPic* FShowPic;

// Shows the diagram window with picture 1 or 2.
void ShowPicture(int kind);
