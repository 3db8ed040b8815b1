// Panels and images.
#pragma once
#include "vcl/StdCtrls.h"

class TPanel : public TWinControl {
public:
    using TWinControl::TWinControl;
    int BevelOuter = 0;

protected:
    WindowSpec Spec() const override { return {L"TPanel", 0, 0}; }
};

// A picture: only a JPEG's header is read, for its size.
class TPicture {
public:
    void LoadFromFile(const String& fileName);  // EFCreateError when unreadable
    void LoadFromBytes(const std::string& bytes);
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    bool Empty() const { return m_width == 0; }

private:
    int m_width = 0;
    int m_height = 0;
};

class TImage : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;
    TPicture* Picture() { return &m_picture; }
    bool Center = false;

private:
    TPicture m_picture;
};
