// The stand-in's side of the spreadsheet application, for the host and the
// tests: the switch that makes it unavailable, where workbooks left open are
// written, the automation log and the workbooks still open.
#pragma once
#include <map>
#include <string>
#include <vector>

namespace excelsim {

// The run setting naming the folder (Linux path) where workbooks left open
// are written; the working folder when unset.
inline const char* const kOutputFolderSetting = "excel.output";

// "Excel unavailable": CreateDispatch of the application fails.
void SetUnavailable(bool unavailable);

// The run setting that, set to "off", keeps no automation log: a program run
// for a user (qevhost) never reads it, and a workbook of thousands of rows
// makes a call per cell.
inline const char* const kAutomationLogSetting = "excel.log";

// One automation call: object kind, member, arguments and result as texts.
struct LogEntry {
    std::string object;
    std::string member;
    std::vector<std::string> args;
    std::string result;
};
const std::vector<LogEntry>& AutomationLog();

// A cell as stored: a number, a text or a formula (kept as its text).
struct Cell {
    enum Kind { Text, Number, Formula } kind = Text;
    std::string text;  // UTF-8; for numbers the text written
    double number = 0;
};

// A workbook left open by an application released without Quit.
struct OpenWorkbook {
    std::string name;        // UTF-8, as the application names it
    std::string writtenTo;   // the .xlsx file written for it
    bool applicationVisible = false;
    // Sheet name -> (row, column) -> cell, rows and columns from 1.
    std::vector<std::pair<std::string, std::map<std::pair<int, int>, Cell>>> sheets;
};
const std::vector<OpenWorkbook>& OpenWorkbooks();

}  // namespace excelsim
