#include "LispFunctions.h"

#include "StdAfx.h"

#include <cstdlib>
#include <cwchar>

namespace {

// A symbol that is not set or holds no text reads as the empty text.
CString ReadTextSymbol(const ACHAR* name) {
    resbuf* rb = nullptr;
    CString value;
    if (acedGetSym(name, &rb) == RTNORM && rb && rb->restype == RTSTR && rb->resval.rstring)
        value = rb->resval.rstring;
    acutRelRb(rb);
    return value;
}

void PutTextSymbol(const ACHAR* name, const CString& text) {
    resbuf* rb = acutNewRb(RTSTR);
    rb->resval.rstring = static_cast<ACHAR*>(std::malloc((text.GetLength() + 1) * sizeof(ACHAR)));
    std::wmemcpy(rb->resval.rstring, text.GetString(), text.GetLength() + 1);
    acedPutSym(name, rb);
    acutRelRb(rb);
}

}  // namespace

int LispGetFilePathName() {
    CString csTitle = ReadTextSymbol(L"filepathname");
    int iFlags = _wtoi(ReadTextSymbol(L"filepathtype"));
    CString csDefaultName = ReadTextSymbol(L"defaultfilename");
    CString csExtensions = ReadTextSymbol(L"defaultfileext");

    CString csDiaName = csTitle == L"只读打开dwg文档,请选择图框..." ? L"OpenFileReadOnly" : L"Select File";
    resbuf* result = nullptr;
    int iResult = acedGetFileNavDialog(csTitle, csDefaultName, csExtensions, csDiaName, iFlags, &result);
    if (iResult == RTNORM && result && result->restype == RTSTR && result->resval.rstring) {
        CString csFilePath = result->resval.rstring;
        PutTextSymbol(L"filepathname", csFilePath);
        // A path without a backslash gives an empty folder, which is refused.
        // A file at a drive's root keeps the backslash: "C:" alone would name
        // that drive's remembered folder, not its root.
        int iSlash = csFilePath.ReverseFind(L'\\');
        SetCurrentDirectoryW(csFilePath.Left(iSlash == 2 && csFilePath[1] == L':' ? iSlash + 1 : iSlash));
    } else {
        PutTextSymbol(L"filepathname", L"");
    }
    acutRelRb(result);
    acedRetVoid();
    return RSRSLT;
}
