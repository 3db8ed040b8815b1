// Runtime classes of the CAD host's object model: every object can tell its
// class (isA), test for a base class (isKindOf) and be cast safely (cast).
#pragma once
#include "arx/acadstrc.h"

class AcRxClass;

class AcRxObject {
public:
    virtual ~AcRxObject() = default;
    static AcRxClass* desc();
    virtual AcRxClass* isA() const;
    bool isKindOf(const AcRxClass* cls) const;
    static AcRxObject* cast(const AcRxObject* p) { return const_cast<AcRxObject*>(p); }
};

class AcRxClass {
public:
    // dxfName: the entity type name of filters and drawing files ("LINE"), "" for others.
    AcRxClass(const ACHAR* name, AcRxClass* parent, const ACHAR* dxfName);
    AcRxClass(const AcRxClass&) = delete;
    AcRxClass& operator=(const AcRxClass&) = delete;
    const ACHAR* name() const { return m_name; }
    const ACHAR* dxfName() const { return m_dxfName; }
    AcRxClass* myParent() const { return m_parent; }
    bool isDerivedFrom(const AcRxClass* other) const;

private:
    const ACHAR* m_name;
    AcRxClass* m_parent;
    const ACHAR* m_dxfName;
};

// Declares desc/isA/cast in a class body; the class's .cpp defines them with
// ACRX_DEFINE_MEMBERS.
#define ACRX_DECLARE_MEMBERS(CLASS)                                                        \
public:                                                                                    \
    static AcRxClass* desc();                                                              \
    AcRxClass* isA() const override;                                                       \
    static CLASS* cast(const AcRxObject* p) {                                              \
        return (p && p->isKindOf(CLASS::desc())) ? static_cast<CLASS*>(const_cast<AcRxObject*>(p)) : nullptr; \
    }

#define ACRX_DEFINE_MEMBERS(CLASS, PARENT, DXFNAME)                                        \
    AcRxClass* CLASS::desc() {                                                             \
        static AcRxClass cls(L## #CLASS, PARENT::desc(), DXFNAME);                          \
        return &cls;                                                                       \
    }                                                                                      \
    AcRxClass* CLASS::isA() const { return CLASS::desc(); }
