// The title block of a frame: the frame styles with their blocks and
// drawings, the tables that tie the frame dialogs' controls to the tags
// (TitleBlockTags.h), the material-kind ticks, and how the two frame dialogs
// build the attribute values and read the material kind back.
#pragma once
#include <functional>

#include "StdAfx.h"

#include "FrameBlocks.h"

// ---- frame styles ---------------------------------------------------------------

// A frame style as the insertion dialog offers it: the frame block it
// inserts (FrameBlocks.h) and its radio button.
struct FrameStyleInfo : FrameBlock {
    int radioId;
};
extern const FrameStyleInfo g_FrameStyles[];
extern const int g_nFrameStyleCount;
// The style of that text (compared exactly), or null.
const FrameStyleInfo* FindFrameStyle(LPCTSTR style);
// The frame drawing of a style: the plug-in folder, the block name and ".dwg".
CString FrameDrawingPath(const FrameStyleInfo& style);

// ---- control tables -------------------------------------------------------------------

// The insertion dialog's controls and their tags, in the dialog's order.
struct FrameControlTag {
    int nCtrlId;
    wchar_t szTag[20];
};
extern const FrameControlTag FrameControlTags[];
extern const int g_nFrameControlTagCount;  // 24
// The index of the first record whose tag equals `tag` exactly, or -1.
int FindFrameTagIndex(LPCTSTR tag);

// The modification dialog's 28 controls and their tags.
struct FrameControlPair {
    int nCtrlId;
    LPCTSTR tag;
};
extern const FrameControlPair g_ModifyFrameControls[];
extern const int g_nModifyFrameControlCount;  // 28

// Controls the value rules name.
enum {
    IDC_FRAME_MATKIND = 111,
    IDC_FRAME_DRAWNO = 115,
    IDC_FRAME_WIDTH_INSERT = 171,
    IDC_FRAME_WIDTH_MODIFY = 172,
};

// ---- material kinds ------------------------------------------------------------------

// The kinds and the tags of their ticks; a chosen kind's tick holds "V".
struct MaterialKind {
    LPCTSTR kind;
    LPCTSTR tickTag;
};
extern const MaterialKind g_MaterialKinds[];  // 机加 J, 包材 A, 钣金 P, 外购 B, 装配 Z, 工艺 C
extern const int g_nMaterialKindCount;
extern const ACHAR* const g_szDefaultMaterialKind;  // "钣金"
extern const ACHAR* const g_szTick;                 // "V"

// ---- values of the frame dialogs ----------------------------------------------------------

using ControlTextFn = std::function<CString(int ctrlId)>;
using SetControlTextFn = std::function<void(int ctrlId, const CString& text)>;

// "*" + drawing number + "*", nothing trimmed.
CString FrameBarCode(const CString& drawNo);

// The insertion dialog's values: the insertion table's tags from their
// controls, the chosen kind's tick (the other ticks keep the block's
// defaults), MATKIND, WIDTH and VTHCODE. BENDQTY, LEN and WIDTH after the
// measurements are the insertion's.
void BuildInsertFrameAttributes(const ControlTextFn& controlText, CMapStringToString& attributes);

// The modification dialog's values into the frame's map: the 28 tags, all
// six ticks (emptied, then the chosen kind's "V"), MATKIND, WIDTH and
// VTHCODE. BENDQTY is the dialog's.
void BuildModifyFrameAttributes(const ControlTextFn& controlText, CMapStringToString& attributes);

// The material kind a frame's map reads back as: "钣金", or MATKIND when the
// frame has it, then each tick holding "V" in the order J, A, P, Z, B, C
// (the last one decides).
CString ReadMaterialKind(const CMapStringToString& attributes);

// The modification dialog's controls from a frame's map: the 28 fields
// (empty when the frame lacks the tag) and the material kind.
void ShowFrameAttributes(const CMapStringToString& attributes, const SetControlTextFn& setControlText);
