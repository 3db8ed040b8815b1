// Entities kept as a drawing file gave them.
#include "arxinner/kept.h"

#include <cmath>
#include <cwchar>

#include "dbimpl.h"

namespace arxsim {

ACRX_DEFINE_MEMBERS(KeptEntity, AcDbEntity, L"")

KeptEntity::KeptEntity(std::wstring type, std::vector<Group> groups, std::vector<std::vector<Group>> followers)
    : m_type(std::move(type)), m_groups(std::move(groups)), m_followers(std::move(followers)) {}

Acad::ErrorStatus KeptEntity::transformBy(const AcGeMatrix3d&) { return Acad::eNotApplicable; }

// The box of the points its groups place in the world: each 10 group with
// the 20 and 30 after it, and a spline's fit points (11): a spline lies
// within its control points' hull. None: no extents.
Acad::ErrorStatus KeptEntity::getGeomExtents(AcDbExtents& extents) const {
    assertReadEnabled();
    extents = AcDbExtents();
    bool spline = m_type == L"SPLINE";
    for (size_t i = 0; i < m_groups.size(); ++i) {
        int code = m_groups[i].first;
        if (code != 10 && !(spline && code == 11)) continue;
        double xyz[3] = {std::wcstod(m_groups[i].second.c_str(), nullptr), 0, 0};
        for (size_t k = 1; k <= 2 && i + k < m_groups.size() && m_groups[i + k].first == code + 10 * static_cast<int>(k); ++k)
            xyz[k] = std::wcstod(m_groups[i + k].second.c_str(), nullptr);
        if (std::isfinite(xyz[0]) && std::isfinite(xyz[1]) && std::isfinite(xyz[2]))
            extents.addPoint(AcGePoint3d(xyz[0], xyz[1], xyz[2]));
    }
    return extents.isEmpty() ? Acad::eInvalidExtents : Acad::eOk;
}

namespace {
KeptFileFinder& Finder() {
    static KeptFileFinder finder;
    return finder;
}
}  // namespace

void SetKeptFileFinder(KeptFileFinder finder) { Finder() = std::move(finder); }

std::vector<const KeptGroupList*> KeptObjectsOfType(AcDbDatabase* db, const std::wstring& type) {
    return db && Finder().objects ? Finder().objects(db, type) : std::vector<const KeptGroupList*>{};
}

const KeptGroupList* KeptOwnGroupsOf(AcDbDatabase* db, AcDbObjectId id) {
    return db && Finder().ownGroups ? Finder().ownGroups(db, id) : nullptr;
}

}  // namespace arxsim
