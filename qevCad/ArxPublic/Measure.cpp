/*
 * Measures what a frame's window holds by selecting entities in it. Each measurement has a frame
 * form, which takes the window from the frame's LB and RT points through FrameWindow, and a
 * two-corner form that does the work. The two-corner form rejects a window under kSmallestWindow,
 * zooms to it with CTempZoom, builds a filter list, selects wholly enclosed entities, frees the
 * filter and reads the ids. Thickness reads one dimension on one layer, GetMaxDimensions sorts
 * rotated dimensions by their group 50 angle, and bend counting divides a line count by a number
 * read from configuration.
 */
#include "Measure.h"

#include <cmath>

#include "ArxUtility.h"
#include "FrameGeometry.h"
#include "GeomSelect.h"
#include "PlugInFiles.h"
#include "SharedTexts.h"
#include "TextUtils.h"
#include "TitleBlockTags.h"

namespace {

const double kSmallestWindow = 10.0;
const ACHAR* const kThicknessLayer = L"banhou-dim";
// Group 70 of a rotated linear dimension: type 0 with its flag 32, and 128
// when its text was moved.
const int kRotatedType = 32;
// Both values are compared for equality, not as bit masks, so a group 70 with any other bit set,
// such as an aligned dimension's 33, is not taken.
const int kRotatedTypeTextMoved = 160;

// The test is on the corner distance, not on width or height: (0,0)-(8,6) is 10 apart and passes,
// while (0,0)-(6,6) is about 8.49 apart and measures 0.
bool IsWindow(const AcGePoint3d& ptLB, const AcGePoint3d& ptRT) {
    return ptLB.distanceTo(ptRT) >= kSmallestWindow;
}

// The frame's window LB-RT; false without frame points or for a frame with
// a problem, whose window misses its drawing.
bool FrameWindow(const PlacedFrame& frame, AcGePoint3d& ptLB, AcGePoint3d& ptRT) {
    // A frame whose problem text is not empty is refused, so every frame form returns 0 for it
    // before any zoom or selection.
    if (!frame.HasPoints() || !frame.problem.IsEmpty()) return false;
    ptLB = frame.points[kFrameLB];
    ptRT = frame.points[kFrameRT];
    return true;
}

}  // namespace

double GetPlateThickness(const PlacedFrame& frame) {
    CDocLock lock;
    AcGePoint3d ptLB, ptRT;
    if (!FrameWindow(frame, ptLB, ptRT)) return 0;
    return GetPlateThickness(ptLB, ptRT);
}

double GetPlateThickness(const AcGePoint3d& ptLB, const AcGePoint3d& ptRT) {
    CDocLock lock;
    if (!IsWindow(ptLB, ptRT)) return 0;
    // The view is zoomed to the window for the rest of the function so that the window selection
    // sees the entities; CTempZoom going out of scope gives the view back.
    CTempZoom zoom(ptLB, ptRT);
    AcDbObjectIdArray ids;
    // RTDXF0 is group 0, the entity type, and 8 is the layer, so only dimensions on
    // kThicknessLayer are selected.
    resbuf* filter = acutBuildList(RTDXF0, L"DIMENSION", 8, kThicknessLayer, RTNONE);
    SelectInWindow(ptLB, ptRT, filter, L"W", ids);
    acutRelRb(filter);
    // With several matching dimensions only ids[0] is read, whichever one the selection put first.
    if (ids.isEmpty()) return 0;
    AcDbDimension* dimension = nullptr;
    if (acdbOpenObject(dimension, ids[0], AcDb::kForRead) != Acad::eOk) return 0;
    double value = 0;
    // A failed measurement reads as 0, the same as finding no dimension.
    if (dimension->measurement(value) != Acad::eOk) value = 0;
    dimension->close();
    return value;
}

double GetMaxDimensions(const PlacedFrame& frame, double* pMaxX, double* pMaxY) {
    CDocLock lock;
    AcGePoint3d ptLB, ptRT;
    if (!FrameWindow(frame, ptLB, ptRT)) return 0;
    return GetMaxDimensions(ptLB, ptRT, pMaxX, pMaxY);
}

double GetMaxDimensions(const AcGePoint3d& ptLB, const AcGePoint3d& ptRT, double* pMaxX, double* pMaxY) {
    CDocLock lock;
    double maxX = 0, maxY = 0, last = 0;
    // The outputs are zeroed before any check, so a window that is too small or holds no dimension
    // reports 0 and 0.
    if (pMaxX) *pMaxX = 0;
    if (pMaxY) *pMaxY = 0;
    if (!IsWindow(ptLB, ptRT)) return 0;
    CTempZoom zoom(ptLB, ptRT);
    AcDbObjectIdArray ids;
    // The "<and" ... "and>" pair wraps a single type test, so this selects every dimension in the
    // window on any layer.
    resbuf* filter = acutBuildList(-4, L"<and", RTDXF0, L"DIMENSION", -4, L"and>", RTNONE);
    SelectInWindow(ptLB, ptRT, filter, L"W", ids);
    acutRelRb(filter);
    if (ids.isEmpty()) return 0;

    for (int i = 0; i < ids.length(); ++i) {
        AcDbDimension* dimension = nullptr;
        // A dimension that cannot be opened is skipped and leaves last unchanged.
        if (acdbOpenObject(dimension, ids[i], AcDb::kForRead) != Acad::eOk) continue;
        double value = 0;
        if (dimension->measurement(value) != Acad::eOk) value = 0;
        last = value;
        CString line;
        line.Format(L"\n%s  %.2f\n", L"DimText:", value);
        acutPrintf(L"%s", line.GetString());

        // Only rotated linear dimensions count (type 0 with its flag 32, the
        // text moved or not); their rotation tells the direction.
        ads_name name;
        // The DXF list is read to get groups 70 and 50; when the name lookup fails the list is
        // null, and the dimension still prints but never counts toward a maximum.
        resbuf* data = acdbGetAdsName(name, ids[i]) == Acad::eOk ? acdbEntGet(name) : nullptr;
        bool rotated = false;
        for (resbuf* rb = data; rb; rb = rb->rbnext) {
            if (rb->restype != 70) continue;
            // Each group 70 value is also printed in binary; the string PrintBinary returns is not
            // used.
            PrintBinary(rb->resval.rint);
            if (rb->resval.rint == kRotatedType || rb->resval.rint == kRotatedTypeTextMoved) rotated = true;
        }
        for (resbuf* rb = data; rotated && rb; rb = rb->rbnext) {
            if (rb->restype != 50) continue;
            // The comparison is exact: a rotation of 0.0001 radians counts as vertical.
            if (rb->resval.rreal == 0) {
                if (value > maxX) maxX = value;
            } else if (value > maxY) {
                maxY = value;
            }
        }
        // The list from acdbEntGet is released and the dimension closed before the next id is
        // opened.
        if (data) acutRelRb(data);
        dimension->close();
    }
    CString summary;
    summary.Format(L"\n%s  X max : %.2f ---Y max : %.2f\n", L"nei", maxX, maxY);
    acutPrintf(L"%s", summary.GetString());
    if (pMaxX) *pMaxX = maxX;
    if (pMaxY) *pMaxY = maxY;
    // The result is the measurement of the last dimension examined, which follows the selection's
    // order, not the largest one.
    return last;
}

bool CheckThickness(double measured, CMapStringToString* attributes, bool showMessage) {
    CString thick;
    // No attribute map, no THICK entry or an empty value all count as no mismatch.
    if (!attributes || !attributes->Lookup(g_szTagThick, thick) || thick.IsEmpty()) return false;
    const double stated = ParseLeadingNumber(thick);
    // std::round takes halves away from zero: 1.04 and 0.95 are both 1.0.
    if (std::round(stated * 10) == std::round(measured * 10)) return false;
    if (showMessage) {
        CString text;
        text.Format(L"图框内料厚(%.2f)与标注料厚(%.2f)不一致!", stated, measured);
        AfxMessageBox(text, MB_OK);
    }
    return true;
}

int CountLinesOnLayer(const PlacedFrame& frame, const CString& layer) {
    CDocLock lock;
    AcGePoint3d ptLB, ptRT;
    if (!FrameWindow(frame, ptLB, ptRT)) return 0;
    return CountLinesOnLayer(ptLB, ptRT, layer);
}

int CountLinesOnLayer(const AcGePoint3d& ptLB, const AcGePoint3d& ptRT, const CString& layer) {
    CDocLock lock;
    if (!IsWindow(ptLB, ptRT)) return 0;
    // The prompt is composed first and printed through "%s", so a percent sign in a layer name
    // prints as it is.
    const CString line = L"\n选择图层:" + layer + L"上的直线：";
    acutPrintf(L"%s", line.GetString());
    CTempZoom zoom(ptLB, ptRT);
    AcDbObjectIdArray ids;
    // Only LINE entities on the layer are counted; polylines and arcs drawn on it are not.
    resbuf* filter = acutBuildList(RTDXF0, L"LINE", 8, layer.GetString(), RTNONE);
    SelectInWindow(ptLB, ptRT, filter, L"W", ids);
    acutRelRb(filter);
    return ids.length();
}

void ReadBendLineLayer(CString& layer, int& linesPerBend) {
    // The defaults are set first, so every early return leaves a usable layer and divisor.
    layer = L"bend";
    linesPerBend = 2;
    CStringArray items;
    ReadConfigList(g_szSecProc, L"BendLineLayerQty", items);
    // A list of fewer than two items keeps both defaults; any items after the second are ignored.
    if (items.GetSize() < 2) return;
    layer = items[0];
    // _wtoi gives 0 for text that is not a number, and that keeps the default of 2.
    const int lines = _wtoi(items[1]);
    if (lines >= 1) linesPerBend = lines;
}

// Bends as the frames count them: lines on the bend layer divided by its
// lines per bend, the fraction dropped. The process table's count button
// (CDiaInsertProc::OnCountQty) has its own rule, ceil(lines / 3) on layer
// BEND; both are the shop's, each kept where it is used.
int CountBends(const AcGePoint3d& pt1, const AcGePoint3d& pt2) {
    CString layer;
    int linesPerBend = 2;
    ReadBendLineLayer(layer, linesPerBend);
    // Integer division drops the fraction: 5 lines at 2 per bend give 2 bends.
    return CountLinesOnLayer(pt1, pt2, layer) / linesPerBend;
}

int CountBends(const PlacedFrame& frame) {
    CString layer;
    int linesPerBend = 2;
    ReadBendLineLayer(layer, linesPerBend);
    // A frame without a window counts 0 lines and so 0 bends.
    return CountLinesOnLayer(frame, layer) / linesPerBend;
}

CString PrintBinary(int value) {
    // The value is taken as unsigned so that a negative int prints its 32-bit pattern: -1 prints
    // thirty-two ones.
    unsigned int rest = static_cast<unsigned int>(value);
    CString digits;
    for (int i = 0; i < 32; ++i) {
        digits.Insert(0, rest % 2 ? L'1' : L'0');
        rest /= 2;
        // The loop stops after the highest set bit, so 0 prints "0" and 160 prints "10100000".
        if (rest == 0) break;
    }
    const CString line = L"\n二进制数是：" + digits + L"\n";
    acutPrintf(L"%s", line.GetString());
    return CString();
}
