// Everything of the dialog framework the programs include.
#pragma once
#include "win/windows.h"
#include "afx/CString.h"
#include "afx/CObject.h"
#include "afx/CFile.h"
#include "afx/Collections.h"
#include "afx/winuser.h"
#include "afx/CRect.h"
#include "afx/CWnd.h"
#include "afx/controls.h"
#include "afx/CDialog.h"
#include "afx/adui.h"
#include "afx/CMenu.h"
#include "afx/gdi.h"
#include "afx/resources.h"
#include "afx/CTime.h"

// ASSERT drops its expression unevaluated. VERIFY still evaluates its expression for side effects
// but ignores the result. TRACE and AFX_MANAGE_STATE do nothing.
#define ASSERT(x) ((void)0)
#define VERIFY(x) ((void)(x))
#define TRACE(...) ((void)0)
#define AFX_MANAGE_STATE(x) ((void)0)
