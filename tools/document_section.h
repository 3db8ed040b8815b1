// The part of a committed document that a tool writes: the text between a
// begin and an end marker line, written anew or, with --check, compared.
#pragma once
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

struct DocumentSection {
    DocumentSection(std::filesystem::path document_, std::string tool_, std::string begin_, std::string end_)
        : document(std::move(document_)), tool(std::move(tool_)), begin(std::move(begin_)), end(std::move(end_)) {}

    std::filesystem::path document;
    std::string tool, begin, end;
    std::string text;  // the whole document as read
    size_t from = 0, to = 0;

    // Reads the document; false, saying why on standard error, when it
    // cannot be read or lacks the markers.
    bool Read() {
        std::ifstream in(document);
        std::stringstream read;
        read << in.rdbuf();
        text = read.str();
        from = text.find(begin);
        to = text.find(end);
        if (in && from != std::string::npos && to != std::string::npos && from < to) {
            from += begin.size();
            return true;
        }
        std::fprintf(stderr, "%s: %s has no section between the lines\n%s\n%s\n", tool.c_str(), document.c_str(),
                     begin.c_str(), end.c_str());
        return false;
    }

    // Puts `content` between the markers. The exit status: 0 written or up
    // to date, 1 out of date (check), 2 not written.
    int Write(const std::string& content, bool check) const {
        std::string written = text.substr(0, from) + "\n\n" + content + "\n" + text.substr(to);
        if (check) {
            if (written == text) return 0;
            std::fprintf(stderr, "%s: %s is out of date: run build/bin/%s from the project's root\n", tool.c_str(),
                         document.c_str(), tool.c_str());
            return 1;
        }
        std::ofstream out(document, std::ios::binary);
        out << written;
        return out ? 0 : 2;
    }
};
