// Small text helpers shared across the plug-in.
#pragma once
#include "StdAfx.h"

// The longest leading part of a text (after leading blanks) that forms a
// decimal number: an optional sign, digits with an optional "." fraction and
// an optional exponent; never hexadecimal, "inf" or "nan", and the same in
// every locale. A text that does not begin with a number gives 0 and clears
// *found. Ini reals, the THICK comparison, dx;dy offsets and unfold sizes
// all read their numbers through it.
double ParseLeadingNumber(LPCTSTR text, BOOL* found = NULL);

// The part before (before set) or after (before clear) the first occurrence
// of `ch`. When `ch` is missing or is the very first character, the whole
// text comes before it and nothing after it: "*34" gives "*34" and "".
CString SplitAtChar(const CString& text, TCHAR ch, BOOL before);

// Index of the first element equal to `text` (case-sensitive), or -1.
int IndexOfString(const CStringArray& items, LPCTSTR text);

// A value as a message shows it: texts longer than `maxChars` characters are
// cut there and end in "…", so that a stray long value cannot fill the
// screen. The value itself is never changed.
CString TextForMessage(const CString& text, int maxChars = 60);
