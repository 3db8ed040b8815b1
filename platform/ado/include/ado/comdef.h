// COM basics the programs use: HRESULTs, per-thread initialisation,
// BSTRs, VARIANTs, _bstr_t, _variant_t, _com_error and the smart pointer
// template. There is no real COM here: objects are in-process C++ objects
// with reference counts, and every identity comes from the run's counter.
#pragma once
#include <memory>
#include <string>
#include "win/types.h"

// ---- HRESULTs ----------------------------------------------------------------
typedef LONG SCODE;
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)
#define S_OK ((HRESULT)0)
#define S_FALSE ((HRESULT)1)
#define E_FAIL ((HRESULT)0x80004005L)
#define E_POINTER ((HRESULT)0x80004003L)
#define E_INVALIDARG ((HRESULT)0x80070057L)
#define E_NOINTERFACE ((HRESULT)0x80004002L)
#define E_UNEXPECTED ((HRESULT)0x8000FFFFL)
#define REGDB_E_CLASSNOTREG ((HRESULT)0x80040154L)
#define CO_E_NOTINITIALIZED ((HRESULT)0x800401F0L)
#define RPC_E_CHANGED_MODE ((HRESULT)0x80010106L)
#define DISP_E_TYPEMISMATCH ((HRESULT)0x80020005L)
#define DISP_E_OVERFLOW ((HRESULT)0x8002000AL)
#define DISP_E_PARAMNOTFOUND ((HRESULT)0x80020004L)
#define DISP_E_BADINDEX ((HRESULT)0x8002000BL)

// ---- initialisation, counted per thread ----------------------------------------
#define COINIT_APARTMENTTHREADED 0x2
#define COINIT_MULTITHREADED 0x0
HRESULT CoInitialize(void* reserved);
HRESULT CoInitializeEx(void* reserved, DWORD coInit);
void CoUninitialize();
// The framework's OLE start-up: initialises COM for the thread once, for the
// life of the program. A run switch makes it fail (adosim::FailOleInit).
BOOL AfxOleInit();

// ---- BSTR --------------------------------------------------------------------------
typedef wchar_t* BSTR;
BSTR SysAllocString(const OLECHAR* text);
BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
void SysFreeString(BSTR text);
UINT SysStringLen(BSTR text);

// ---- VARIANT -----------------------------------------------------------------------
typedef unsigned short VARTYPE;
typedef short VARIANT_BOOL;
typedef double DATE;
#define VARIANT_TRUE ((VARIANT_BOOL)-1)
#define VARIANT_FALSE ((VARIANT_BOOL)0)
enum VARENUM {
    VT_EMPTY = 0, VT_NULL = 1, VT_I2 = 2, VT_I4 = 3, VT_R4 = 4, VT_R8 = 5, VT_DATE = 7, VT_BSTR = 8,
    VT_ERROR = 10, VT_BOOL = 11, VT_DECIMAL = 14, VT_I1 = 16, VT_UI1 = 17, VT_I8 = 20, VT_INT = 22,
};

struct DECIMAL {
    BYTE scale = 0;   // digits after the point
    BYTE sign = 0;    // 0x80 when negative
    UINT64 Lo64 = 0;  // magnitude (the stand-in keeps 64 bits)
};

struct VARIANT {
    VARTYPE vt;
    union {
        short iVal;
        LONG lVal;
        LONGLONG llVal;
        float fltVal;
        double dblVal;
        VARIANT_BOOL boolVal;
        SCODE scode;
        DATE date;
        BSTR bstrVal;
        BYTE bVal;
    };
    DECIMAL decVal;
};
void VariantInit(VARIANT* v);
HRESULT VariantClear(VARIANT* v);
HRESULT VariantCopy(VARIANT* dest, const VARIANT* source);
// Converts to `vt` with the usual rules (texts parse as numbers in the C
// locale, numbers print in plain decimal); a failure leaves dest empty.
HRESULT VariantChangeType(VARIANT* dest, const VARIANT* source, unsigned short flags, VARTYPE vt);

// ---- GUIDs and __uuidof ------------------------------------------------------------
struct GUID {
    unsigned long long id;
    bool operator==(const GUID& o) const { return id == o.id; }
};
typedef GUID CLSID;
typedef GUID IID;
template <class T> const GUID& QevUuidOf();
#define __uuidof(x) QevUuidOf<x>()

// ---- _bstr_t -----------------------------------------------------------------------
class _variant_t;
class _bstr_t {
public:
    _bstr_t() = default;
    _bstr_t(const wchar_t* text);
    _bstr_t(const char* text);  // from the ANSI code page
    _bstr_t(const std::wstring& text);
    _bstr_t(const _variant_t& value);  // converted to text; throws _com_error when it cannot be
    _bstr_t(BSTR text, bool copy);

    operator const wchar_t*() const;
    operator wchar_t*() const;
    const std::wstring& Str() const;
    unsigned int length() const { return static_cast<unsigned int>(Str().size()); }
    BSTR copy(bool copyIt = true) const;  // a new BSTR the caller frees
    _bstr_t& operator+=(const _bstr_t& other);
    _bstr_t operator+(const _bstr_t& other) const;
    bool operator==(const _bstr_t& other) const { return Str() == other.Str(); }
    bool operator!=(const _bstr_t& other) const { return !(*this == other); }
    bool operator!() const { return !m_text; }

private:
    std::shared_ptr<std::wstring> m_text;  // null: the null BSTR
};

// ---- _variant_t --------------------------------------------------------------------
class _variant_t : public VARIANT {
public:
    _variant_t();
    _variant_t(const VARIANT& other);
    _variant_t(const _variant_t& other);
    _variant_t(_variant_t&& other) noexcept;
    _variant_t(short value, VARTYPE vt = VT_I2);
    _variant_t(int value, VARTYPE vt = VT_I4);
    _variant_t(long value, VARTYPE vt = VT_I4);
    _variant_t(long long value);
    _variant_t(double value, VARTYPE vt = VT_R8);
    _variant_t(bool value);
    _variant_t(const wchar_t* text);
    _variant_t(const char* text);
    _variant_t(const _bstr_t& text);
    ~_variant_t();

    _variant_t& operator=(const _variant_t& other);
    _variant_t& operator=(_variant_t&& other) noexcept;

    operator short() const;
    operator int() const;
    operator long() const;
    operator long long() const;
    operator double() const;
    operator bool() const;
    // A variant becomes text through _bstr_t's constructor; a conversion
    // operator as well would make `_bstr_t b = v;` ambiguous.

    void Clear();
    void ChangeType(VARTYPE vt, const _variant_t* source = nullptr);  // throws _com_error
    static _variant_t Null();
};
extern const _variant_t vtMissing;  // VT_ERROR with DISP_E_PARAMNOTFOUND

// ---- _com_error --------------------------------------------------------------------
class _com_error {
public:
    explicit _com_error(HRESULT hr, const std::wstring& description = std::wstring());
    HRESULT Error() const { return m_hr; }
    _bstr_t Description() const { return m_description; }  // empty when the object gave none
    const wchar_t* ErrorMessage() const;                    // the system text of the code
    _bstr_t Source() const { return _bstr_t(L""); }

private:
    HRESULT m_hr;
    _bstr_t m_description;
    std::wstring m_message;
};
[[noreturn]] void _com_issue_error(HRESULT hr);

// ---- reference-counted objects and the smart pointer --------------------------------
namespace ado {

// Base of every object handed out through a smart pointer. Live objects are
// counted so the run's end check finds what was not released.
class ComObject {
public:
    ComObject();
    virtual ~ComObject();
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;
    ULONG AddRef() { return ++m_refs; }
    ULONG Release();
    unsigned long long Identity() const { return m_identity; }
    virtual const char* KindName() const = 0;

private:
    ULONG m_refs = 0;
    unsigned long long m_identity;
};

// Creation of a class by its identifier: fails when COM is not initialised
// on the thread or a run switch refuses creation.
HRESULT CheckCreate(const char* kind);

}  // namespace ado

template <class I>
class _com_ptr_t {
public:
    _com_ptr_t() = default;
    _com_ptr_t(std::nullptr_t) {}
    explicit _com_ptr_t(I* p, bool addRef = true) : m_p(p) { if (m_p && addRef) m_p->AddRef(); }
    _com_ptr_t(const _com_ptr_t& o) : m_p(o.m_p) { if (m_p) m_p->AddRef(); }
    _com_ptr_t(_com_ptr_t&& o) noexcept : m_p(o.m_p) { o.m_p = nullptr; }
    ~_com_ptr_t() { Release(); }
    _com_ptr_t& operator=(const _com_ptr_t& o) {
        if (o.m_p) o.m_p->AddRef();
        Release();
        m_p = o.m_p;
        return *this;
    }
    _com_ptr_t& operator=(_com_ptr_t&& o) noexcept {
        if (this != &o) {
            Release();
            m_p = o.m_p;
            o.m_p = nullptr;
        }
        return *this;
    }
    _com_ptr_t& operator=(std::nullptr_t) { Release(); return *this; }

    HRESULT CreateInstance(const CLSID& clsid) {
        Release();
        if (!(clsid == I::ClassId())) return REGDB_E_CLASSNOTREG;
        HRESULT hr = ado::CheckCreate(I::kKind);
        if (FAILED(hr)) return hr;
        m_p = new I();
        m_p->AddRef();
        return S_OK;
    }
    void Release() {
        I* p = m_p;
        m_p = nullptr;
        if (p) p->Release();
    }
    // A null pointer raises E_POINTER, as the real template does.
    I* operator->() const {
        if (!m_p) _com_issue_error(E_POINTER);
        return m_p;
    }
    I* GetInterfacePtr() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    bool operator==(std::nullptr_t) const { return m_p == nullptr; }
    bool operator!=(std::nullptr_t) const { return m_p != nullptr; }

private:
    I* m_p = nullptr;
};
