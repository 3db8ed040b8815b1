// Entities of kinds the drawing database does not model, as a drawing file
// gave them: their type and groups are kept so that saving the drawing
// writes them back as they were read. They are selected ("X", type filters)
// and erased like any entity; their extents are the box of the points
// their groups give, and they refuse transforms, since what they hold is
// not understood.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "arx/dbmain.h"

namespace arxsim {

class KeptEntity : public AcDbEntity {
    ACRX_DECLARE_MEMBERS(KeptEntity);

public:
    // One group: its code and its value as the file held it (texts decoded).
    using Group = std::pair<int, std::wstring>;
    KeptEntity(std::wstring type, std::vector<Group> groups, std::vector<std::vector<Group>> followers = {});
    // The file's type name ("WIPEOUT"): what type filters match.
    const std::wstring& typeName() const { return m_type; }
    // The groups after the 0 group, the entity's handle and owner included.
    const std::vector<Group>& groups() const { return m_groups; }
    // Entities that followed it up to a SEQEND, each with its 0 group.
    const std::vector<std::vector<Group>>& followers() const { return m_followers; }

    Acad::ErrorStatus transformBy(const AcGeMatrix3d& m) override;
    Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const override;
    void arxOutline(Outline& outline) const override {}
    AcDbObject* clone() const override { return new KeptEntity(*this); }

protected:
    KeptEntity(const KeptEntity&) = default;

private:
    std::wstring m_type;
    std::vector<Group> m_groups;
    std::vector<std::vector<Group>> m_followers;
};

}  // namespace arxsim
