// The executable's entry is the forms library's launcher, which runs the
// program's WinMain (Blockset.cpp) on a session script.
