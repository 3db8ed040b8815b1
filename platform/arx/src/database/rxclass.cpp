// Runtime classes.
#include "arx/rxobject.h"

AcRxClass::AcRxClass(const ACHAR* name, AcRxClass* parent, const ACHAR* dxfName)
    : m_name(name), m_parent(parent), m_dxfName(dxfName ? dxfName : L"") {}

bool AcRxClass::isDerivedFrom(const AcRxClass* other) const {
    // Walks from this class up through each parent, so a class counts as derived from itself; a
    // null other never matches because the loop stops on the first null class.
    for (const AcRxClass* c = this; c; c = c->m_parent)
        if (c == other) return true;
    return false;
}

AcRxClass* AcRxObject::desc() {
    static AcRxClass cls(L"AcRxObject", nullptr, L"");
    return &cls;
}

AcRxClass* AcRxObject::isA() const { return AcRxObject::desc(); }

// A null class gives false before isDerivedFrom is reached.
bool AcRxObject::isKindOf(const AcRxClass* cls) const { return cls && isA()->isDerivedFrom(cls); }
