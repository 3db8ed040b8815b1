// The plug-in's resources as C++ data: dialog templates, menus and strings,
// registered under the plug-in's module handle while it is loaded, so that
// a dialog made under CAcModuleResourceOverride finds its template.
#pragma once
#include "StdAfx.h"
#include "resource.h"

// One function per dialog template, each in a source of its own.
const afx::DialogTemplate& DiaCustIniTemplate();
const afx::DialogTemplate& DiaInsertFrameTemplate();
const afx::DialogTemplate& DiaModifyFrameTemplate();
const afx::DialogTemplate& DiaDatasourceTemplate();
const afx::DialogTemplate& DiaPlotTemplate();
const afx::DialogTemplate& DiaQueryInfoTemplate();
const afx::DialogTemplate& DiaQueryProcInfoTemplate();
const afx::DialogTemplate& DiaInsertProcTemplate();
const afx::DialogTemplate& DiaInsertDetailTemplate();
const afx::DialogTemplate& DiaInsertWeldTemplate();
const afx::DialogTemplate& DiaProcTemplate();

// Menu 127 of the table dialogs.
const afx::MenuTemplate& TablePopupMenuTemplate();

// The filter boxes and the query button of the two lookup dialogs, the same
// in both.
void AppendLookupFilterItems(std::vector<afx::DialogItem>& items);

// A title-block field of the two frame dialogs: its label, id and class.
struct FrameFieldItem {
    const wchar_t* label;
    UINT id;
    const wchar_t* windowClass;
};
// The fields two to a row from `top`, each after its label; the length
// field `lenId` shares its place with the width field and the outline
// pick button.
void AppendFrameFieldItems(std::vector<afx::DialogItem>& items, const FrameFieldItem* fields, size_t count, int top,
                           UINT lenId, UINT widthId, UINT pickId);
// The part-query panel of the two frame dialogs from `left`: the four
// search boxes, the query button, the auto-query box, the result list 108
// and the buttons that take a result over.
void AppendFrameQueryPanelItems(std::vector<afx::DialogItem>& items, int left, UINT queryId, UINT autoQueryId);

// The part-query panel of the parts-list and weld dialogs from (left, top):
// the search boxes, the auto-query box, the query button, the result list
// 109 of `listHeight` and "<--选用" under it.
void AppendTableQueryPanelItems(std::vector<afx::DialogItem>& items, int left, int top, int listHeight,
                                UINT autoQueryId);

// The whole table; built once.
const afx::ResourceTable& PlugInResources();
void RegisterPlugInResources(HINSTANCE module);
void UnregisterPlugInResources(HINSTANCE module);
