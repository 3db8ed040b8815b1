// acdbEntGet: an entity's data as a chain of DXF groups, read without an
// open (the caller may hold the entity open for read, as the dimension
// measurements do).
#include "arx/acedads.h"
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
    return head;
}
