// The grid's export to a text file, reporting its progress in the progress
// window while it exports the selected rows or all rows.
#pragma once
#include "vcl/DBGridEh.h"

// Writes the exported rows (fields separated by tabs) to `lines`.
void ExportDBGridEh(TDBGridEh* grid, TStrings* lines, bool exportAll);
// The export written to a file as ANSI text.
void SaveDBGridEhToExportFile(TDBGridEh* grid, const String& fileName, bool exportAll);
