// A run with the settings program's forms made as its WinMain makes them,
// installed in a fresh folder with a copy of the shipped Config.ini and the
// stand-in error library beside it.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "UBlockset.h"
#include "UProcessDlg.h"
#include "UShowPic.h"
#include "sim/run.h"
#include "sim/script.h"
#include "sim/transcript.h"
#include "vcl/formsim.h"

class BlocksetTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The program's folder and its files.
    std::string Path(const std::string& name) const { return m_folder + "/" + name; }
    std::string ReadFile(const std::string& name) const;
    void WriteFile(const std::string& name, const std::string& bytes) const;
    std::string Config() const { return ReadFile("Config.ini"); }
    // Puts a library in place of FaultBook.dll ("" removes it).
    void InstallFaultBook(const std::string& from) const;

    // Queues one script line; Run lets the application take the input.
    void Script(const std::wstring& line) { sim::Script::Get().PushLine(line); }
    void RunApp() { Application->Run(); }
    std::string Transcript() const { return sim::Transcript::Get().Text(); }
    // Selects a column the way the user does: the tab, then the column.
    void SelectColumn(const std::wstring& tab, int column);
    // Replaces an edit's text as the user does.
    void Edit(const std::wstring& edit, const std::wstring& text);
    void Save();

    sim::Run m_run;
    std::string m_folder;
    TApplication* m_app = nullptr;
};

size_t CountOf(const std::string& haystack, const std::string& needle);
