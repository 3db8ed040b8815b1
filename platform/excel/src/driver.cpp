// The dispatch driver and the wrapper classes: every member call goes
// through COleDispatchDriver::Call, which logs it.
#include <cstdarg>
#include <cstring>
#include <utility>

#include "excel/excel.h"
#include "objects.h"

// ---- variants carrying an interface ---------------------------------------------------

COleVariant::COleVariant(LPDISPATCH dispatch) {
    // The variant carries the interface's identity number in llVal rather than the pointer, and it
    // takes no reference. DispatchOfVariant looks the object up by that number when a member
    // receives it. A null interface is stored as identity 0.
    vt = VT_DISPATCH;
    llVal = dispatch ? static_cast<LONGLONG>(dispatch->Identity()) : 0;
}

// Only a VT_DISPATCH variant is looked up, through excel::FindDispatch, by the identity its llVal
// holds. A variant of any other kind gives null without a lookup.
LPDISPATCH DispatchOfVariant(const VARIANT& v) {
    return v.vt == VT_DISPATCH ? excel::FindDispatch(static_cast<unsigned long long>(v.llVal)) : nullptr;
}

// ---- the driver ---------------------------------------------------------------------

COleDispatchDriver::COleDispatchDriver(const COleDispatchDriver& other)
    : m_lpDispatch(other.m_lpDispatch), m_bAutoRelease(TRUE) {
    // The copy takes a reference of its own and always owns it, whatever the source's
    // m_bAutoRelease says, so each of the two drivers releases once when it is destroyed.
    if (m_lpDispatch) m_lpDispatch->AddRef();
}

COleDispatchDriver& COleDispatchDriver::operator=(const COleDispatchDriver& other) {
    if (this != &other) {
        // The other interface is referenced before this driver's own is released. When both
        // drivers hold the same interface, releasing first could drop its last reference before
        // the pointer is copied.
        if (other.m_lpDispatch) other.m_lpDispatch->AddRef();
        ReleaseDispatch();
        m_lpDispatch = other.m_lpDispatch;
        m_bAutoRelease = TRUE;
    }
    return *this;
}

// Only the ProgID "Excel.Application" is checked with ado::CheckCreate. A null or other ProgID
// fails with REGDB_E_CLASSNOTREG without a check.
BOOL COleDispatchDriver::CreateDispatch(const wchar_t* progId, COleException* error) {
    HRESULT hr = progId && std::wcscmp(progId, L"Excel.Application") == 0 ? ado::CheckCreate("Excel.Application")
                                                                           : REGDB_E_CLASSNOTREG;
    // The unavailable switch turns a successful check into the same failure as an unknown class,
    // so callers see one code for both cases.
    if (SUCCEEDED(hr) && excel::Unavailable()) hr = REGDB_E_CLASSNOTREG;
    if (FAILED(hr)) {
        // The failure code reaches the caller only through error's m_sc. The driver keeps whatever
        // interface it held before.
        if (error) error->m_sc = hr;
        return FALSE;
    }
    // The driver owns the started application, and AttachDispatch releases any interface the
    // driver held before.
    AttachDispatch(excel::StartApplication(), TRUE);
    return TRUE;
}

void COleDispatchDriver::AttachDispatch(LPDISPATCH dispatch, BOOL autoRelease) {
    // The previous interface is dropped under its own m_bAutoRelease flag before the new flag is
    // stored. The new pointer is not referenced here, so the caller's reference passes to the
    // driver.
    ReleaseDispatch();
    m_lpDispatch = dispatch;
    m_bAutoRelease = autoRelease;
}

LPDISPATCH COleDispatchDriver::DetachDispatch() {
    // The pointer is handed back without Release, so its reference passes to the caller.
    // m_bAutoRelease stays as it was for the next attach.
    LPDISPATCH p = m_lpDispatch;
    m_lpDispatch = nullptr;
    return p;
}

void COleDispatchDriver::ReleaseDispatch() {
    // The pointer is cleared in every case but released only when the driver owns its reference. A
    // driver attached with autoRelease FALSE just forgets it.
    LPDISPATCH p = m_lpDispatch;
    m_lpDispatch = nullptr;
    if (p && m_bAutoRelease) p->Release();
}

IDispatch::Result COleDispatchDriver::Call(DISPID dispid, WORD flags, std::vector<_variant_t> args) const {
    // A driver with no interface throws before any call, so nothing is logged for it. The
    // exception is a heap pointer, like the object model's own errors.
    if (!m_lpDispatch) throw new COleException(E_UNEXPECTED);
    IDispatch::Result result;
    try {
        result = m_lpDispatch->Invoke(dispid, flags, args);
    } catch (COleDispatchException* e) {
        IDispatch::Result failed;
        failed.value = _variant_t(static_cast<const wchar_t*>(L"<error: " + e->m_strDescription + L">"));
        excel::LogCall(m_lpDispatch, dispid, flags, std::move(args), failed);
        throw;
    }
    // Arguments are moved into the log only after Invoke has used them. The result returned still
    // holds any interface referenced for the caller.
    excel::LogCall(m_lpDispatch, dispid, flags, std::move(args), result);
    return result;
}

LPDISPATCH COleDispatchDriver::CallForDispatch(DISPID dispid, WORD flags, const std::vector<_variant_t>& args) const {
    IDispatch::Result r = Call(dispid, flags, args);
    // A member that gives no object throws DISP_E_TYPEMISMATCH after being logged, so the wrapper
    // getters that use this never return null.
    if (!r.dispatch) excel::ThrowDispatch(L"The member gives no object.", DISP_E_TYPEMISMATCH);
    return r.dispatch;
}

namespace {

// One argument is read for each character of paramInfo, up to its terminating zero; a null
// paramInfo gives none. For "\x03\x08" (VTS_I4 then VTS_BSTR) the list holds a long and then a
// text.
std::vector<_variant_t> ReadArgs(const BYTE* paramInfo, va_list& ap) {
    std::vector<_variant_t> args;
    for (const BYTE* p = paramInfo; p && *p; ++p) {
        switch (*p) {
        // Short, BOOL and int arguments arrive promoted to int through the ellipsis, so they are
        // read as int and narrowed here.
        case 0x02: args.emplace_back(static_cast<short>(va_arg(ap, int))); break;
        case 0x03: args.emplace_back(static_cast<long>(va_arg(ap, int))); break;
        case 0x05: args.emplace_back(va_arg(ap, double)); break;
        case 0x08: args.emplace_back(va_arg(ap, const wchar_t*)); break;
        case 0x09: args.push_back(COleVariant(va_arg(ap, LPDISPATCH))); break;
        case 0x0B: args.emplace_back(va_arg(ap, int) != 0); break;
        // VTS_VARIANT arguments come as pointers, and the variant each points at is copied into
        // the list.
        case 0x0C: args.emplace_back(*va_arg(ap, const VARIANT*)); break;
        // An unknown code throws before the member is called, so such a call is never logged.
        default: throw new COleException(E_INVALIDARG);
        }
    }
    return args;
}

void StoreResult(const IDispatch::Result& r, VARTYPE vtRet, void* pvRet) {
    // A caller asking for an interface receives the referenced one, or null when the member gave
    // none, and must release it.
    if (vtRet == VT_DISPATCH) {
        *static_cast<LPDISPATCH*>(pvRet) = r.dispatch;
        return;
    }
    // When any other kind is asked for, an interface result is released here so that its reference
    // does not leak.
    if (r.dispatch) r.dispatch->Release();
    switch (vtRet) {
    case VT_EMPTY: break;
    case VT_I4: *static_cast<long*>(pvRet) = static_cast<long>(r.value); break;
    case VT_BOOL: *static_cast<BOOL*>(pvRet) = static_cast<bool>(r.value) ? TRUE : FALSE; break;
    // The BSTR is a fresh copy, which the caller frees as the header's contract says.
    case VT_BSTR: *static_cast<BSTR*>(pvRet) = _bstr_t(r.value).copy(); break;
    case VT_VARIANT: {
        auto* v = static_cast<VARIANT*>(pvRet);
        // The target is initialised before VariantCopy, which clears the target first, so
        // uninitialised memory is never cleared.
        VariantInit(v);
        VariantCopy(v, &r.value);
        break;
    }
    // An unknown result kind throws only after the member has run and been logged.
    default: throw new COleException(E_INVALIDARG);
    }
}

}  // namespace

void COleDispatchDriver::InvokeHelper(DISPID dispid, WORD flags, VARTYPE vtRet, void* pvRet, const BYTE* paramInfo, ...) {
    va_list ap;
    va_start(ap, paramInfo);
    std::vector<_variant_t> args = ReadArgs(paramInfo, ap);
    // All arguments are read and the list is closed before the call, since Call may throw.
    va_end(ap);
    StoreResult(Call(dispid, flags, std::move(args)), vtRet, pvRet);
}

void COleDispatchDriver::GetProperty(DISPID dispid, VARTYPE vtProp, void* pvProp) const {
    // A property get passes no arguments. Its value goes out through StoreResult, as for
    // InvokeHelper.
    StoreResult(Call(dispid, DISPATCH_PROPERTYGET, {}), vtProp, pvProp);
}

// ---- wrapper classes ---------------------------------------------------------------

namespace {
constexpr WORD kGet = DISPATCH_PROPERTYGET;
constexpr WORD kPut = DISPATCH_PROPERTYPUT;
constexpr WORD kMethod = DISPATCH_METHOD;

// Returns a plain VARIANT copied out of the call's _variant_t, which is destroyed once the call
// returns. The caller owns the copy and must clear it.
VARIANT Detached(const _variant_t& v) {
    VARIANT out;
    VariantInit(&out);
    VariantCopy(&out, &v);
    return out;
}
}  // namespace

void CApplication::put_Visible(BOOL visible) { Call(excel::kVisible, kPut, {_variant_t(visible != FALSE)}); }
// The variant result is narrowed to bool and then widened, so only TRUE or FALSE comes back.
BOOL CApplication::get_Visible() { return static_cast<bool>(Call(excel::kVisible, kGet, {}).value) ? TRUE : FALSE; }
// Interfaces given by the wrapper getters are referenced for the caller, who attaches them to a
// wrapper such as CWorkbooks.
LPDISPATCH CApplication::get_Workbooks() { return CallForDispatch(excel::kWorkbooks, kGet); }
void CApplication::Quit() { Call(excel::kQuit, kMethod, {}); }

// The template variant is passed as given; its omitted-argument form asks for a blank workbook.
LPDISPATCH CWorkbooks::Add(const VARIANT& templateName) { return CallForDispatch(excel::kAdd, kMethod, {templateName}); }
LPDISPATCH CWorkbooks::Open(const wchar_t* fileName) { return CallForDispatch(excel::kOpen, kMethod, {_variant_t(fileName)}); }
void CWorkbooks::Close() { Call(excel::kClose, kMethod, {}); }
long CWorkbooks::get_Count() { return static_cast<long>(Call(excel::kCount, kGet, {}).value); }
LPDISPATCH CWorkbooks::get_Item(const VARIANT& index) { return CallForDispatch(excel::kItem, kGet, {index}); }

LPDISPATCH CWorkbook::get_Worksheets() { return CallForDispatch(excel::kWorksheets, kGet); }
LPDISPATCH CWorkbook::get_ActiveSheet() { return CallForDispatch(excel::kActiveSheet, kGet); }
void CWorkbook::Close(const VARIANT& saveChanges, const VARIANT& fileName, const VARIANT& routeWorkbook) {
    Call(excel::kClose, kMethod, {saveChanges, fileName, routeWorkbook});
}
void CWorkbook::SaveAs(const VARIANT& fileName, const VARIANT& fileFormat, const VARIANT& password,
                       const VARIANT& writeResPassword, const VARIANT& readOnlyRecommended, const VARIANT& createBackup,
                       long accessMode, const VARIANT& conflictResolution, const VARIANT& addToMru,
                       const VARIANT& textCodepage, const VARIANT& textVisualLayout, const VARIANT& local) {
    // accessMode is the only argument not given as a variant. It is wrapped as a VT_I4 in its own
    // place, the seventh, so the member's argument order is kept.
    Call(excel::kSaveAs, kMethod,
         {fileName, fileFormat, password, writeResPassword, readOnlyRecommended, createBackup, _variant_t(accessMode),
          conflictResolution, addToMru, textCodepage, textVisualLayout, local});
}
// The name result is read through _bstr_t into a CString.
CString CWorkbook::get_Name() { return CString(_bstr_t(Call(excel::kName, kGet, {}).value).Str()); }
BOOL CWorkbook::get_Saved() { return static_cast<bool>(Call(excel::kSaved, kGet, {}).value) ? TRUE : FALSE; }

// The index is passed on unchanged: either a VT_I4 counted from 1 or a sheet name.
LPDISPATCH CWorksheets::get_Item(const VARIANT& index) { return CallForDispatch(excel::kItem, kGet, {index}); }
long CWorksheets::get_Count() { return static_cast<long>(Call(excel::kCount, kGet, {}).value); }

LPDISPATCH CWorksheet::get_Cells() { return CallForDispatch(excel::kCells, kGet); }
LPDISPATCH CWorksheet::get_Range(const VARIANT& cell1, const VARIANT& cell2) {
    return CallForDispatch(excel::kRange, kGet, {cell1, cell2});
}
void CWorksheet::Copy(const VARIANT& before, const VARIANT& after) { Call(excel::kCopy, kMethod, {before, after}); }
CString CWorksheet::get_Name() { return CString(_bstr_t(Call(excel::kName, kGet, {}).value).Str()); }

LPDISPATCH CRange::get_Item(const VARIANT& rowIndex, const VARIANT& columnIndex) {
    return CallForDispatch(excel::kItem, kGet, {rowIndex, columnIndex});
}
void CRange::put_Item(const VARIANT& rowIndex, const VARIANT& columnIndex, const VARIANT& value) {
    // The value travels last, after both indexes.
    Call(excel::kItem, kPut, {rowIndex, columnIndex, value});
}
void CRange::put_Value(const VARIANT& rangeValueDataType, const VARIANT& value) {
    Call(excel::kValue, kPut, {rangeValueDataType, value});
}
void CRange::put_Value2(const VARIANT& value) { Call(excel::kValue2, kPut, {value}); }
VARIANT CRange::get_Value(const VARIANT& rangeValueDataType) {
    // The value is detached so that the caller owns it; rangeValueDataType may be the omitted
    // form.
    return Detached(Call(excel::kValue, kGet, {rangeValueDataType}).value);
}
VARIANT CRange::Merge(const VARIANT& across) { return Detached(Call(excel::kMerge, kMethod, {across}).value); }
VARIANT CRange::BorderAround(const VARIANT& lineStyle, long weight, long colorIndex, const VARIANT& color) {
    // weight and colorIndex are the only non-variant arguments, and each is wrapped as a VT_I4 in
    // its own place.
    return Detached(Call(excel::kBorderAround, kMethod, {lineStyle, _variant_t(weight), _variant_t(colorIndex), color}).value);
}
void CRange::put_HorizontalAlignment(const VARIANT& alignment) { Call(excel::kHorizontalAlignment, kPut, {alignment}); }
void CRange::put_VerticalAlignment(const VARIANT& alignment) { Call(excel::kVerticalAlignment, kPut, {alignment}); }
long CRange::get_Row() { return static_cast<long>(Call(excel::kRow, kGet, {}).value); }
long CRange::get_Column() { return static_cast<long>(Call(excel::kColumn, kGet, {}).value); }
long CRange::get_Count() { return static_cast<long>(Call(excel::kCount, kGet, {}).value); }
