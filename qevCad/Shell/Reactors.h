// Document and event reactors of the application. Nothing constructs them at
// present; they attach themselves when built with the attach flag.
#pragma once
#include "StdAfx.h"

class rdk_DocReactor : public AcApDocManagerReactor {
public:
    explicit rdk_DocReactor(bool autoAttach = false);
    ~rdk_DocReactor() override;
    void documentCreated(AcApDocument* doc) override;
    void documentToBeActivated(AcApDocument* doc) override;

private:
    bool m_attached = false;
};

class rdk_EventReactor : public AcRxEventReactor {
public:
    explicit rdk_EventReactor(bool autoAttach = false);
    ~rdk_EventReactor() override;
    void saveComplete(AcDbDatabase* database, const ACHAR* actualName) override;

private:
    bool m_attached = false;
};
