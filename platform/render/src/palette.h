// The colour index palette pens draw with.
#pragma once

namespace render {

// The red, green and blue (0..1 each) of a colour index 1..255 on a white
// sheet: 7, white on a dark screen, is black; anything else outside the
// table is black too.
void PaletteColor(int aci, double& r, double& g, double& b);

}  // namespace render
