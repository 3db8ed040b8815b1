// The spreadsheet application's object model as dispatch wrapper classes
// with the type library's member names. Interfaces returned by a member are
// referenced for the caller, who attaches them to a wrapper.
#pragma once
#include "excel/oledisp.h"

class CApplication : public COleDispatchDriver {
public:
    using COleDispatchDriver::COleDispatchDriver;
    void put_Visible(BOOL visible);
    BOOL get_Visible();
    LPDISPATCH get_Workbooks();
    void Quit();
};

class CWorkbooks : public COleDispatchDriver {
public:
    using COleDispatchDriver::COleDispatchDriver;
    // A new workbook from the template a text names; blank when omitted.
    LPDISPATCH Add(const VARIANT& templateName);
    LPDISPATCH Open(const wchar_t* fileName);
    void Close();
    long get_Count();
    LPDISPATCH get_Item(const VARIANT& index);
};

class CWorkbook : public COleDispatchDriver {
public:
    using COleDispatchDriver::COleDispatchDriver;
    LPDISPATCH get_Worksheets();
    LPDISPATCH get_ActiveSheet();
    void Close(const VARIANT& saveChanges, const VARIANT& fileName, const VARIANT& routeWorkbook);
    void SaveAs(const VARIANT& fileName, const VARIANT& fileFormat, const VARIANT& password,
                const VARIANT& writeResPassword, const VARIANT& readOnlyRecommended, const VARIANT& createBackup,
                long accessMode, const VARIANT& conflictResolution, const VARIANT& addToMru,
                const VARIANT& textCodepage, const VARIANT& textVisualLayout, const VARIANT& local);
    CString get_Name();
    BOOL get_Saved();
};

class CWorksheets : public COleDispatchDriver {
public:
    using COleDispatchDriver::COleDispatchDriver;
    LPDISPATCH get_Item(const VARIANT& index);  // VT_I4 from 1, or a sheet name
    long get_Count();
};

class CWorksheet : public COleDispatchDriver {
public:
    using COleDispatchDriver::COleDispatchDriver;
    LPDISPATCH get_Cells();
    LPDISPATCH get_Range(const VARIANT& cell1, const VARIANT& cell2);
    void Copy(const VARIANT& before, const VARIANT& after);
    CString get_Name();
};

class CRange : public COleDispatchDriver {
public:
    using COleDispatchDriver::COleDispatchDriver;
    LPDISPATCH get_Item(const VARIANT& rowIndex, const VARIANT& columnIndex);  // a one-cell range
    void put_Item(const VARIANT& rowIndex, const VARIANT& columnIndex, const VARIANT& value);
    void put_Value(const VARIANT& rangeValueDataType, const VARIANT& value);
    void put_Value2(const VARIANT& value);
    VARIANT get_Value(const VARIANT& rangeValueDataType);
    VARIANT Merge(const VARIANT& across);
    VARIANT BorderAround(const VARIANT& lineStyle, long weight, long colorIndex, const VARIANT& color);
    void put_HorizontalAlignment(const VARIANT& alignment);
    void put_VerticalAlignment(const VARIANT& alignment);
    long get_Row();
    long get_Column();
    long get_Count();
};

// Values of the alignment and border members.
constexpr long xlHAlignLeft = -4131;
constexpr long xlHAlignCenter = -4108;
constexpr long xlHAlignRight = -4152;
constexpr long xlVAlignTop = -4160;
constexpr long xlVAlignCenter = -4108;
constexpr long xlVAlignBottom = -4107;
constexpr long xlContinuous = 1;
constexpr long xlThin = 2;
constexpr long xlMedium = -4138;
constexpr long xlThick = 4;
constexpr long xlColorIndexAutomatic = -4105;
