// The `snapshot` verb of a program: a picture of what the user looks at.
#include "picture/picture.h"
#include "sim/diag.h"
#include "sim/script.h"
#include "win/unicode.h"
#include "win/windows.h"

namespace picture {
namespace {

afx::ControlPicture MessageBoxPicture(const win::MessageBoxRecord& box) {
    afx::ControlPicture c;
    c.kind = afx::ControlPicture::Kind::MessageBox;
    c.title = box.caption;
    c.text = box.text;
    c.boxType = box.type;
    return c;
}

}  // namespace

void RegisterSnapshotVerb(std::function<bool(afx::DialogPicture&)> window,
                          std::function<bool(const std::string&, std::string&)> otherwise) {
    sim::RegisterInstantVerb("snapshot", [window, otherwise](const sim::Step& step) {
        std::string linuxPath, error;
        if (step.arg.empty() || !win::ToLinuxPath(win::ScriptFilePath(step.arg), linuxPath)) {
            sim::Misuse("picture", "snapshot", "snapshot needs a file that can be written, not '" + win::ToUtf8(step.arg) + "'");
            return;
        }
        afx::DialogPicture picture;
        bool shown = window && window(picture);
        if (const win::MessageBoxRecord* box = win::WaitingMessageBox()) {
            if (!shown) {
                picture = afx::DialogPicture();
                picture.frame = false;
            }
            picture.controls.push_back(MessageBoxPicture(*box));
            shown = true;
        }
        bool ok = shown       ? PaintWindow(picture, linuxPath, error)
                  : otherwise ? otherwise(linuxPath, error)
                              : (error = "no window to show", false);
        if (!ok) sim::Misuse("picture", "snapshot", "snapshot: " + error);
    });
}

}  // namespace picture
