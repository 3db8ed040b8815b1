// The drawing library's symbol-table layer: the library's error line, record
// names, generic access to the nine symbol tables by the class of their
// records, and the creators of layers, text styles and dimension styles.
// Operations work on the working database unless given another one; failure
// comes back as a status, false or the null id, never as an exception.
#pragma once
#include "StdAfx.h"

// Prints "\nARX ERROR: %s" with the platform's text for a status other than eOk.
void PrintArxError(Acad::ErrorStatus es);
// A warning box with an OK button; returns the button pressed.
int ShowAlert(const CString& text);

// The record's name. A null id gives "AcDbObjectId::kNull" and eNullObjectId;
// an id that is no symbol-table record prints the error line and gives eInvalidInput.
Acad::ErrorStatus GetSymbolName(AcDbObjectId& id, CString& name);

// The table whose records are of `recordClass` (one of the nine record
// classes), opened in `mode`; null after printing the error line.
AcDbSymbolTable* OpenSymbolTable(AcRxClass* recordClass, AcDb::OpenMode mode, AcDbDatabase* db = nullptr);
// The live record of that name; eInvalidInput when the table cannot be opened.
Acad::ErrorStatus GetSymbolId(AcRxClass* recordClass, const CString& name, AcDbObjectId& id,
                              AcDbDatabase* db = nullptr);
bool SymbolExists(AcRxClass* recordClass, const CString& name, AcDbDatabase* db = nullptr);
// Appends the ids of the live records in table order (hidden layers too).
Acad::ErrorStatus CollectSymbolIds(AcRxClass* recordClass, AcDbObjectIdArray& ids, AcDbDatabase* db = nullptr);

// Adds a new record to an open table: closed when added, deleted when refused.
Acad::ErrorStatus AddSymbolRecord(AcDbSymbolTable* table, AcDbSymbolTableRecord* record);
// Adds a new record to the working database's table of its class: closed
// when added (true), deleted otherwise (false).
bool AddToSymbolTable(AcDbSymbolTableRecord* record);
// Names a record; a refused name prints the error line and shows
// "Invalid Symbol Name: \"name\"". On refusal a record of a drawing is
// closed, a new one is left to the caller.
Acad::ErrorStatus SetSymbolName(AcDbSymbolTableRecord* record, const CString& name);
// Renames the record behind the id, silently.
Acad::ErrorStatus RenameSymbol(AcDbObjectId id, const CString& name);

// True when the name exists (left unchanged) or the new record was added.
bool AddLayer(const CString& name, Adesk::UInt16 colorIndex);
bool AddTextStyle(const CString& name, const CString& fontFileName, double xScale);
bool AddDimStyle(const CString& name, Adesk::UInt16 colorIndex, AcDbObjectId textStyleId);

// The id of the record of that name, created when missing; null when
// nothing could be had. They report nothing.
AcDbObjectId GetOrCreateLayer(const CString& name, Adesk::UInt16 colorIndex);
AcDbObjectId GetOrCreateTextStyle(const CString& name, const CString& fontFileName, double xScale);
// The text style "OSTREL" of the tables (font file "宋体", x scale 0.8).
AcDbObjectId GetTableTextStyle();
// The text style of that name, or null; creates nothing.
AcDbObjectId GetTextStyleId(const CString& name);
// The dimension style of that name, created with arrow size 3, extension 3,
// text above the line and text height 3 when missing, and made current.
AcDbObjectId GetOrCreateDimStyle(const CString& name);
// The dimension style of that name; when missing, a copy of `baseName` with
// DIMSCALE = scale (or a new style as above when the base is missing too).
// It is made current, and the system variable "dimscale" is set to the
// scale in every case.
AcDbObjectId GetOrCreateDimStyle(const CString& name, const CString& baseName, double scale);
