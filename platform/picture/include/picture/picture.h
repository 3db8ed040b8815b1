// Pictures with cairo and pango that the host and the forms library share:
// the fonts of every text, PNG files written fast, and pictures of what a
// user sees of a window (a dialog or form with its controls, an open
// drop-down list, a balloon, a message box waiting), for `snapshot`.
#pragma once
#include <functional>
#include <string>

#include "afx/windowsim.h"

typedef struct _cairo_surface cairo_surface_t;

namespace picture {

// The font family list of every text: a sans-serif with CJK coverage first.
extern const char* const kFontFamilies;

// Writes an image surface (RGB24) as a PNG file. Drawings and dialogs are
// mostly one colour, so the fastest compression costs little in size. Nothing
// is left at `linuxPath` on failure; false with the reason.
bool WritePng(cairo_surface_t* surface, const std::string& linuxPath, std::string& error);

// A window as the user sees it: its frame and caption, its controls, and
// what shows over them; the image grows to hold what reaches beyond the
// window (a list dropped below it, a balloon, a message box larger than the
// window). A picture with `frame` false is only what shows over nothing (a
// message box over the drawing). False with the reason.
bool PaintWindow(const afx::DialogPicture& window, const std::string& linuxPath, std::string& error);

// A program's `snapshot FILE` verb: a picture of the window the user looks
// at (`window` fills it, false when none is shown) with the message box
// that waits for its answer over it; with no window, the message box alone,
// or else what `otherwise` draws (the drawing's view), false with the reason.
// FILE is a Linux path or a Windows one; a picture that cannot be written
// is a misuse that stops the script, as it is the script's own output.
void RegisterSnapshotVerb(std::function<bool(afx::DialogPicture& window)> window,
                          std::function<bool(const std::string& linuxPath, std::string& error)> otherwise);

}  // namespace picture
