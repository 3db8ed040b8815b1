// The words of a PDF page as pdftotext -bbox reads them: what the shop's
// reader sees, each word with its box.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "TestRun.h"

// One word, in points from the page's top left.
struct PdfWord {
    std::string text;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    double width() const { return x1 - x0; }
};

// The words of the file's first page, in reading order.
inline std::vector<PdfWord> PdfWords(const std::string& path) {
    std::vector<PdfWord> words;
    const std::string html = Output("pdftotext -bbox -f 1 -l 1 '" + path + "' -");
    const std::string open = "<word ";
    for (size_t at = html.find(open); at != std::string::npos; at = html.find(open, at + 1)) {
        size_t close = html.find('>', at), end = html.find("</word>", at);
        if (close == std::string::npos || end == std::string::npos) break;
        PdfWord word;
        if (std::sscanf(html.c_str() + at, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"", &word.x0,
                        &word.y0, &word.x1, &word.y1) != 4)
            continue;
        word.text = html.substr(close + 1, end - close - 1);
        words.push_back(word);
    }
    return words;
}
