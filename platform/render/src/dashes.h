// Linetype patterns along the lines a page draws: which stretches of a
// polyline are inked (dashes and dots) and which are left (gaps).
#pragma once
#include <cmath>
#include <string>
#include <vector>

namespace render {

// A linetype's elements in the order they repeat, in the entity's units and
// already scaled: a dash (> 0), a gap (< 0) or a dot (0).
struct DashPattern {
    std::vector<double> elements;
    double length = 0;  // the sum of the elements' lengths
    bool solid() const { return elements.empty() || !(length > 0); }
    // A text or shape of a complex linetype, placed where its element ends:
    // moved by (x, y) along and across the line, turned by `rotation` from
    // the line's direction (or from the x axis when `absolute`).
    struct Mark {
        size_t element = 0;
        std::wstring text;
        bool shape = false;  // a shape of a shape file (which the page cannot draw)
        bool absolute = false;
        double height = 0, rotation = 0, x = 0, y = 0;
    };
    std::vector<Mark> marks;
};

// Walks one pattern along consecutive segments, the phase running on from
// segment to segment as it does along one polyline.
class DashWalker {
public:
    explicit DashWalker(const DashPattern& pattern) : m_pattern(pattern) {}
    // A segment from device point (x0, y0) to (x1, y1) that measures
    // `length` in the entity's units. Calls dash(x0, y0, x1, y1) for each
    // inked stretch (a dot has both ends on one point); false when the
    // pattern would be too fine to see on the device (under two units of it
    // a repeat) or too many dashes: the caller then draws the segment solid.
    template <typename Dash>
    bool segment(double x0, double y0, double x1, double y1, double length, Dash&& dash) {
        return segment(x0, y0, x1, y1, length, dash, [](size_t, double) {});
    }
    // The same, calling ended(element, at) where an element of the pattern
    // ends, `at` entity units along the segment.
    template <typename Dash, typename Ended>
    bool segment(double x0, double y0, double x1, double y1, double length, Dash&& dash, Ended&& ended) {
        double device = std::hypot(x1 - x0, y1 - y0);
        if (!(length > 0)) return true;
        double perUnit = device / length;
        if (m_pattern.length * perUnit < 2.0 || length / m_pattern.length > 200000) {
            skip(length);
            return false;
        }
        double at = 0;  // along the segment, entity units
        double dx = (x1 - x0) / length, dy = (y1 - y0) / length;
        while (at < length) {
            double element = m_pattern.elements[m_index];
            double left = std::fabs(element) - m_into;
            double end = std::min(length, at + left);
            if (element > 0) dash(x0 + dx * at, y0 + dy * at, x0 + dx * end, y0 + dy * end);
            else if (element == 0 && m_into == 0) dash(x0 + dx * at, y0 + dy * at, x0 + dx * at, y0 + dy * at);
            if (at + left <= length) {
                ended(m_index, at + left);
                next();
            } else {
                m_into += end - at;
            }
            at = end;
        }
        return true;
    }

    // The phase moves on by a length drawn without the pattern.
    void skip(double length) {
        if (m_pattern.solid() || !(length > 0) || !std::isfinite(length)) return;
        double rest = std::fmod(length + m_into, m_pattern.length);
        m_into = 0;
        while (rest > 0) {
            double e = std::fabs(m_pattern.elements[m_index]);
            if (rest < e) {
                m_into = rest;
                break;
            }
            rest -= e;
            m_index = (m_index + 1) % m_pattern.elements.size();
        }
    }

private:
    void next() {
        m_index = (m_index + 1) % m_pattern.elements.size();
        m_into = 0;
    }
    const DashPattern& m_pattern;
    size_t m_index = 0;
    double m_into = 0;  // how far into the current element the walk is
};

}  // namespace render
