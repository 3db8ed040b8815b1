/*
 * A diagram window holding two overlapping, full-size pictures decoded from embedded bytes.
 * ShowPicture creates the window on first use; kind 1 shows Image1, kind 2 shows Image2, and any
 * other number hides both.
 */
#include "UShowPic.h"

#include "res/Diagrams.h"

TFShowPic* FShowPic = nullptr;

TFShowPic::TFShowPic(TComponent* owner) : TForm(owner) {
    Name = L"FShowPic";
    Caption = L"示意图...";
    SetBounds(0, 0, 617, 629);
    Position = poOwnerFormCenter;
    Font()->Name = L"Tahoma";

    Image1 = new TImage(this);
    Image1->Name = L"Image1";
    Image1->SetParent(this);
    Image1->Align = alClient;
    Image1->Center = true;
    Image1->Picture()->LoadFromBytes(std::string(reinterpret_cast<const char*>(kDiagramListWidth), kDiagramListWidthSize));

    Image2 = new TImage(this);
    Image2->Name = L"Image2";
    Image2->SetParent(this);
    Image2->Align = alClient;
    Image2->Center = true;
    // Both images fill the whole client area, so only one may be visible at a time; Image2 starts
    // hidden.
    Image2->Visible = false;
    Image2->Picture()->LoadFromBytes(std::string(reinterpret_cast<const char*>(kDiagramBlockCaption), kDiagramBlockCaptionSize));
}

void ShowPicture(int kind) {
    if (!FShowPic) Application->CreateForm(FShowPic);
    FShowPic->Show();
    FShowPic->Image1->Visible = kind == 1;
    FShowPic->Image2->Visible = kind == 2;
}
