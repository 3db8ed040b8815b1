// Notes on what a read passed over or kept as read: each an Advisory, and
// counted per kind so the user gets one line per kind, not one per entity.
#include <algorithm>

#include "dxfimpl.h"
#include "sim/diag.h"

namespace dxf {

namespace {

struct Kind {
    std::string pattern;  // the text with its quoted names left out
    std::string first;    // the first text of the kind, as it stood
    size_t count = 0;
    std::vector<std::string> names;
};

std::vector<Kind>& Kinds() {
    static auto* kinds = new std::vector<Kind>();
    return *kinds;
}

// "the layer 'A' is unknown" gives the pattern "the layer '…' is unknown" and the name A.
std::string Pattern(const std::string& text, std::vector<std::string>& names) {
    std::string out;
    size_t at = 0;
    for (;;) {
        size_t open = text.find('\'', at);
        size_t close = open == std::string::npos ? open : text.find('\'', open + 1);
        if (close == std::string::npos) break;
        out += text.substr(at, open - at) + "'…'";
        names.push_back(text.substr(open + 1, close - open - 1));
        at = close + 1;
    }
    return out + text.substr(at);
}

}  // namespace

void ClearNotes() { Kinds().clear(); }

void Note(const char* code, int line, const std::string& text) {
    sim::Advisory("dxf", code, (line > 0 ? "line " + std::to_string(line) + ": " : std::string()) + text);
    std::vector<std::string> names;
    std::string pattern = Pattern(text, names);
    auto& kinds = Kinds();
    auto it = std::find_if(kinds.begin(), kinds.end(), [&](const Kind& k) { return k.pattern == pattern; });
    if (it == kinds.end()) {
        kinds.push_back({pattern, text, 0, {}});
        it = kinds.end() - 1;
    }
    ++it->count;
    for (std::string& name : names)
        if (it->names.size() <= 3 && std::find(it->names.begin(), it->names.end(), name) == it->names.end())
            it->names.push_back(std::move(name));
}

std::vector<std::string> LastReadNotes() {
    std::vector<std::string> out;
    for (const Kind& k : Kinds()) {
        if (k.count == 1) {
            out.push_back(k.first);
            continue;
        }
        std::string line = std::to_string(k.count) + " × " + k.pattern;
        if (!k.names.empty()) {
            line += " (";
            for (size_t i = 0; i < k.names.size() && i < 3; ++i) line += (i ? ", '" : "'") + k.names[i] + "'";
            line += k.names.size() > 3 ? ", …)" : ")";
        }
        out.push_back(line);
    }
    return out;
}

}  // namespace dxf
