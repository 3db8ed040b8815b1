// Entities of kinds the drawing database does not model, as a drawing file
// gave them: their type and groups are kept so that saving the drawing
// writes them back as they were read. They are selected ("X", type filters)
// and erased like any entity; their extents are the box of the points
// their groups give, and they refuse transforms, since what they hold is
// not understood.
#pragma once
#include <functional>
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
    AcDbObject* clone() const override { return new KeptEntity(*this); }

protected:
    KeptEntity(const KeptEntity&) = default;

private:
    void getOutline(Outline& outline) const override {}
    std::wstring m_type;
    std::vector<Group> m_groups;
    std::vector<std::vector<Group>> m_followers;
};

// What else a drawing file held that the database does not model, as the
// drawing-file module keeps it (it installs how it is found): the objects
// of a type (L"WIPEOUTVARIABLES"), each as its groups after the 0 group,
// and the groups of an object's record the database leaves out (a complex
// linetype's elements); none for a drawing not read from a file.
using KeptGroupList = std::vector<KeptEntity::Group>;
struct KeptFileFinder {
    std::function<std::vector<const KeptGroupList*>(AcDbDatabase*, const std::wstring& type)> objects;
    std::function<const KeptGroupList*(AcDbDatabase*, AcDbObjectId)> ownGroups;
};
void SetKeptFileFinder(KeptFileFinder finder);
std::vector<const KeptGroupList*> KeptObjectsOfType(AcDbDatabase* db, const std::wstring& type);
const KeptGroupList* KeptOwnGroupsOf(AcDbDatabase* db, AcDbObjectId id);

}  // namespace arxsim
