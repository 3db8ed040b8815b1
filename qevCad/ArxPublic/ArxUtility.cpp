/*
 * Implements the scope guards declared in the header on top of the editor's document, selection,
 * system-variable and view calls. CDocLock and CTempSysVar record whether their first step worked
 * and undo only in that case. CSelectionSet keeps two names: the set it hands out and the set it
 * owns. It reconciles them before reading and at its end. CTempZoom reads the corners of the view
 * with GetViewCorners before it zooms, and restores them with ZoomWindow.
 */
#include "ArxUtility.h"

#include <algorithm>

// ---- CDocLock -----------------------------------------------------------------------------

CDocLock::CDocLock() {
    // A refused lock leaves m_bLocked false, so the destructor unlocks only a lock that was
    // granted.
    m_bLocked = acDocManager->lockDocument(acDocManager->curDocument(), AcAp::kWrite, NULL, NULL, true) == Acad::eOk;
}

CDocLock::~CDocLock() {
    // The document is looked up again here, so it must still be the current one when the guard
    // ends.
    if (m_bLocked) acDocManager->unlockDocument(acDocManager->curDocument());
}

// ---- CSelectionSet ------------------------------------------------------------------------

CSelectionSet::CSelectionSet() {
    ads_name_clear(m_ss);
    // Adding nothing to no set creates a new empty set in m_ss; m_held then records that set as
    // the one the guard owns.
    acedSSAdd(NULL, NULL, m_ss);
    ads_name_set(m_ss, m_held);
}

CSelectionSet::CSelectionSet(const AcDbObjectIdArray& ids) : CSelectionSet() {
    for (int i = 0; i < ids.length(); ++i) {
        ads_name ent;
        // Ids with no entity name are skipped; the set grows in place.
        if (acdbGetAdsName(ent, ids[i]) == Acad::eOk) acedSSAdd(ent, m_ss, m_ss);
    }
}

CSelectionSet::~CSelectionSet() {
    ReleaseReplaced();
    acedSSFree(m_ss);
}

void CSelectionSet::ReleaseReplaced() {
    // The platform's selection does not free the set whose name it overwrites.
    if (!acdbNameEqual(m_ss, m_held)) {
        // Frees the old owned set and adopts the new one, so afterwards m_ss and m_held name the
        // same set.
        acedSSFree(m_held);
        ads_name_set(m_ss, m_held);
    }
}

void CSelectionSet::GetObjectIds(AcDbObjectIdArray& ids) {
    ReleaseReplaced();
    Adesk::Int32 length = 0;
    // A failed length query is treated as an empty set.
    if (acedSSLength(m_ss, &length) != RTNORM) length = 0;
    for (Adesk::Int32 i = 0; i < length; ++i) {
        ads_name ent;
        AcDbObjectId id;
        // Entries whose name or id cannot be read are skipped, so fewer ids than length may be
        // appended.
        if (acedSSName(m_ss, i, ent) == RTNORM && acdbGetObjectId(id, ent) == Acad::eOk) ids.append(id);
    }
}

// ---- CTempSysVar ----------------------------------------------------------------------------

void CTempSysVar::Save() {
    // Cleared before the read so that m_rbOld holds a defined value even when the read fails.
    m_rbOld.rbnext = NULL;
    m_rbOld.restype = RTNONE;
    m_bSaved = acedGetVar(m_strName, &m_rbOld) == RTNORM;
}

void CTempSysVar::Set(const resbuf& value) { acedSetVar(m_strName, &value); }

CTempSysVar::CTempSysVar(const CString& name, const CString& value) : m_strName(name) {
    Save();
    resbuf rb;
    rb.rbnext = NULL;
    rb.restype = RTSTR;
    // The string is allocated for the call and freed once the variable has been set.
    acutNewString(value, rb.resval.rstring);
    Set(rb);
    acutDelString(rb.resval.rstring);
}

CTempSysVar::CTempSysVar(const CString& name, short value) : m_strName(name) {
    Save();
    resbuf rb;
    rb.rbnext = NULL;
    rb.restype = RTSHORT;
    rb.resval.rint = value;
    Set(rb);
}

CTempSysVar::CTempSysVar(const CString& name, double value) : m_strName(name) {
    Save();
    resbuf rb;
    rb.rbnext = NULL;
    rb.restype = RTREAL;
    rb.resval.rreal = value;
    Set(rb);
}

CTempSysVar::CTempSysVar(const CString& name, const AcGePoint3d& value) : m_strName(name) {
    Save();
    resbuf rb;
    rb.rbnext = NULL;
    rb.restype = RT3DPOINT;
    rb.resval.rpoint[0] = value.x;
    rb.resval.rpoint[1] = value.y;
    rb.resval.rpoint[2] = value.z;
    Set(rb);
}

CTempSysVar::~CTempSysVar() {
    // Without a value read at the start there is nothing to put back.
    if (!m_bSaved) return;
    Set(m_rbOld);
    // The string that the earlier read allocated is freed after the old value has been put back.
    if (m_rbOld.restype == RTSTR) acutDelString(m_rbOld.resval.rstring);
}

// ---- view ---------------------------------------------------------------------------------------

void GetViewCorners(AcGePoint3d& ptLowerLeft, AcGePoint3d& ptUpperRight) {
    resbuf rb = {};
    acedGetVar(_T("VIEWCTR"), &rb);
    // VIEWCTR is a UCS point; the view is kept in world coordinates.
    ads_point center = {rb.resval.rpoint[0], rb.resval.rpoint[1], rb.resval.rpoint[2]};
    acdbUcs2Wcs(center, center, 0);
    acedGetVar(_T("VIEWSIZE"), &rb);
    double height = rb.resval.rreal;
    acedGetVar(_T("SCREENSIZE"), &rb);
    // The width follows the screen's aspect ratio: a view 10 high on a 1600 by 800 screen is 20
    // wide.
    double width = height / rb.resval.rpoint[1] * rb.resval.rpoint[0];
    ptLowerLeft.set(center[0] - width / 2, center[1] - height / 2, 0);
    ptUpperRight.set(center[0] + width / 2, center[1] + height / 2, 0);
}

void ZoomWindow(const AcGePoint3d& pt1, const AcGePoint3d& pt2) {
    // Picked corners come in any order: the window is the same either way.
    AcGePoint3d a(std::min(pt1.x, pt2.x), std::min(pt1.y, pt2.y), 0);
    AcGePoint3d b(std::max(pt1.x, pt2.x), std::max(pt1.y, pt2.y), 0);
    AcDbViewTableRecord* pView = new AcDbViewTableRecord();
    // The view is centred on the window and sized to it. For corners (0,0) and (4,2), the centre
    // is (2,1), the height is 2 and the width is 4.
    pView->setCenterPoint(AcGePoint2d(a.x + (b.x - a.x) / 2, a.y + (b.y - a.y) / 2));
    pView->setHeight(b.y - a.y);
    pView->setWidth(b.x - a.x);
    acedSetCurrentView(pView, NULL);
    delete pView;
}

void ZoomExtents() {
    AcDbDatabase* pDb = acdbHostApplicationServices()->workingDatabase();
    AcGePoint3d ptMin = pDb->extmin(), ptMax = pDb->extmax();
    if (ptMin.x > ptMax.x || ptMin.y > ptMax.y) return;  // a drawing without extents
    ZoomWindow(ptMin, ptMax);
}

// ---- CTempZoom ------------------------------------------------------------------------------------

CTempZoom::CTempZoom(const AcGePoint3d& ptLowerLeft, const AcGePoint3d& ptUpperRight) {
    GetViewCorners(m_ptLowerLeft, m_ptUpperRight);
    // The current corners are saved before the zoom so that the destructor can return to them.
    ZoomWindow(ptLowerLeft, ptUpperRight);
}

CTempZoom::~CTempZoom() { ZoomWindow(m_ptLowerLeft, m_ptUpperRight); }

CString ReadTextVariable(const ACHAR* name) {
    resbuf rb{};
    CString value;
    // Only a string result is taken; a failed read or any other type leaves value empty.
    if (acedGetVar(name, &rb) == RTNORM && rb.restype == RTSTR && rb.resval.rstring) {
        value = rb.resval.rstring;
        acutDelString(rb.resval.rstring);
    }
    return value;
}
