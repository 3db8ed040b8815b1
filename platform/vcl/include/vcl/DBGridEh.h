// A minimal data set and grid, enough for the programs' export progress:
// records of texts with a cursor and bookmarks, a grid with its selected rows.
#pragma once
#include <vector>

#include "vcl/Controls.h"

typedef int TBookmark;

class TDataSet : public TComponent {
public:
    using TComponent::TComponent;
    std::vector<String> FieldNames;
    std::vector<std::vector<String>> Records;

    int RecordCount() const { return static_cast<int>(Records.size()); }
    // The current record from 1; 0 when there is none.
    int RecNo() const { return Eof() && Records.empty() ? 0 : m_cursor + 1; }
    void First() { m_cursor = 0; }
    void Next() {
        if (m_cursor < RecordCount()) ++m_cursor;
    }
    bool Eof() const { return m_cursor >= RecordCount(); }
    TBookmark GetBookmark() const { return m_cursor; }
    void GotoBookmark(TBookmark bookmark) { m_cursor = bookmark; }
    // Text of a field of the current record ("" beyond the record).
    String FieldText(int field) const;

private:
    int m_cursor = 0;
};

enum TDBGridEhSelectionType { gstNon, gstRecordBookmarks, gstRectangle, gstColumns, gstAll };

class TDBGridEh : public TWinControl {
public:
    using TWinControl::TWinControl;
    TDataSet* DataSet = nullptr;
    TDBGridEhSelectionType SelectionType = gstNon;
    std::vector<TBookmark> SelectedRows;

protected:
    WindowSpec Spec() const override { return {L"TDBGridEh", WS_TABSTOP, 0}; }
};
