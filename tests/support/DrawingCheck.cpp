#include "DrawingCheck.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "arx/drawingsim.h"
#include "dxf/dxf.h"
#include "win/unicode.h"

namespace {

std::string Json(const std::wstring& text) {
    std::string out = "\"";
    for (char c : win::ToUtf8(text)) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string Number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

}  // namespace

void KeepDrawingForCheck(AcDbDatabase* db, const std::string& name) {
    const char* dir = std::getenv("QEV_DXF_CHECK_DIR");
    if (!dir || !*dir) return;
    std::string base = std::string(dir) + "/" + name;
    if (dxf::WriteDrawingFile(db, base + ".dxf") != Acad::eOk) return;

    arxsim::InternalAccess internal;
    std::string json = "{\"blocks\": {";
    bool firstBlock = true;
    auto* blocks = arxsim::Peek<AcDbBlockTable>(db->blockTableId());
    for (AcDbObjectId id : blocks->arxRecordIds()) {
        auto* block = arxsim::Peek<AcDbBlockTableRecord>(id);
        if (!block || block->isErased() || block->isLayout()) continue;
        json += (firstBlock ? "" : ", ") + Json(block->arxName()) + ": [";
        firstBlock = false;
        bool first = true;
        for (AcDbObjectId eid : block->arxEntityIds()) {
            auto* def = arxsim::Peek<AcDbAttributeDefinition>(eid);
            if (!def || def->isErased()) continue;
            json += (first ? "" : ", ") + Json(def->tag().GetString());
            first = false;
        }
        json += "]";
    }
    json += "}, \"references\": [";
    bool firstRef = true;
    auto* space = arxsim::Peek<AcDbBlockTableRecord>(db->modelSpaceId());
    for (AcDbObjectId id : space->arxEntityIds()) {
        auto* ref = arxsim::Peek<AcDbBlockReference>(id);
        if (!ref || ref->isErased()) continue;
        auto* block = arxsim::Peek<AcDbBlockTableRecord>(ref->blockTableRecord());
        json += std::string(firstRef ? "" : ", ") + "{\"block\": " + Json(block ? block->arxName() : L"") +
                ", \"x\": " + Number(ref->position().x) + ", \"y\": " + Number(ref->position().y) +
                ", \"attributes\": [";
        firstRef = false;
        bool first = true;
        for (AcDbObjectId aid : ref->arxAttributeIds()) {
            auto* a = arxsim::Peek<AcDbAttribute>(aid);
            if (!a || a->isErased()) continue;
            json += std::string(first ? "" : ", ") + "[" + Json(a->tag().GetString()) + ", " +
                    Json(a->textString().GetString()) + "]";
            first = false;
        }
        json += "]}";
    }
    json += "]}\n";
    std::ofstream(base + ".json", std::ios::binary) << json;
}
