// Runtime classes and exceptions of the dialog framework.
#pragma once
#include "afx/CString.h"

class CObject;
class CArchive;

// Describes one class: its name, its base's descriptor, and a factory. The factory is null for
// classes set up with IMPLEMENT_DYNAMIC, so CreateObject returns null for them; only
// IMPLEMENT_DYNCREATE classes can be made through it.
struct CRuntimeClass {
    const char* m_lpszClassName;
    const CRuntimeClass* m_pBaseClass;
    CObject* (*m_pfnCreateObject)();
    CObject* CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }
    bool IsDerivedFrom(const CRuntimeClass* base) const;
};

class CObject {
public:
    // Virtual, so an object deleted through a CObject pointer also runs its derived destructor.
    virtual ~CObject() = default;
    virtual const CRuntimeClass* GetRuntimeClass() const;
    bool IsKindOf(const CRuntimeClass* cls) const;
    // Writes or reads the object's data, as the archive's direction says.
    virtual void Serialize(CArchive&) {}
    // The descriptor that RUNTIME_CLASS(CObject) names, and so the base that IMPLEMENT_DYNAMIC(X,
    // CObject) links to.
    static const CRuntimeClass classCObject;
};

// Pastes "class" before the name: RUNTIME_CLASS(CMenu) becomes &CMenu::classCMenu. So the named
// class must carry DECLARE_DYNAMIC or DECLARE_DYNCREATE.
#define RUNTIME_CLASS(name) (&name::class##name)
// Leaves the class body in public access. Its GetRuntimeClass is marked override, so only a class
// derived from CObject can use it.
#define DECLARE_DYNAMIC(name)                                   \
public:                                                         \
    static const CRuntimeClass class##name;                     \
    const CRuntimeClass* GetRuntimeClass() const override;
// Belongs in exactly one source file, because it defines the static descriptor. It stores the
// stringised name and the base's descriptor, with no factory.
#define IMPLEMENT_DYNAMIC(name, base)                                                      \
    const CRuntimeClass name::class##name = {#name, RUNTIME_CLASS(base), nullptr};         \
    const CRuntimeClass* name::GetRuntimeClass() const { return &name::class##name; }
#define DECLARE_DYNCREATE(name)                                 \
    DECLARE_DYNAMIC(name)                                       \
    static CObject* CreateObject();
// The factory uses `new name`, so the class needs a default constructor. The caller owns and must
// delete the object it returns.
#define IMPLEMENT_DYNCREATE(name, base)                                                            \
    CObject* name::CreateObject() { return new name; }                                             \
    const CRuntimeClass name::class##name = {#name, RUNTIME_CLASS(base), &name::CreateObject};     \
    const CRuntimeClass* name::GetRuntimeClass() const { return &name::class##name; }

// Exceptions are thrown by pointer and freed with Delete(); the stand-in
// counts the live ones so a forgotten Delete shows at the end of the run.
class CException : public CObject {
public:
    CException();
    ~CException() override;
    // The object must have been made with new, as exceptions thrown by pointer are. After Delete,
    // the caught pointer must not be used again.
    void Delete() { delete this; }
    virtual BOOL GetErrorMessage(wchar_t* buffer, UINT maxChars, UINT* helpContext = nullptr) const;
    virtual CString Description() const { return L"exception"; }
    static int LiveCount();
};

class CInvalidArgException : public CException {
public:
    CString Description() const override { return L"invalid argument"; }
};
class CMemoryException : public CException {
public:
    CString Description() const override { return L"out of memory"; }
};
class CFileException : public CException {
public:
    // The cause defaults to 0, which none of the CFILEEXCEPTION_ codes in CFile.h uses, and the
    // system error defaults to -1.
    explicit CFileException(int cause = 0, LONG osError = -1) : m_cause(cause), m_lOsError(osError) {}
    CString Description() const override { return L"file error"; }
    int m_cause;
    LONG m_lOsError;
};
class COleException : public CException {
public:
    explicit COleException(long sc = 0) : m_sc(sc) {}
    CString Description() const override { return L"OLE error"; }
    long m_sc;
};
class COleDispatchException : public CException {
public:
    COleDispatchException(const CString& description, long sc) : m_strDescription(description), m_scError(sc) {}
    // Unlike its sibling exceptions' fixed texts, this returns the description given at
    // construction.
    CString Description() const override { return m_strDescription; }
    CString m_strDescription;
    long m_scError;
};

void AfxThrowInvalidArgException();
