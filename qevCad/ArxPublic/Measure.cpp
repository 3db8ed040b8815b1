#include "ArxPublic/Measure.h"

#include <cmath>

#include "ArxPublic/ArxUtility.h"
#include "ArxPublic/FrameGeometry.h"
#include "ArxPublic/GeomSelect.h"
#include "Public/PlugInFiles.h"
#include "Public/TextUtils.h"
#include "TitleBlock.h"

namespace {

const double kSmallestWindow = 10.0;

bool IsWindow(const AcGePoint3d& ptLB, const AcGePoint3d& ptRT) {
    return ptLB.distanceTo(ptRT) >= kSmallestWindow;
}

// The frame's window LB-RT; false without frame points.
bool FrameWindow(AcDbObjectId frameId, AcGePoint3d& ptLB, AcGePoint3d& ptRT) {
    AcGeScale3d scale;
    AcGePoint3dArray points;
    GetFramePoints(frameId, &scale, points);
    if (points.length() <= kFrameRT) return false;
    ptLB = points[kFrameLB];
    ptRT = points[kFrameRT];
    return true;
}

}  // namespace

bool CheckThickness(double measured, CMapStringToString* attributes, bool showMessage) {
    CString thick;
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

int CountLinesOnLayer(AcDbObjectId frameId, const CString& layer) {
    CDocLock lock;
    AcGePoint3d ptLB, ptRT;
    if (!FrameWindow(frameId, ptLB, ptRT)) return 0;
    return CountLinesOnLayer(ptLB, ptRT, layer);
}

int CountLinesOnLayer(const AcGePoint3d& ptLB, const AcGePoint3d& ptRT, const CString& layer) {
    CDocLock lock;
    if (!IsWindow(ptLB, ptRT)) return 0;
    const CString line = L"\n选择图层:" + layer + L"上的直线：";
    acutPrintf(L"%s", line.GetString());
    CTempZoom zoom(ptLB, ptRT);
    AcDbObjectIdArray ids;
    resbuf* filter = acutBuildList(RTDXF0, L"LINE", 8, layer.GetString(), RTNONE);
    SelectInWindow(ptLB, ptRT, filter, L"W", ids);
    acutRelRb(filter);
    return ids.length();
}

void ReadBendLineLayer(CString& layer, int& linesPerBend) {
    layer = L"bend";
    linesPerBend = 2;
    CStringArray items;
    ReadConfigList(L"DIAPROC", L"BendLineLayerQty", items);
    if (items.GetSize() < 2) return;
    layer = items[0];
    const int lines = _wtoi(items[1]);
    if (lines >= 1) linesPerBend = lines;
}

CString PrintBinary(int value) {
    unsigned int rest = static_cast<unsigned int>(value);
    CString digits;
    for (int i = 0; i < 32; ++i) {
        digits.Insert(0, rest % 2 ? L'1' : L'0');
        rest /= 2;
        if (rest == 0) break;
    }
    const CString line = L"\n二进制数是：" + digits + L"\n";
    acutPrintf(L"%s", line.GetString());
    return CString();
}
