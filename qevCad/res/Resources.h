// The plug-in's resources as C++ data: dialog templates, menus and strings,
// registered under the plug-in's module handle while it is loaded, so that
// a dialog made under CAcModuleResourceOverride finds its template.
#pragma once
#include "StdAfx.h"
#include "res/resource.h"

// One function per dialog template, each in a source of its own.
const afx::DialogTemplate& DiaCustIniTemplate();
const afx::DialogTemplate& DiaDatasourceTemplate();
const afx::DialogTemplate& DiaPlotTemplate();
const afx::DialogTemplate& DiaQueryInfoTemplate();
const afx::DialogTemplate& DiaQueryProcInfoTemplate();

// The filter boxes and the query button of the two lookup dialogs, the same
// in both.
void AppendLookupFilterItems(std::vector<afx::DialogItem>& items);

// The whole table; built once.
const afx::ResourceTable& PlugInResources();
void RegisterPlugInResources(HINSTANCE module);
void UnregisterPlugInResources(HINSTANCE module);
