// The main form: the column settings of the three table sections of
// Config.ini beside the executable, edited one column at a time.
#pragma once
#include "vcl/Buttons.h"
#include "vcl/ComCtrls.h"
#include "vcl/ExtCtrls.h"

class TFBlockset : public TForm {
public:
    explicit TFBlockset(TComponent* owner);

    TPageControl* PageControl1;
    TTabSheet* TabSheet1;
    TTabSheet* TabSheet2;
    TTabSheet* TabSheet3;
    TPanel* Panel2;
    TLabel* Label1;
    TListBox* ListBox1;
    TComboBox* ComboBox1;
    TGroupBox* GroupBox1;
    TLabel* Label2;
    TEdit* E_ListWidth;
    TBitBtn* BitBtn1;
    TGroupBox* GroupBox2;
    TLabel* Label3;
    TEdit* E_BlkTag;
    TLabel* Label4;
    TEdit* E_BlkPrompt;
    TLabel* Label5;
    TEdit* E_BlkWidth;
    TCheckBox* Ckb_BlkVisible;
    TBitBtn* BitBtn2;
    TBitBtn* Bt_Save;
    TLabel* Label6;

    void FormCreate(TObject* sender);
    void PageControl1Change(TObject* sender);
    void ListBox1Click(TObject* sender);
    void BitBtn1Click(TObject* sender);
    void BitBtn2Click(TObject* sender);
    void Bt_SaveClick(TObject* sender);

    // The value of a key in Config.ini beside the executable; when the file
    // is missing, an error report and "".
    String ReadConfigString(const String& section, const String& key, const String& defaultValue);
    // The key's ";" list into ComboBox1.
    void LoadIniList(const String& section, const String& key);
    // Replaces entry `index` of the key's list and writes the list back.
    // False, writing nothing, when the list has no such entry.
    bool WriteIniListItem(const String& section, const String& key, int index, const String& value);
    // Whether the key's list comes back whole and still would with `value`
    // at `index`: TIniFile reads at most kIniValueLimit characters (a value
    // that long may have been cut) and SplitString keeps 1,001 entries.
    bool ListFitsLimits(const String& section, const String& key, int index, const String& value);
    static constexpr size_t kIniValueLimit = 2047;
    // Whether a typed width is one the plug-in takes: a whole number from 1
    // to kLargestWidth, blanks around it allowed. The plug-in reads any other
    // text as its leading number, so "abc" would be a column of width 0.
    static bool IsColumnWidth(const String& text);
    static constexpr int kLargestWidth = 100000;

    String CurSection;

private:
    String ConfigFile() const;
    // The list in ComboBox1 joined with ";", `value` in place of entry `index`.
    String JoinWithItem(int index, const String& value) const;
};

extern TFBlockset* FBlockset;
