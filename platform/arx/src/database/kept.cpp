// Entities kept as a drawing file gave them.
#include "arx/dbkept.h"
#include "dbimpl.h"

namespace arxsim {

ACRX_DEFINE_MEMBERS(KeptEntity, AcDbEntity, L"")

KeptEntity::KeptEntity(std::wstring type, std::vector<Group> groups, std::vector<std::vector<Group>> followers)
    : m_type(std::move(type)), m_groups(std::move(groups)), m_followers(std::move(followers)) {}

Acad::ErrorStatus KeptEntity::transformBy(const AcGeMatrix3d&) { return Acad::eNotApplicable; }

Acad::ErrorStatus KeptEntity::getGeomExtents(AcDbExtents& extents) const {
    assertReadEnabled();
    extents = AcDbExtents();
    return Acad::eInvalidExtents;
}

}  // namespace arxsim
