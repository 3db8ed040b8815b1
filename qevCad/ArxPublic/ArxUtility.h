// Scope guards of the drawing library: each ties one editor resource (a
// document lock, an opened object, a selection set, a system variable, the
// view) to a scope, so that every way out of a function gives it back.
#pragma once
#include <type_traits>

#include "StdAfx.h"

// Holds a write lock on the current drawing for its lifetime.
class CDocLock {
public:
    CDocLock();
    ~CDocLock();
    CDocLock(const CDocLock&) = delete;
    CDocLock& operator=(const CDocLock&) = delete;

private:
    bool m_bLocked;  // the lock asked for was granted
};

// Owns at most one opened drawing object of class T (or derived from it):
// picked by the user or opened by entity name or object id. The object is
// closed exactly once: when it is replaced, on Close, or at the guard's end.
// Results are 0 for success and -1 for failure.
template <class T>
class CArxObjectPtr {
public:
    CArxObjectPtr() : m_pObject(NULL) {}
    ~CArxObjectPtr() {
        if (m_pObject) Close();
    }
    CArxObjectPtr(const CArxObjectPtr&) = delete;
    CArxObjectPtr& operator=(const CArxObjectPtr&) = delete;

    // Lets the user pick one entity and opens it as T.
    int Select(AcDb::OpenMode mode, CString& prompt) {
        ads_name ent;
        ads_point pt;
        if (acedEntSel(prompt, ent, pt) != RTNORM) {
            acutPrintf(_T("\n没有选择物体!"));
            Attach(NULL);
            return -1;
        }
        if (Open(ent, mode) != 0) {
            acutPrintf(_T("\n选择的物体不匹配!"));
            Attach(NULL);
            return -1;
        }
        return 0;
    }

    int Open(const ads_name ent, AcDb::OpenMode mode) {
        CDocLock lock;
        Close();
        AcDbObjectId id;
        if (acdbGetObjectId(id, ent) != Acad::eOk) return -1;
        return OpenId(id, mode);
    }

    int Open(AcDbObjectId& id, AcDb::OpenMode mode) {
        CDocLock lock;
        Close();
        return OpenId(id, mode);
    }

    T* Attach(T* pObject) {
        if (pObject != m_pObject) {
            if (m_pObject) Close();
            m_pObject = pObject;
        }
        return m_pObject;
    }

    T* operator->() const {
        ASSERT(m_pObject != NULL);
        return m_pObject;
    }

    int Close() {
        if (!m_pObject) return -1;
        m_pObject->close();
        m_pObject = NULL;
        return 0;
    }

private:
    int OpenId(const AcDbObjectId& id, AcDb::OpenMode mode) {
        T* pObject = NULL;
        Acad::ErrorStatus es;
        if constexpr (std::is_same_v<T, AcDbEntity>)
            es = acdbOpenAcDbEntity(pObject, id, mode);
        else
            es = acdbOpenObject(pObject, id, mode);
        if (es != Acad::eOk) return -1;
        m_pObject = pObject;
        return 0;
    }

    T* m_pObject;
};

// Owns one selection set. A selection made into it (acedSSGet with the
// guard as the place for the new set) replaces its set, and the guard frees
// the set it held before (at GetObjectIds and at its end), so that it never
// leaves a set behind. One selection per guard: a second selection before
// GetObjectIds would replace a set the guard never saw.
class CSelectionSet {
public:
    CSelectionSet();
    explicit CSelectionSet(const AcDbObjectIdArray& ids);
    ~CSelectionSet();
    CSelectionSet(const CSelectionSet&) = delete;
    CSelectionSet& operator=(const CSelectionSet&) = delete;

    // The guard's set, where a selection stores its new set. A set an
    // earlier selection replaced is freed first, so reusing the guard for
    // another selection leaves nothing behind.
    operator ads_name&() {
        ReleaseReplaced();
        return m_ss;
    }
    // Appends the ids of the set's entities (the array is not cleared).
    void GetObjectIds(AcDbObjectIdArray& ids);

private:
    // Frees the set a selection has replaced.
    void ReleaseReplaced();

    ads_name m_ss;    // the set the guard hands out
    ads_name m_held;  // the set the guard knows it owns
};

// A text system variable ("" when it has none).
CString ReadTextVariable(const ACHAR* name);

// Gives a system variable a value for the guard's lifetime and puts the old
// value back at its end. When the old value cannot be read, nothing is put
// back.
class CTempSysVar {
public:
    CTempSysVar(const CString& name, const CString& value);
    CTempSysVar(const CString& name, short value);
    CTempSysVar(const CString& name, double value);
    CTempSysVar(const CString& name, const AcGePoint3d& value);
    ~CTempSysVar();
    CTempSysVar(const CTempSysVar&) = delete;
    CTempSysVar& operator=(const CTempSysVar&) = delete;

private:
    void Save();
    void Set(const resbuf& value);

    resbuf m_rbOld;      // the value found, as acedGetVar gave it
    CString m_strName;
    bool m_bSaved = false;  // the old value was read
};

// Zooms the view to a window and back to the view it found.
class CTempZoom {
public:
    CTempZoom(const AcGePoint3d& ptLowerLeft, const AcGePoint3d& ptUpperRight);
    ~CTempZoom();
    CTempZoom(const CTempZoom&) = delete;
    CTempZoom& operator=(const CTempZoom&) = delete;

private:
    AcGePoint3d m_ptLowerLeft;
    AcGePoint3d m_ptUpperRight;
};

// The current view's corners in world coordinates.
void GetViewCorners(AcGePoint3d& ptLowerLeft, AcGePoint3d& ptUpperRight);
// Shows the window between two corners given in any order (x and y only).
void ZoomWindow(const AcGePoint3d& pt1, const AcGePoint3d& pt2);
// Shows the working drawing's extents; nothing for a drawing without extents.
void ZoomExtents();
