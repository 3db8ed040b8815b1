// Test and launcher controls of the forms library: what the tests read back
// (balloons shown, links of a rich edit, character formats) and the steps
// they queue for the simulated user. The programs never include this.
#pragma once
#include <string>
#include <vector>

#include "vcl/ComCtrls.h"

namespace vclsim {

// One balloon tip as it was shown.
struct BalloonRecord {
    std::wstring text;
    std::wstring title;
    int icon = 0;
    COLORREF background = 0;
    COLORREF textColour = 0;
    POINT position{0, 0};
    unsigned long long shownAt = 0;   // virtual clock
    unsigned long long hiddenAt = 0;  // 0 while shown
    bool fromWorker = false;          // made on a worker thread
};
const std::vector<BalloonRecord>& Balloons();

// The link ranges of a rich edit, in order, and the format of one character.
std::vector<CHARRANGE> Links(TRichEdit* edit);
struct CharFormat {
    DWORD effects;
    COLORREF color;
    int sizePoints;
    int charset;
    std::wstring face;
};
CharFormat FormatAt(TRichEdit* edit, int position);

// Steps of the simulated user, addressed by window.
void ClickTab(HWND pageControl, int index);
void RightClick(HWND control);
void ClickLink(HWND richEdit, int index);
void SaveDialogAnswer(const std::wstring& path);  // "cancel" cancels

// Lets time run until every worker thread has ended (balloons faded).
void EndWorkers();

}  // namespace vclsim

namespace vcl {
// Starts the stand-in's modules a program on the forms library stands on
// (Windows services, the window system), once, before its first run.
void StartPlatform();
}  // namespace vcl
