// COM basics: per-thread initialisation counts, tracked BSTRs, VARIANT
// conversions, _bstr_t, _variant_t, _com_error and object counting.
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>

#include "ado/adosim.h"
#include "ado/comdef.h"
#include "internal.h"
#include "sim/diag.h"
#include "sim/failures.h"
#include "win/unicode.h"

namespace {

// State shared by every thread of the run. liveAtDispatch is the live-object count taken when a
// dispatch starts, and generation numbers the runs, so a BSTR left over from an earlier run is not
// blamed on this one.
struct ComState {
    bool oleInitialised = false;
    int liveObjects = 0;
    int liveAtDispatch = 0;
    unsigned generation = 0;
};

// A function-local static, so the state exists before any other static initialiser allocates a
// BSTR or creates an object.
ComState& State() {
    static ComState state;
    return state;
}

// Per-thread: a CoInitialize on one thread does not let another thread create objects.
thread_local int t_comInit = 0;       // CoInitialize balance of this thread
thread_local bool t_oleInit = false;  // AfxOleInit ran on this thread

// Every BSTR alive, with the run generation that allocated it.
std::map<BSTR, unsigned>& Bstrs() {
    // Keyed by the pointer callers hold (the characters, not the block start), so SysFreeString
    // can tell an allocated BSTR from any other pointer.
    static std::map<BSTR, unsigned> live;
    return live;
}

// Runs at the run's end and reports three kinds of misuse. Only BSTRs of the current generation
// count as leaks: one allocated in generation 2 and still alive in generation 3 is not reported.
void FinishChecks() {
    if (t_comInit != 0)
        sim::Misuse("ado", "com-unbalanced",
                    "CoInitialize and CoUninitialize do not balance (" + std::to_string(t_comInit) + " left)");
    if (State().liveObjects > 0)
        sim::Misuse("ado", "com-object-alive", std::to_string(State().liveObjects) + " COM object(s) not released");
    int leaked = 0;
    for (auto& [b, gen] : Bstrs()) leaked += gen == State().generation;
    if (leaked > 0) sim::Misuse("ado", "bstr-leak", std::to_string(leaked) + " BSTR(s) not freed");
}

// Either a positive CoInitialize balance or an AfxOleInit on this thread is enough to create
// objects.
bool ComReady() { return t_comInit > 0 || t_oleInit; }

// Prints 15 significant digits in general format: 0.1 gives "0.1", 300.0 gives "300" and 1e20
// gives "1e+20". Zero is handled first, so -0.0 also prints "0".
std::wstring NumberText(double v) {
    if (v == 0) return L"0";
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
    return win::FromUtf8(std::string(buf, r.ptr));
}

// Trims spaces and tabs and drops one leading '+', then requires from_chars to consume the whole
// rest. " 12.5 " parses as 12.5, while "12abc" and a blank text fail.
bool ParseNumber(const std::wstring& text, double& out) {
    std::string s = win::ToUtf8(text);
    size_t b = s.find_first_not_of(" \t");
    size_t e = s.find_last_not_of(" \t");
    if (b == std::string::npos) return false;
    s = s.substr(b, e - b + 1);
    if (!s.empty() && s[0] == '+') s.erase(0, 1);
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// The magnitude is scaled down by 10^scale: Lo64 12345 with scale 2 gives 123.45, and sign 0x80
// makes it -123.45.
double DecimalValue(const DECIMAL& d) {
    double v = static_cast<double>(d.Lo64) / std::pow(10.0, d.scale);
    return (d.sign & 0x80) ? -v : v;
}

// The number a variant holds; false for texts that are no number, NULL, errors.
bool AsDouble(const VARIANT& v, double& out, HRESULT& hr) {
    // Set before the switch, so every false return, including a text that does not parse, reports
    // a type mismatch.
    hr = DISP_E_TYPEMISMATCH;
    switch (v.vt) {
    case VT_EMPTY: out = 0; return true;
    case VT_I2: out = v.iVal; return true;
    case VT_I4: case VT_INT: out = v.lVal; return true;
    case VT_I8: out = static_cast<double>(v.llVal); return true;
    case VT_R4: out = v.fltVal; return true;
    case VT_R8: case VT_DATE: out = v.dblVal; return true;
    // True becomes -1, the value of VARIANT_TRUE.
    case VT_BOOL: out = v.boolVal ? -1 : 0; return true;
    case VT_UI1: out = v.bVal; return true;
    case VT_DECIMAL: out = DecimalValue(v.decVal); return true;
    // A null BSTR is read as an empty text, which ParseNumber rejects.
    case VT_BSTR: return ParseNumber(v.bstrVal ? v.bstrVal : L"", out);
    default: return false;
    }
}

}  // namespace

namespace ado {

// The identity comes from the run's handle counter, and each construction counts towards the leak
// checks.
ComObject::ComObject() : m_identity(sim::NewHandleValue()) { ++State().liveObjects; }
ComObject::~ComObject() { --State().liveObjects; }

// Counts start at zero, so whoever creates an object must AddRef it (CreateInstance does). The
// object deletes itself when the count returns to zero.
ULONG ComObject::Release() {
    ULONG left = --m_refs;
    if (left == 0) delete this;
    return left;
}

// The initialisation check comes first, so an uninitialised thread gets CO_E_NOTINITIALIZED even
// while the creation switch is armed.
HRESULT CheckCreate(const char* kind) {
    if (!ComReady()) return CO_E_NOTINITIALIZED;
    if (!sim::InjectedFailure("ado.create-instance").empty()) return REGDB_E_CLASSNOTREG;
    return S_OK;
}

}  // namespace ado

namespace adosim {
// A non-empty value arms a switch and an empty one disarms it.
void FailOleInit(bool fail) { sim::InjectFailure("ado.ole-init", fail ? "1" : ""); }
void FailCreateInstance(bool fail) { sim::InjectFailure("ado.create-instance", fail ? "1" : ""); }
int LiveComObjects() { return State().liveObjects; }
int LiveBstrs() {
    int n = 0;
    // Uses the same generation filter as the end check, so tests see exactly what would be
    // reported.
    for (auto& [b, gen] : Bstrs()) n += gen == State().generation;
    return n;
}
int ComInitCount() { return t_comInit; }
}  // namespace adosim

// ---- initialisation ------------------------------------------------------------

HRESULT CoInitialize(void* reserved) { return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED); }

// Only the first call on a thread not already set up by AfxOleInit returns S_OK. Later calls
// return S_FALSE but still raise the balance, so each one needs its own CoUninitialize. The
// apartment flag is ignored.
HRESULT CoInitializeEx(void*, DWORD) { return t_comInit++ == 0 && !t_oleInit ? S_OK : S_FALSE; }

// An unmatched call is reported and leaves the balance at zero instead of driving it negative.
void CoUninitialize() {
    if (t_comInit == 0) {
        sim::Misuse("ado", "com-unbalanced", "CoUninitialize without a matching CoInitialize");
        return;
    }
    --t_comInit;
}

// Sets a flag rather than raising the balance, so no CoUninitialize is owed. The flag lasts until
// the module reset below clears it.
BOOL AfxOleInit() {
    if (!sim::InjectedFailure("ado.ole-init").empty()) return FALSE;
    t_oleInit = true;
    return TRUE;
}

// ---- BSTR -------------------------------------------------------------------------

BSTR SysAllocStringLen(const OLECHAR* text, UINT length) {
    // The length sits in front of the characters, as the real layout has it.
    auto* block = static_cast<unsigned char*>(std::malloc(sizeof(UINT) * 2 + (length + 1) * sizeof(OLECHAR)));
    // The block holds two UINT slots and then the characters. The length goes in the first slot,
    // and the returned pointer sits just past the header.
    std::memcpy(block, &length, sizeof(UINT));
    BSTR b = reinterpret_cast<BSTR>(block + sizeof(UINT) * 2);
    // With no text, the requested number of characters is zero-filled.
    if (text) std::memcpy(b, text, length * sizeof(OLECHAR));
    else std::memset(b, 0, length * sizeof(OLECHAR));
    // A terminator follows the counted characters, so the BSTR can also be read as a C string.
    b[length] = 0;
    // Tagged with the current run so the leak checks can filter by generation.
    Bstrs()[b] = State().generation;
    return b;
}

// A null text gives a null BSTR, not an empty one.
BSTR SysAllocString(const OLECHAR* text) {
    return text ? SysAllocStringLen(text, static_cast<UINT>(std::wcslen(text))) : nullptr;
}

// Null is ignored. A pointer that is not in the registry is reported and never handed to free.
void SysFreeString(BSTR text) {
    if (!text) return;
    auto it = Bstrs().find(text);
    if (it == Bstrs().end()) {
        sim::Misuse("ado", "bstr-bad-free", "SysFreeString of a BSTR that is not allocated");
        return;
    }
    Bstrs().erase(it);
    std::free(reinterpret_cast<unsigned char*>(text) - sizeof(UINT) * 2);
}

// Reads the stored length instead of scanning for a terminator, so embedded zero characters are
// counted.
UINT SysStringLen(BSTR text) {
    if (!text) return 0;
    UINT n;
    std::memcpy(&n, reinterpret_cast<unsigned char*>(text) - sizeof(UINT) * 2, sizeof(UINT));
    return n;
}

// ---- VARIANT ------------------------------------------------------------------------

void VariantInit(VARIANT* v) {
    // Clearing llVal zeroes the full eight bytes of the union, and the decimal field lies outside
    // the union, so it is reset separately.
    v->vt = VT_EMPTY;
    v->llVal = 0;
    v->decVal = DECIMAL();
}

HRESULT VariantClear(VARIANT* v) {
    // Only a BSTR owns memory, so only that case frees anything.
    if (v->vt == VT_BSTR) SysFreeString(v->bstrVal);
    VariantInit(v);
    return S_OK;
}

HRESULT VariantCopy(VARIANT* dest, const VARIANT* source) {
    // Without this, clearing dest would free the source's BSTR before it was copied.
    if (dest == source) return S_OK;
    VariantClear(dest);
    *dest = *source;
    // A deep copy using the stored length, so the new variant owns its own BSTR.
    if (source->vt == VT_BSTR && source->bstrVal)
        dest->bstrVal = SysAllocStringLen(source->bstrVal, SysStringLen(source->bstrVal));
    return S_OK;
}

HRESULT VariantChangeType(VARIANT* dest, const VARIANT* source, unsigned short, VARTYPE vt) {
    VARIANT result;
    VariantInit(&result);
    result.vt = vt;
    HRESULT hr = S_OK;
    // Copying before clearing dest keeps in-place conversion (dest == source) from losing the
    // value.
    if (source->vt == vt) {
        VARIANT copy;
        VariantInit(&copy);
        VariantCopy(&copy, source);
        VariantClear(dest);
        *dest = copy;
        return S_OK;
    }
    // NULL converts to no type, not even text.
    if (source->vt == VT_NULL) return DISP_E_TYPEMISMATCH;
    double d = 0;
    switch (vt) {
    // Empty and NULL targets just take the new type and carry no value.
    case VT_EMPTY: break;
    case VT_NULL: break;
    // Integers print exactly with to_wstring, so a VT_I8 beyond a double's precision stays exact.
    // Booleans become "True"/"False", and other numbers go through NumberText: VT_R8 2.5 gives
    // "2.5".
    case VT_BSTR: {
        std::wstring text;
        if (source->vt == VT_EMPTY) text.clear();
        else if (source->vt == VT_BOOL) text = source->boolVal ? L"True" : L"False";
        else if (source->vt == VT_I2) text = std::to_wstring(source->iVal);
        else if (source->vt == VT_I4 || source->vt == VT_INT) text = std::to_wstring(source->lVal);
        else if (source->vt == VT_I8) text = std::to_wstring(source->llVal);
        else if (AsDouble(*source, d, hr)) text = NumberText(d);
        else return hr;
        result.bstrVal = SysAllocStringLen(text.c_str(), static_cast<UINT>(text.size()));
        break;
    }
    // Rounds with nearbyint in the default rounding mode, where halves go to even: "12.6" gives
    // 13, 2.5 gives 2 and 3.5 gives 4. For VT_I8 the bounds are ±9.2e18.
    case VT_I2: case VT_I4: case VT_INT: case VT_I8: case VT_UI1: {
        if (!AsDouble(*source, d, hr)) return hr;
        double r = std::nearbyint(d);
        double lo = vt == VT_I2 ? -32768.0 : vt == VT_UI1 ? 0.0 : vt == VT_I8 ? -9.2e18 : -2147483648.0;
        double hi = vt == VT_I2 ? 32767.0 : vt == VT_UI1 ? 255.0 : vt == VT_I8 ? 9.2e18 : 2147483647.0;
        // Written as a negated test, so a NaN also reports overflow. 40000 into VT_I2 gives
        // DISP_E_OVERFLOW.
        if (!(r >= lo && r <= hi)) return DISP_E_OVERFLOW;
        if (vt == VT_I2) result.iVal = static_cast<short>(r);
        else if (vt == VT_UI1) result.bVal = static_cast<BYTE>(r);
        else if (vt == VT_I8) result.llVal = static_cast<LONGLONG>(r);
        else result.lVal = static_cast<LONG>(r);
        break;
    }
    // A date is kept as a plain double, like VT_R8.
    case VT_R4: case VT_R8: case VT_DATE:
        if (!AsDouble(*source, d, hr)) return hr;
        if (vt == VT_R4) result.fltVal = static_cast<float>(d);
        else result.dblVal = d;
        break;
    // Any nonzero number becomes VARIANT_TRUE: the text "0" gives false, and "abc" gives a type
    // mismatch.
    case VT_BOOL:
        if (!AsDouble(*source, d, hr)) return hr;
        result.boolVal = d != 0 ? VARIANT_TRUE : VARIANT_FALSE;
        break;
    default:
        return DISP_E_TYPEMISMATCH;
    }
    // dest is released and replaced only here, once the converted value is complete.
    VariantClear(dest);
    *dest = result;
    return S_OK;
}

// ---- _com_error ---------------------------------------------------------------------

_com_error::_com_error(HRESULT hr, const std::wstring& description) : m_hr(hr), m_description(description) {
    // Each known code gets its system text. Any other code is shown as eight hex digits after
    // "Unknown error 0x".
    switch (hr) {
    case E_FAIL: m_message = L"Unspecified error"; break;
    case E_POINTER: m_message = L"Invalid pointer"; break;
    case E_INVALIDARG: m_message = L"The parameter is incorrect."; break;
    case E_NOINTERFACE: m_message = L"No such interface supported"; break;
    case CO_E_NOTINITIALIZED: m_message = L"CoInitialize has not been called."; break;
    case REGDB_E_CLASSNOTREG: m_message = L"Class not registered"; break;
    case DISP_E_TYPEMISMATCH: m_message = L"Type mismatch."; break;
    case DISP_E_OVERFLOW: m_message = L"Out of present range."; break;
    case DISP_E_BADINDEX: m_message = L"Invalid index."; break;
    default: {
        wchar_t buf[48];
        std::swprintf(buf, 48, L"Unknown error 0x%08X", static_cast<unsigned>(hr));
        m_message = buf;
    }
    }
}

const wchar_t* _com_error::ErrorMessage() const { return m_message.c_str(); }

// Thrown without a description, so Description() is empty and callers need ErrorMessage().
void _com_issue_error(HRESULT hr) { throw _com_error(hr); }

// ---- _bstr_t ------------------------------------------------------------------------

_bstr_t::_bstr_t(const wchar_t* text) : m_text(text ? std::make_shared<std::wstring>(text) : nullptr) {}
_bstr_t::_bstr_t(const std::wstring& text) : m_text(std::make_shared<std::wstring>(text)) {}
// Converted with the run's ANSI code page from the settings.
_bstr_t::_bstr_t(const char* text)
    : m_text(text ? std::make_shared<std::wstring>(win::FromCodePage(text, sim::Settings().ansiCodePage)) : nullptr) {}
// The text is copied into the shared string before the BSTR is freed, so passing copy = false
// hands over ownership.
_bstr_t::_bstr_t(BSTR text, bool copy) : _bstr_t(static_cast<const wchar_t*>(text)) {
    if (!copy) SysFreeString(text);  // ownership taken over
}
// A BSTR is taken directly, with null read as empty. Any other type is converted, and a failure
// throws: VT_NULL gives DISP_E_TYPEMISMATCH.
_bstr_t::_bstr_t(const _variant_t& value) {
    if (value.vt == VT_BSTR) {
        m_text = std::make_shared<std::wstring>(value.bstrVal ? value.bstrVal : L"");
        return;
    }
    _variant_t text;
    HRESULT hr = VariantChangeType(&text, &value, 0, VT_BSTR);
    if (FAILED(hr)) _com_issue_error(hr);
    m_text = std::make_shared<std::wstring>(text.bstrVal ? text.bstrVal : L"");
}

// A null _bstr_t reads as an empty string here, though the pointer conversions below give null.
const std::wstring& _bstr_t::Str() const {
    static const std::wstring empty;
    return m_text ? *m_text : empty;
}
_bstr_t::operator const wchar_t*() const { return m_text ? m_text->c_str() : nullptr; }
_bstr_t::operator wchar_t*() const { return m_text ? const_cast<wchar_t*>(m_text->c_str()) : nullptr; }
// Returns a new tracked BSTR, which counts as a leak until the caller frees it.
BSTR _bstr_t::copy(bool copyIt) const {
    return m_text ? SysAllocStringLen(m_text->c_str(), static_cast<UINT>(m_text->size())) : nullptr;
}
// Builds a new string instead of appending in place, because copies of a _bstr_t share one string.
// Even null plus null gives an empty, non-null result.
_bstr_t& _bstr_t::operator+=(const _bstr_t& other) {
    m_text = std::make_shared<std::wstring>(Str() + other.Str());
    return *this;
}
_bstr_t _bstr_t::operator+(const _bstr_t& other) const {
    _bstr_t r(*this);
    r += other;
    return r;
}

// ---- _variant_t ---------------------------------------------------------------------

const _variant_t vtMissing = [] {
    // VT_ERROR with DISP_E_PARAMNOTFOUND marks an argument as left out.
    _variant_t v;
    v.vt = VT_ERROR;
    v.scode = DISP_E_PARAMNOTFOUND;
    return v;
}();

_variant_t::_variant_t() { VariantInit(this); }
_variant_t::_variant_t(const VARIANT& other) { VariantInit(this); VariantCopy(this, &other); }
// The base is value-initialised before VariantInit, and VariantCopy then deep-copies any BSTR.
_variant_t::_variant_t(const _variant_t& other) : VARIANT() { VariantInit(this); VariantCopy(this, &other); }
// Takes the bits, including any BSTR pointer, then resets other so its destructor frees nothing.
_variant_t::_variant_t(_variant_t&& other) noexcept : VARIANT(other) { VariantInit(&other); }
_variant_t::_variant_t(short value, VARTYPE vt) {
    VariantInit(this);
    // Only VT_BOOL is honoured as a requested type; any other request gives VT_I2.
    if (vt == VT_BOOL) { this->vt = VT_BOOL; boolVal = value ? VARIANT_TRUE : VARIANT_FALSE; }
    else { this->vt = VT_I2; iVal = value; }
}
_variant_t::_variant_t(int value, VARTYPE vt) {
    VariantInit(this);
    // VT_ERROR stores the value as an SCODE, as vtMissing does.
    if (vt == VT_I2) { this->vt = VT_I2; iVal = static_cast<short>(value); }
    else if (vt == VT_ERROR) { this->vt = VT_ERROR; scode = value; }
    else { this->vt = VT_I4; lVal = value; }
}
// Delegates to the int constructor, then switches to VT_I8 when the value lies outside int's
// range: with a 64-bit long, 3000000000 becomes VT_I8.
_variant_t::_variant_t(long value, VARTYPE vt) : _variant_t(static_cast<int>(value), vt) {
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min()) {
        this->vt = VT_I8;
        llVal = value;
    }
}
_variant_t::_variant_t(long long value) { VariantInit(this); vt = VT_I8; llVal = value; }
_variant_t::_variant_t(double value, VARTYPE vt) {
    VariantInit(this);
    // Only VT_DATE is honoured; any other request becomes VT_R8.
    this->vt = vt == VT_DATE ? VT_DATE : VT_R8;
    dblVal = value;
}
_variant_t::_variant_t(bool value) { VariantInit(this); vt = VT_BOOL; boolVal = value ? VARIANT_TRUE : VARIANT_FALSE; }
_variant_t::_variant_t(const wchar_t* text) {
    VariantInit(this);
    vt = VT_BSTR;
    // A null text gives an empty BSTR, not a null one.
    bstrVal = SysAllocString(text ? text : L"");
}
_variant_t::_variant_t(const char* text) : _variant_t(_bstr_t(text)) {}
// A null _bstr_t likewise becomes an empty text.
_variant_t::_variant_t(const _bstr_t& text) : _variant_t(static_cast<const wchar_t*>(text) ? static_cast<const wchar_t*>(text) : L"") {}
_variant_t::~_variant_t() { VariantClear(this); }

// VariantCopy handles self-assignment and frees the old BSTR.
_variant_t& _variant_t::operator=(const _variant_t& other) {
    VariantCopy(this, &other);
    return *this;
}
// Frees the current value, takes other's bits and resets other, so no BSTR is freed twice.
_variant_t& _variant_t::operator=(_variant_t&& other) noexcept {
    if (this != &other) {
        VariantClear(this);
        static_cast<VARIANT&>(*this) = other;
        VariantInit(&other);
    }
    return *this;
}

namespace {
// Throws _com_error with the conversion's code, so the operators below never return a
// half-converted value.
_variant_t Converted(const _variant_t& v, VARTYPE vt) {
    _variant_t out;
    HRESULT hr = VariantChangeType(&out, &v, 0, vt);
    if (FAILED(hr)) _com_issue_error(hr);
    return out;
}
}  // namespace

_variant_t::operator short() const { return Converted(*this, VT_I2).iVal; }
_variant_t::operator int() const { return Converted(*this, VT_I4).lVal; }
// Goes through VT_I4, so a value outside 32 bits throws DISP_E_OVERFLOW even where long is wider.
_variant_t::operator long() const { return Converted(*this, VT_I4).lVal; }
_variant_t::operator long long() const { return Converted(*this, VT_I8).llVal; }
_variant_t::operator double() const { return Converted(*this, VT_R8).dblVal; }
// Text such as "abc" throws DISP_E_TYPEMISMATCH, while "0" gives false.
_variant_t::operator bool() const { return Converted(*this, VT_BOOL).boolVal != 0; }

void _variant_t::Clear() { VariantClear(this); }

// Converts into a temporary first, so source may be this object.
void _variant_t::ChangeType(VARTYPE vt, const _variant_t* source) {
    _variant_t out = Converted(source ? *source : *this, vt);
    *this = std::move(out);
}

_variant_t _variant_t::Null() {
    _variant_t v;
    v.vt = VT_NULL;
    return v;
}

// Start-up: what this file adds to the stand-in (called from the module's StartModule).
void StartCom() {
    // Snapshots the live-object count when a dispatch starts and reports any objects still alive
    // beyond it when the dispatch ends.
    sim::RegisterDispatchCheck({[] { State().liveAtDispatch = State().liveObjects; },
                                [](const std::string& what) {
                                    if (State().liveObjects > State().liveAtDispatch)
                                        sim::Misuse("ado", "com-object-alive",
                                                    what + " left " +
                                                        std::to_string(State().liveObjects - State().liveAtDispatch) +
                                                        " COM object(s) unreleased");
                                }});
    // Between runs the generation is raised, so earlier BSTRs drop out of the checks, and the
    // counts are reset. The thread-locals are reset only on the thread that runs the hook.
    sim::RegisterModuleHooks({"ado-com",
                              [] {
                                  unsigned gen = State().generation + 1;
                                  State() = ComState();
                                  State().generation = gen;
                                  t_comInit = 0;
                                  t_oleInit = false;
                              },
                              FinishChecks});
}
