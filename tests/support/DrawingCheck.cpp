/*
 * Saves a drawing as DXF together with a JSON summary of it, so that an independent DXF reader can
 * compare the two. KeepDrawingForCheck writes NAME.dxf and, only if that succeeds, builds
 * NAME.json by walking the block table, the block references in model space and, through Contents,
 * the model-space entities, symbol tables and header values. Json and Number produce the escaped
 * strings and full-precision numbers that both sides compare. Objects are read by id through Peek,
 * and missing or erased ones are skipped throughout.
 */
#include "DrawingCheck.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "arx/dbents2.h"
#include "arx/drawingsim.h"
#include "dxf/dxf.h"
#include "win/unicode.h"
#include "arxinner/symtab.h"
#include "arxinner/entity.h"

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

// Gives an empty name when Peek yields no symbol table record for the id.
std::wstring NameOf(AcDbObjectId id) {
    auto* record = arxsim::Peek<AcDbSymbolTableRecord>(id);
    return record ? arxsim::SymbolTableAccess::Name(record) : L"";
}

// The live records of a table as "name": value pairs.
template <class Record, class Value>
std::string Records(AcDbObjectId tableId, Value value) {
    // Pairs are joined with ", " after the first one, and the callback renders the record's own
    // field; a layer named Walls with colour index 1 gives "Walls": 1.
    std::string json;
    for (AcDbObjectId id : arxsim::SymbolTableAccess::RecordIds(arxsim::Peek<AcDbSymbolTable>(tableId))) {
        auto* record = arxsim::Peek<Record>(id);
        if (!record || record->isErased()) continue;
        json += (json.empty() ? "" : ", ") + Json(arxsim::SymbolTableAccess::Name(record)) + ": " + value(record);
    }
    return "{" + json + "}";
}

// Model space in our reading: each entity's type, layer and text style, and
// the extents of the kinds the other reader measures exactly (a wide
// polyline's half width is the slack: it counts there, not here).
std::string Contents(AcDbDatabase* db) {
    // index counts every live model-space entity, measured or not, so the first number of an
    // extents entry is that entity's position in "entities"; a line after two texts gets index 2.
    std::string entities, extents;
    int index = 0;
    for (AcDbObjectId id : arxsim::SymbolTableAccess::EntityIds(arxsim::Peek<AcDbBlockTableRecord>(db->modelSpaceId()))) {
        auto* e = arxsim::Peek<AcDbEntity>(id);
        if (!e || e->isErased()) continue;
        AcDbObjectId style;
        // Only text and multiline text supply a style here; every other entity keeps a default id.
        if (auto* text = AcDbText::cast(e)) style = text->textStyle();
        if (auto* mtext = AcDbMText::cast(e)) style = mtext->textStyle();
        entities += std::string(entities.empty() ? "" : ", ") + "[" + Json(e->isA()->dxfName()) + ", " +
                    Json(NameOf(e->layerId())) + ", " + Json(NameOf(style)) + "]";
        AcDbExtents ext;
        // Curves are measured except rays, construction lines and leaders, and hatches are
        // measured as well. An entity whose extents call fails gets no extents entry but still
        // uses up its index.
        bool measured = AcDbCurve::cast(e) && !AcDbRay::cast(e) && !AcDbXline::cast(e) && !AcDbLeader::cast(e);
        if ((measured || AcDbHatch::cast(e)) && e->getGeomExtents(ext) == Acad::eOk) {
            // Slack is the largest half width over a lightweight polyline's vertices, e.g. widths
            // 0→2 and 4→4 give 2; every other entity gets 0.
            double slack = 0;
            if (auto* pline = AcDbPolyline::cast(e))
                for (const AcDbPolyline::Vertex& v : arxsim::EntityAccess::Vertices(pline))
                    slack = std::max({slack, v.startWidth / 2, v.endWidth / 2});
            extents += std::string(extents.empty() ? "" : ", ") + "[" + std::to_string(index) + ", " +
                       Number(ext.minPoint().x) + ", " + Number(ext.minPoint().y) + ", " + Number(ext.maxPoint().x) +
                       ", " + Number(ext.maxPoint().y) + ", " + Number(slack) + "]";
        }
        ++index;
    }
    // Layers map to their colour index, text styles to font file and width factor, and dimension
    // styles to their scale.
    std::string layers = Records<AcDbLayerTableRecord>(
        db->layerTableId(), [](auto* r) { return std::to_string(r->color().colorIndex()); });
    std::string styles = Records<AcDbTextStyleTableRecord>(db->textStyleTableId(), [](auto* r) {
        AcString font;
        r->fileName(font);
        return "[" + Json(font.GetString()) + ", " + Number(r->xScale()) + "]";
    });
    std::string dimstyles =
        Records<AcDbDimStyleTableRecord>(db->dimStyleTableId(), [](auto* r) { return Number(r->dimscale()); });
    // The current layer, text style and dimension style are written by name.
    std::string header = "{\"$CLAYER\": " + Json(NameOf(db->clayer())) + ", \"$TEXTSTYLE\": " +
                         Json(NameOf(db->textstyle())) + ", \"$DIMSTYLE\": " + Json(NameOf(db->dimstyle())) +
                         ", \"$DIMSCALE\": " + Number(db->dimscale()) + "}";
    // Returns bare members without enclosing braces; the caller places them inside its own object
    // after "references".
    return "\"entities\": [" + entities + "], \"extents\": [" + extents + "], \"layers\": " + layers +
           ", \"styles\": " + styles + ", \"dimstyles\": " + dimstyles + ", \"header\": " + header;
}

}  // namespace

// Does nothing unless QEV_DXF_CHECK_DIR is set and not empty, and writes no JSON when the DXF save
// fails.
void KeepDrawingForCheck(AcDbDatabase* db, const std::string& name) {
    const char* dir = std::getenv("QEV_DXF_CHECK_DIR");
    if (!dir || !*dir) return;
    std::string base = std::string(dir) + "/" + name;
    if (dxf::WriteDrawingFile(db, base + ".dxf") != Acad::eOk) return;

    arxsim::InternalAccess internal;
    std::string json = "{\"blocks\": {";
    bool firstBlock = true;
    auto* blocks = arxsim::Peek<AcDbBlockTable>(db->blockTableId());
    for (AcDbObjectId id : arxsim::SymbolTableAccess::RecordIds(blocks)) {
        auto* block = arxsim::Peek<AcDbBlockTableRecord>(id);
        // Layout blocks are left out. Every other live block is listed with the tags of its live
        // attribute definitions, and that list may be empty.
        if (!block || block->isErased() || block->isLayout()) continue;
        json += (firstBlock ? "" : ", ") + Json(arxsim::SymbolTableAccess::Name(block)) + ": [";
        firstBlock = false;
        bool first = true;
        for (AcDbObjectId eid : arxsim::SymbolTableAccess::EntityIds(block)) {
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
    for (AcDbObjectId id : arxsim::SymbolTableAccess::EntityIds(space)) {
        auto* ref = arxsim::Peek<AcDbBlockReference>(id);
        if (!ref || ref->isErased()) continue;
        // A reference whose block record cannot be read is still listed, with an empty block name.
        auto* block = arxsim::Peek<AcDbBlockTableRecord>(ref->blockTableRecord());
        json += std::string(firstRef ? "" : ", ") + "{\"block\": " + Json(block ? arxsim::SymbolTableAccess::Name(block) : L"") +
                ", \"x\": " + Number(ref->position().x) + ", \"y\": " + Number(ref->position().y) +
                ", \"attributes\": [";
        firstRef = false;
        bool first = true;
        for (AcDbObjectId aid : arxsim::EntityAccess::AttributeIds(ref)) {
            auto* a = arxsim::Peek<AcDbAttribute>(aid);
            if (!a || a->isErased()) continue;
            json += std::string(first ? "" : ", ") + "[" + Json(a->tag().GetString()) + ", " +
                    Json(a->textString().GetString()) + "]";
            first = false;
        }
        json += "]}";
    }
    // Contents supplies the remaining members. The temporary stream is written and closed within
    // this statement, and binary mode writes the final newline as a single "\n".
    json += "], " + Contents(db) + "}\n";
    std::ofstream(base + ".json", std::ios::binary) << json;
}
