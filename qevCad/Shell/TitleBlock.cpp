/*
 * Holds the title-block tables and turns them into attribute maps and back. The frame styles pair
 * blocks with radio buttons, and two control tables map dialog control ids to attribute tags. The
 * six material kinds each own a tick tag. BuildInsertFrameAttributes and
 * BuildModifyFrameAttributes read each control through the caller's callback and write tags into
 * the map, where a later SetAt of the same tag replaces an earlier one. ReadMaterialKind and
 * ShowFrameAttributes go the other way, from a frame's map to the modification dialog.
 */
#include "TitleBlock.h"

#include "PlugInFiles.h"
#include "SharedTexts.h"
#include "TitleBlockTags.h"

// Each style copies the data of its frame block from g_FrameBlocks and adds the id of its radio
// button.
const FrameStyleInfo g_FrameStyles[] = {
    {g_FrameBlocks[0], 158},
    {g_FrameBlocks[1], 157},
    {g_FrameBlocks[2], 156},
};
const int g_nFrameStyleCount = sizeof(g_FrameStyles) / sizeof(g_FrameStyles[0]);

// This is a linear, case-sensitive search through CString equality, and the first match wins.
const FrameStyleInfo* FindFrameStyle(LPCTSTR style) {
    if (!style) return nullptr;
    for (const FrameStyleInfo& s : g_FrameStyles)
        if (CString(s.style) == style) return &s;
    return nullptr;
}

// For a block named "X" this returns PlugInFilePath("X.dwg").
CString FrameDrawingPath(const FrameStyleInfo& style) { return PlugInFilePath(CString(style.blockName) + L".dwg"); }

// FindFrameTagIndex gives positions in this order. Each tag, with its terminator, must fit the 20
// characters of szTag.
const FrameControlTag FrameControlTags[] = {
    {104, L"CUSTOMER"}, {131, L"FINISH"},    {110, L"C'PN"},     {112, L"PRODUCTNO"}, {114, L"PN"},
    {115, L"DRAW'NO."}, {116, L"PART'NAME"}, {117, L"MAT'L"},    {118, L"THICK"},     {119, L"LEN"},
    {120, L"QTY"},      {121, L"DRAW"},      {122, L"DRAW'D"},   {123, L"SCALE"},     {124, L"SHEET"},
    {125, L"BURR"},     {129, L"BURRLEVEL"}, {128, L"FACADE"},   {113, L"NOTE1"},     {159, L"NOTE2"},
    {160, L"PRODUCTNAME"}, {171, L"WIDTH"},  {111, L"MatKind"},  {145, L"STDMAT"},
};
const int g_nFrameControlTagCount = sizeof(FrameControlTags) / sizeof(FrameControlTags[0]);

// This returns an index, not a pointer, so callers can also reach the neighbouring records.
int FindFrameTagIndex(LPCTSTR tag) {
    if (!tag) return -1;
    for (int i = 0; i < g_nFrameControlTagCount; ++i)
        if (CString(FrameControlTags[i].szTag) == tag) return i;
    return -1;
}

// Some fields sit on different controls than in the insertion table: the width here is 172, where
// the insertion dialog uses 171.
const FrameControlPair g_ModifyFrameControls[] = {
    {104, g_szTagCustomer}, {160, g_szTagProductName}, {110, g_szTagCustomerPn}, {112, g_szTagProductNo},
    {114, g_szTagPn},       {115, g_szTagDrawNo},      {116, g_szTagPartName},   {117, g_szTagMaterial},
    {118, g_szTagThick},    {119, g_szTagLen},         {120, g_szTagQty},        {121, g_szTagDraw},
    {122, g_szTagDrawDate}, {123, g_szTagScale},       {124, g_szTagSheet},      {125, g_szTagBurr},
    {140, g_szTagApproved}, {141, g_szTagEcnRev},      {130, g_szTagEcnDate},    {129, g_szTagBurrLevel},
    {142, g_szTagEcnSpec},  {128, g_szTagFacade},      {113, g_szTagNote1},      {132, g_szTagNote2},
    {144, g_szTagFinish},   {126, g_szTagUnit},        {172, g_szTagWidth},      {145, g_szTagStdMat},
};
const int g_nModifyFrameControlCount = sizeof(g_ModifyFrameControls) / sizeof(g_ModifyFrameControls[0]);

// Kinds are matched in this order, and each kind owns one distinct tick tag.
const MaterialKind g_MaterialKinds[] = {
    {L"机加", L"J"}, {L"包材", L"A"}, {L"钣金", L"P"}, {L"外购", L"B"}, {L"装配", L"Z"}, {L"工艺", L"C"},
};
const int g_nMaterialKindCount = sizeof(g_MaterialKinds) / sizeof(g_MaterialKinds[0]);
const ACHAR* const g_szDefaultMaterialKind = L"钣金";
const ACHAR* const g_szTick = L"V";

namespace {

// The tick of the first kind that equals `kind` exactly, "V"; none when no
// kind matches.
void TickMaterialKind(const CString& kind, CMapStringToString& attributes) {
    for (const MaterialKind& k : g_MaterialKinds)
        if (kind == k.kind) {
            attributes.SetAt(k.tickTag, g_szTick);
            return;
        }
}

}  // namespace

CString FrameBarCode(const CString& drawNo) {
    CString code;
    code.Format(L"*%s*", (LPCTSTR)drawNo);
    return code;
}

// Tags that are written again further down, such as the width, take the later value.
void BuildInsertFrameAttributes(const ControlTextFn& controlText, CMapStringToString& attributes) {
    for (int i = 0; i < g_nFrameControlTagCount; ++i)
        attributes.SetAt(FrameControlTags[i].szTag, controlText(FrameControlTags[i].nCtrlId));
    CString kind = controlText(IDC_FRAME_MATKIND);
    TickMaterialKind(kind, attributes);
    attributes.SetAt(g_szTagMatKind, kind);
    attributes.SetAt(g_szTagWidth, controlText(IDC_FRAME_WIDTH_INSERT));
    attributes.SetAt(g_szTagBarCode, FrameBarCode(controlText(IDC_FRAME_DRAWNO)));
}

void BuildModifyFrameAttributes(const ControlTextFn& controlText, CMapStringToString& attributes) {
    for (int i = 0; i < g_nModifyFrameControlCount; ++i)
        attributes.SetAt(g_ModifyFrameControls[i].tag, controlText(g_ModifyFrameControls[i].nCtrlId));
    // Clearing all six ticks first matters. If a frame changed from 外购 to 钣金, B would keep its "V"
    // beside P's. Because B is tested after P, ReadMaterialKind would then still read 外购.
    for (LPCTSTR tick : {L"J", L"A", L"P", L"B", L"Z", L"C"}) attributes.SetAt(tick, L"");
    CString kind = controlText(IDC_FRAME_MATKIND);
    TickMaterialKind(kind, attributes);
    attributes.SetAt(g_szTagMatKind, kind);
    attributes.SetAt(g_szTagWidth, controlText(IDC_FRAME_WIDTH_MODIFY));
    attributes.SetAt(g_szTagBarCode, FrameBarCode(controlText(IDC_FRAME_DRAWNO)));
}

// Worked example: MATKIND "装配", J "V" and B "V". The value starts as 钣金, becomes 装配, then 机加 at J,
// then 外购 at B, so the result is 外购.
CString ReadMaterialKind(const CMapStringToString& attributes) {
    CString kind = g_szDefaultMaterialKind;
    CString value;
    if (attributes.Lookup(g_szTagMatKind, value)) kind = value;
    // Tested in this order; the last tick that holds "V" decides.
    static const LPCTSTR kOrder[] = {L"J", L"A", L"P", L"Z", L"B", L"C"};
    for (LPCTSTR tick : kOrder) {
        if (!attributes.Lookup(tick, value) || value != g_szTick) continue;
        // This maps the tick tag back to its kind's text.
        for (const MaterialKind& k : g_MaterialKinds)
            if (CString(k.tickTag) == tick) kind = k.kind;
    }
    return kind;
}

// Each pass starts with a fresh, empty value, so a tag the frame lacks clears its control instead
// of keeping old text.
void ShowFrameAttributes(const CMapStringToString& attributes, const SetControlTextFn& setControlText) {
    for (int i = 0; i < g_nModifyFrameControlCount; ++i) {
        CString value;
        if (!attributes.Lookup(g_ModifyFrameControls[i].tag, value)) value.Empty();
        setControlText(g_ModifyFrameControls[i].nCtrlId, value);
    }
    // The kind combo is not in the modification table. It is filled from MATKIND and the ticks
    // instead.
    setControlText(IDC_FRAME_MATKIND, ReadMaterialKind(attributes));
}
