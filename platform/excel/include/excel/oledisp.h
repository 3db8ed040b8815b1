// OLE automation as the programs drive a spreadsheet application: dispatch
// interfaces, the dispatch driver every wrapper class derives from, and the
// variant with its omitted-argument form.
#pragma once
#include <vector>
#include "ado/comdef.h"
#include "afx/CObject.h"
#include "afx/CString.h"

typedef LONG DISPID;

// Variant kinds beyond the database's: a dispatch interface travels in a
// variant by its identity, looked up when a member receives it.
constexpr VARTYPE VT_DISPATCH = 9;
constexpr VARTYPE VT_VARIANT = 12;

#define DISPATCH_METHOD 0x1
#define DISPATCH_PROPERTYGET 0x2
#define DISPATCH_PROPERTYPUT 0x4

#define DISP_E_EXCEPTION ((HRESULT)0x80020009L)
#define DISP_E_MEMBERNOTFOUND ((HRESULT)0x80020003L)

// Parameter descriptions of InvokeHelper, one character per argument.
#define VTS_NONE ""
#define VTS_I2 "\x02"
#define VTS_I4 "\x03"
#define VTS_R8 "\x05"
#define VTS_BSTR "\x08"
#define VTS_DISPATCH "\x09"
#define VTS_BOOL "\x0B"
#define VTS_VARIANT "\x0C"

// A dispatch interface: members are called by their dispatch id. Errors of
// the object model are thrown as COleDispatchException*.
class IDispatch : public ado::ComObject {
public:
    struct Result {
        _variant_t value;
        IDispatch* dispatch = nullptr;  // an interface result, already referenced for the caller
    };
    virtual Result Invoke(DISPID id, WORD flags, const std::vector<_variant_t>& args) = 0;
};
typedef IDispatch* LPDISPATCH;

class COleVariant : public _variant_t {
public:
    COleVariant() = default;
    COleVariant(const VARIANT& v) : _variant_t(v) {}
    COleVariant(const wchar_t* text) : _variant_t(text) {}
    COleVariant(const CString& text) : _variant_t(static_cast<const wchar_t*>(text)) {}
    COleVariant(short v, VARTYPE vt = VT_I2) : _variant_t(v, vt) {}
    COleVariant(long v, VARTYPE vt = VT_I4) : _variant_t(v, vt) {}
    COleVariant(double v) : _variant_t(v) {}
    // A dispatch interface, carried by identity (not referenced).
    explicit COleVariant(LPDISPATCH dispatch);
};
// The dispatch interface a variant names; null when it names none or the
// object is gone.
LPDISPATCH DispatchOfVariant(const VARIANT& v);

class COleDispatchDriver {
public:
    COleDispatchDriver() = default;
    explicit COleDispatchDriver(LPDISPATCH dispatch, BOOL autoRelease = TRUE) { AttachDispatch(dispatch, autoRelease); }
    COleDispatchDriver(const COleDispatchDriver& other);
    COleDispatchDriver& operator=(const COleDispatchDriver& other);
    virtual ~COleDispatchDriver() { ReleaseDispatch(); }

    // Starts the application a ProgID names; FALSE when it cannot be started.
    BOOL CreateDispatch(const wchar_t* progId, COleException* error = nullptr);
    void AttachDispatch(LPDISPATCH dispatch, BOOL autoRelease = TRUE);
    LPDISPATCH DetachDispatch();
    void ReleaseDispatch();

    // vtRet/pvRet: VT_EMPTY (nothing), VT_I4 (long*), VT_BOOL (BOOL*), VT_BSTR
    // (BSTR*, the caller frees), VT_VARIANT (VARIANT*), VT_DISPATCH (LPDISPATCH*).
    // Arguments follow as paramInfo describes them: VTS_I2/I4 as int, VTS_R8
    // as double, VTS_BSTR as const wchar_t*, VTS_BOOL as BOOL, VTS_VARIANT as
    // const VARIANT*, VTS_DISPATCH as LPDISPATCH.
    void InvokeHelper(DISPID dispid, WORD flags, VARTYPE vtRet, void* pvRet, const BYTE* paramInfo, ...);
    void GetProperty(DISPID dispid, VARTYPE vtProp, void* pvProp) const;
    // The one value follows as vtProp says, as InvokeHelper's arguments do.
    template <class T>
    void SetProperty(DISPID dispid, VARTYPE vtProp, T value) {
        const BYTE info[2] = {static_cast<BYTE>(vtProp == VT_VARIANT ? 0x0C : vtProp), 0};
        InvokeHelper(dispid, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, info, value);
    }

    LPDISPATCH m_lpDispatch = nullptr;
    BOOL m_bAutoRelease = TRUE;

protected:
    // The one path every wrapper member takes.
    IDispatch::Result Call(DISPID dispid, WORD flags, std::vector<_variant_t> args) const;
    LPDISPATCH CallForDispatch(DISPID dispid, WORD flags, const std::vector<_variant_t>& args = {}) const;
};
