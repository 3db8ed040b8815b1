// What a form shows, for the `snapshot` verb of a program on the forms
// library: the window system describes the windowed controls; the forms
// library adds what only it knows (tabs, panels, labels, images, rich edit
// texts, progress) and the balloons shown over the form.
#include "afx/windowsim.h"
#include "picture/picture.h"
#include "vcl/ComCtrls.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/formsim.h"
#include "vcl_internal.h"

namespace {

using Control = afx::ControlPicture;

// A colour of the forms library as the picture takes it: the system's
// colours (button face, window, window text) are the picture's defaults.
DWORD PictureColour(TColor colour) {
    return (static_cast<uint32_t>(colour) & 0xFF000000u) ? Control::kDefaultColour : static_cast<DWORD>(colour);
}

// The form the user looks at: the one holding the focus, else a visible
// form that stays on top, else the last visible one.
TCustomForm* FormInView() {
    if (!Application) return nullptr;
    std::vector<TCustomForm*> shown;
    for (int i = 0; i < Application->ComponentCount(); ++i)
        if (auto* form = dynamic_cast<TCustomForm*>(Application->Components(i));
            form && form->HandleAllocated() && IsWindowVisible(form->Handle()))
            shown.push_back(form);
    HWND focus = GetFocus();
    for (TCustomForm* form : shown)
        if (focus && (form->Handle() == focus || IsChild(form->Handle(), focus))) return form;
    for (auto it = shown.rbegin(); it != shown.rend(); ++it)
        if ((*it)->FormStyle == fsStayOnTop) return *it;
    return shown.empty() ? nullptr : shown.back();
}

RECT InForm(const TControl& control, HWND form) {
    RECT r = control.BoundsRect();
    POINT origin{0, 0};
    ClientToScreen(form, &origin);
    return RECT{r.left - origin.x, r.top - origin.y, r.right - origin.x, r.bottom - origin.y};
}

// The graphic controls of a windowed control, which have no windows.
void AddGraphicControls(TWinControl& parent, HWND form, afx::DialogPicture& picture) {
    for (int i = 0; i < parent.ControlCount(); ++i) {
        TControl* child = parent.Controls(i);
        if (dynamic_cast<TWinControl*>(child) || !child->Visible) continue;
        Control c;
        c.rect = InForm(*child, form);
        if (auto* image = dynamic_cast<TImage*>(child)) {
            c.kind = Control::Kind::Image;
            c.imageWidth = image->Picture()->Width();
            c.imageHeight = image->Picture()->Height();
            c.centred = image->Center;
        } else {
            // A label sizes itself to its caption: it may reach to its parent's right edge.
            RECT area{0, 0, 0, 0};
            GetClientRect(parent.Handle(), &area);
            POINT corner{area.right, 0};
            ClientToScreen(parent.Handle(), &corner);
            POINT origin{0, 0};
            ClientToScreen(form, &origin);
            c.rect.right = std::max<LONG>(c.rect.right, corner.x - origin.x);
            c.kind = Control::Kind::Static;
            c.text = child->Caption;
            c.enabled = child->Enabled;
            c.ink = PictureColour(child->Font()->Color);
            c.bold = (child->Font()->Style & fsBold) != 0;
            c.fontHeight = std::abs(child->Font()->Height);
        }
        picture.controls.push_back(std::move(c));
    }
}

// A window of the form, described as the forms library shows it.
void DescribeControl(HWND window, HWND form, afx::DialogPicture& picture) {
    TWinControl* control = FindControl(window);
    if (!control) return;
    Control& c = picture.controls.back();
    if (auto* pages = dynamic_cast<TPageControl*>(control)) {
        c.kind = Control::Kind::Tabs;
        for (int i = 0; i < pages->PageCount(); ++i) c.items.push_back(pages->Pages(i)->Caption);
        c.selected = pages->ActivePageIndex;
    } else if (auto* edit = dynamic_cast<TRichEdit*>(control)) {
        c.kind = Control::Kind::Edit;
        c.multiline = true;
        c.text = RichEditAccess::Of(edit).text;
    } else if (auto* progress = dynamic_cast<TProgressBar*>(control)) {
        c.kind = Control::Kind::Progress;
        c.fraction = progress->Max > progress->Min
                         ? static_cast<double>(progress->Position - progress->Min) / (progress->Max - progress->Min)
                         : 0;
    } else if (auto* status = dynamic_cast<TStatusBar*>(control)) {
        c.kind = Control::Kind::Panel;
        c.text = status->SimpleText;
    } else if (dynamic_cast<TPanel*>(control)) {
        c.kind = Control::Kind::Panel;
        c.paper = PictureColour(control->Color);
    } else if (c.kind == Control::Kind::Edit) {
        c.paper = PictureColour(control->Color);
    }
    AddGraphicControls(*control, form, picture);
}

// The balloons on the screen, their stems where they were shown.
void AddBalloons(HWND form, afx::DialogPicture& picture) {
    POINT origin{0, 0};
    ClientToScreen(form, &origin);
    for (const vclsim::BalloonRecord& b : vclsim::Balloons()) {
        if (b.hiddenAt) continue;
        Control c;
        c.kind = Control::Kind::Balloon;
        c.title = b.title;
        c.text = b.text;
        c.icon = b.icon;
        c.paper = b.background;
        c.ink = b.textColour;
        c.rect = RECT{b.position.x - origin.x, b.position.y - origin.y, b.position.x - origin.x, b.position.y - origin.y};
        picture.controls.push_back(std::move(c));
    }
}

bool PictureOfForm(afx::DialogPicture& picture) {
    TCustomForm* form = FormInView();
    if (!form) return false;
    HWND h = form->Handle();
    if (!afx::PictureOfWindow(h, picture, [h](HWND window, afx::DialogPicture& p) { DescribeControl(window, h, p); }))
        return false;
    picture.background = PictureColour(form->Color);
    // The form's own labels and images first, under its windows.
    afx::DialogPicture own;
    AddGraphicControls(*form, h, own);
    picture.controls.insert(picture.controls.begin(), own.controls.begin(), own.controls.end());
    AddBalloons(h, picture);
    return true;
}

}  // namespace

// Start-up: what this file adds to the stand-in (called from the module's StartModule).
namespace vcl {
void StartPictures() { picture::RegisterSnapshotVerb(PictureOfForm, nullptr); }
}  // namespace vcl
