// AutoLISP functions the plug-in defines in every drawing.
#pragma once

// getfilepathname: shows the file navigation dialog with the parameters of
// the symbols filepathname (title), filepathtype (flags), defaultfilename and
// defaultfileext, and returns the chosen path in filepathname.
int LispGetFilePathName();
