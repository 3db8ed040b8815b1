/*
 * Turns a grid's dataset into tab-separated text lines: first a header of field names, then the
 * rows the grid's selection chooses, or all rows. The multi-row cases post one progress line per
 * row to the process window. The current record is bookmarked first and restored at the end, so
 * the grid keeps its position after the export.
 */
#include "UGridExport.h"

#include "UProcessDlg.h"

namespace {

// The current record's field texts, in the dataset's field order, joined by tabs.
String RecordLine(const TDataSet* data) {
    String line;
    for (size_t f = 0; f < data->FieldNames.size(); ++f) line += (f ? L"\t" : L"") + data->FieldText(static_cast<int>(f));
    return line;
}

}  // namespace

void ExportDBGridEh(TDBGridEh* grid, TStrings* lines, bool exportAll) {
    TDataSet* data = grid->DataSet;
    // Without a dataset, `lines` is left untouched, header included.
    if (!data) return;
    String header;
    for (size_t f = 0; f < data->FieldNames.size(); ++f) header += (f ? L"\t" : L"") + data->FieldNames[f];
    lines->Add(header);
    TBookmark current = data->GetBookmark();
    if (!exportAll && grid->SelectionType == gstRecordBookmarks) {
        int count = static_cast<int>(grid->SelectedRows.size());
        // Counting from 1 makes progress read 1 / n through n / n; 4 selected rows move the bar to
        // 0.25, 0.5, 0.75 and 1. No selected rows gives the header alone.
        for (int i = 1; i <= count; ++i) {
            AddProcessMsg(Format(L"正在导出选中的%d / %d数据...", i, count), clBlack, static_cast<double>(i) / count);
            data->GotoBookmark(grid->SelectedRows[static_cast<size_t>(i - 1)]);
            lines->Add(RecordLine(data));
        }
    } else if (exportAll || grid->SelectionType == gstAll) {
        // This moves the dataset's cursor; the bookmark taken above puts it back.
        data->First();
        while (!data->Eof()) {
            AddProcessMsg(Format(L"正在所有导出%d / %d数据...", data->RecNo(), data->RecordCount()), clBlack,
                          static_cast<double>(data->RecNo()) / data->RecordCount());
            lines->Add(RecordLine(data));
            data->Next();
        }
    } else if (!data->Eof()) {
        // A rectangle, whole columns or the current cell: no progress lines.
        lines->Add(RecordLine(data));
    }
    data->GotoBookmark(current);
}

void SaveDBGridEhToExportFile(TDBGridEh* grid, const String& fileName, bool exportAll) {
    TStringList lines;
    ExportDBGridEh(grid, &lines, exportAll);
    lines.SaveToFile(fileName);
}
