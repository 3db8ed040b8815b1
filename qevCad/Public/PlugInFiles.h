// The plug-in's folder and the files kept in it: Config.ini, UserConf.ini,
// DataSource.ini (and BlockLocation.ini, the frame drawings and the
// bill-of-material template). Nothing is cached: every reader sees a file as
// it is at that moment.
#pragma once
#include "StdAfx.h"

extern const ACHAR* const g_szDataSourceIni;      // "DataSource.ini"
extern const ACHAR* const g_szDataSourceSection;  // "DATASOURCE"

// The plug-in module's own handle, stored by its entry point when the DLL is
// attached (the MFC instance handle may name another module by then) and
// cleared when it is detached.
extern HINSTANCE g_hdllInstance;

// The folder of the plug-in's own module, ending in a backslash; "" when the
// module name has no backslash.
CString GetModuleDir();

// The path of one of the plug-in's files, which all lie in its folder: its
// ini files, frame drawings and template are named through this alone.
CString PlugInFilePath(const CString& fileName);

// Reads the list [section] key of Config.ini by the list rule (CIni) into
// `items`, which is emptied first. Always TRUE.
BOOL ReadConfigList(LPCTSTR section, LPCTSTR key, CStringArray& items);

// One profile read with no default, cut to 1,023 characters.
CString ReadProfileString(LPCTSTR iniPath, LPCTSTR section, LPCTSTR key);

// SERVER and DATASERVER of DataSource.ini.
CString ReadDbServer();
CString ReadDbName();

// The stored form of the database login and password in DataSource.ini.
// This is obfuscation, not protection: a fixed shift of the low seven bits
// of each character, which anyone who compares a stored value with its plain
// text undoes. It is kept because existing DataSource.ini files are written
// this way and every user of the shared folder must read the file. Only
// characters from U+0020 to U+007E come back unchanged; others lose their
// upper bits. The decoded password must never be printed or shown.
CString EncodeStoredText(LPCTSTR text);
CString DecodeStoredText(LPCTSTR stored);
// Writes `plainText` in its stored form, enclosed in double quotes when the
// stored form begins or ends with a blank or a quote, which a profile read
// would otherwise strip.
BOOL WriteStoredText(LPCTSTR iniPath, LPCTSTR section, LPCTSTR key, LPCTSTR plainText);
// ReadProfileString and DecodeStoredText.
CString ReadStoredText(LPCTSTR iniPath, LPCTSTR section, LPCTSTR key);

// Creates an empty file, with its missing folders, when none can be opened
// for reading (UserConf.ini when a dialog that keeps state opens). The
// result is not checked by callers: the reads then give their defaults.
void CreateEmptyFileIfMissing(LPCTSTR path);

// UserConf.ini [DIAFRAME] FieldToPartNo, default "PartNo".
CString ReadFieldToPartNo();

// The current local date "%Y/%m/%d" and time "%H:%M:%S", read once.
void GetNowStrings(CString& date, CString& time);
// The current local year "%Y" and minute of the hour "%M", read once.
void GetYearMinuteStrings(CString& year, CString& minute);

// Combo and list boxes filled from ini lists (the list rule of CIni).
// Each control of `ids` gets the list of the key at the same position; with
// `keepText` the text a control showed stays as its text, otherwise the
// first item is selected. Controls are reached through their messages, so a
// control of another kind ignores what it does not understand.
void FillCombosFromIni(CWnd* dialog, const CUIntArray& ids, const CStringArray& keys, LPCTSTR iniPath,
                       LPCTSTR section, BOOL keepText);
BOOL FillComboFromIni(CComboBox* combo, LPCTSTR iniPath, LPCTSTR section, LPCTSTR key);
BOOL FillListBoxFromIni(CListBox* listBox, LPCTSTR iniPath, LPCTSTR section, LPCTSTR key);
