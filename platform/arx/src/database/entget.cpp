// acdbEntGet: an entity's data as a chain of DXF groups, read without an
// open (the caller may hold the entity open for read, as the dimension
// measurements do).
#include "arx/acedads.h"
#include "arxinner/dimension.h"
#include "arx/drawingsim.h"
#include "dbimpl.h"

namespace {

resbuf* Append(resbuf*& tail, int group) {
    resbuf* rb = acutNewRb(group);
    tail->rbnext = rb;
    tail = rb;
    return rb;
}

void AppendText(resbuf*& tail, int group, const std::wstring& text) {
    ACHAR* copy = nullptr;
    acutNewString(text.c_str(), copy);
    Append(tail, group)->resval.rstring = copy;  // the buffer frees it
}

void AppendPoint(resbuf*& tail, int group, const AcGePoint3d& point) {
    resbuf* rb = Append(tail, group);
    rb->resval.rpoint[0] = point.x;
    rb->resval.rpoint[1] = point.y;
    rb->resval.rpoint[2] = point.z;
}

}  // namespace

resbuf* acdbEntGet(const ads_name entity) {
    AcDbObjectId id;
    if (acdbGetObjectId(id, entity) != Acad::eOk) return nullptr;
    arxsim::InternalAccess internal;
    AcDbEntity* e = arxsim::Peek<AcDbEntity>(id);
    if (!e || e->isErased()) return nullptr;

    resbuf* head = acutNewRb(-1);
    head->resval.rlname[0] = entity[0];
    head->resval.rlname[1] = entity[1];
    resbuf* tail = head;
    AppendText(tail, 0, arxsim::TypeNameOf(e));
    ACHAR handle[17];
    e->handle().getIntoAsciiBuffer(handle);
    AppendText(tail, 5, handle);
    AppendText(tail, 8, e->layer().GetString());
    if (e->colorIndex() != 256) Append(tail, 62)->resval.rint = static_cast<short>(e->colorIndex());
    if (auto* dimension = AcDbDimension::cast(e)) {
        // A dimension's type and flags, measurement, text and style; a
        // rotated one (type 0) also its rotation and points.
        const int flags = arxsim::DimensionAccess::TypeFlags(dimension);
        Append(tail, 70)->resval.rint = static_cast<short>(flags);
        Append(tail, 42)->resval.rreal = arxsim::DimensionAccess::Measurement(dimension);
        AppendText(tail, 1, dimension->dimensionText().GetString());
        AppendText(tail, 3, arxsim::RecordName(dimension->dimensionStyle()));
        auto* rotated = AcDbRotatedDimension::cast(e);
        if (rotated && (flags & 0x0F) == 0) {
            AppendPoint(tail, 10, rotated->dimLinePoint());
            AppendPoint(tail, 13, rotated->xLine1Point());
            AppendPoint(tail, 14, rotated->xLine2Point());
            Append(tail, 50)->resval.rreal = rotated->rotation();
        }
    }
    return head;
}
