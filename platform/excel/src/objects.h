// The application's automation objects over the workbook model.
#pragma once
#include <memory>
#include <string>
#include <vector>
#include "excel/oledisp.h"
#include "model.h"

namespace excel {

// Dispatch ids of the members the wrapper classes call.
enum Member : DISPID {
    kVisible = 1, kWorkbooks, kQuit, kAdd, kOpen, kClose, kCount, kItem, kWorksheets, kActiveSheet, kSaveAs,
    kName, kSaved, kCells, kRange, kCopy, kValue, kValue2, kMerge, kBorderAround, kHorizontalAlignment,
    kVerticalAlignment, kRow, kColumn,
};
const char* MemberName(DISPID id);

// A started application: its workbooks and visibility. It ends when the
// last object that belongs to it is released.
struct Application;

// Creates the application object of a new running application.
IDispatch* StartApplication();

// Every live dispatch object by its identity, for variants that carry one.
IDispatch* FindDispatch(unsigned long long identity);

// Raises the object model's error.
[[noreturn]] void ThrowDispatch(const std::wstring& description, HRESULT sc = DISP_E_EXCEPTION);

// Records one call in the automation log.
void LogCall(const IDispatch* object, DISPID member, WORD flags, std::vector<_variant_t> args,
             const IDispatch::Result& result);

bool Unavailable();

}  // namespace excel
