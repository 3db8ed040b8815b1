/*
 * Edits per-column settings kept in Config.ini as ";"-separated parallel lists, one ini section
 * per tab page. Changing the page picks the section and fills ListBox1 with its ListTitle list.
 * Clicking a column reads the entry at the same index from each other key's list into the fields.
 * Saving validates the typed values and then replaces that index in each writable list. ComboBox1
 * is a hidden scratch list that LoadIniList overwrites on every read, so each caller must use its
 * contents before the next load, and JoinWithItem relies on the list loaded just before it.
 */
#include "UBlockset.h"

#include "UPublicFuncs.h"
#include "UShowPic.h"
#include "vcl/IniFiles.h"

TFBlockset* FBlockset = nullptr;

namespace {

// Every call here passes the form as owner, so the form frees each control; the parent only
// decides where the control is drawn.
template <typename T>
T* Make(TComponent* owner, TWinControl* parent, const wchar_t* name, int left, int top, int width, int height) {
    T* c = new T(owner);
    c->Name = name;
    c->SetBounds(left, top, width, height);
    c->SetParent(parent);
    return c;
}

// All labels get the same 80 by 13 box; only name, caption and position differ.
TLabel* MakeLabel(TComponent* owner, TWinControl* parent, const wchar_t* name, const wchar_t* caption, int left, int top) {
    TLabel* l = Make<TLabel>(owner, parent, name, left, top, 80, 13);
    l->Caption = caption;
    return l;
}

}  // namespace

TFBlockset::TFBlockset(TComponent* owner) : TForm(owner) {
    Name = L"FBlockset";
    Caption = L"Ostrel外挂图块属性设置工具...(Ostrel 2023-02-22)";
    SetBounds(0, 0, 666, 327);
    Position = poScreenCenter;
    Font()->Name = L"Tahoma";
    OnCreate = [this](TObject* s) { FormCreate(s); };

    // The tab sheets hold no controls: this one bottom panel serves all three pages, and the page
    // only chooses which ini section is read and written.
    Panel2 = Make<TPanel>(this, this, L"Panel2", 0, 39, 660, 249);
    Panel2->Align = alBottom;
    PageControl1 = Make<TPageControl>(this, this, L"PageControl1", 0, 0, 660, 39);
    PageControl1->Align = alClient;
    PageControl1->OnChange = [this](TObject* s) { PageControl1Change(s); };
    TabSheet1 = PageControl1->AddPage(L"工艺流程图块设置");
    TabSheet1->Name = L"TabSheet1";
    TabSheet2 = PageControl1->AddPage(L"明细栏");
    TabSheet2->Name = L"TabSheet2";
    TabSheet3 = PageControl1->AddPage(L"焊接清单");
    TabSheet3->Name = L"TabSheet3";

    Label1 = MakeLabel(this, Panel2, L"Label1", L"栏位", 8, 8);
    ListBox1 = Make<TListBox>(this, Panel2, L"ListBox1", 8, 24, 160, 216);
    ListBox1->Font()->Name = L"Tahoma";
    ListBox1->Font()->Height = -13;
    ListBox1->OnClick = [this](TObject* s) { ListBox1Click(s); };
    // Never shown; it is the buffer that LoadIniList splits each list into.
    ComboBox1 = Make<TComboBox>(this, Panel2, L"ComboBox1", 8, 220, 160, 21);
    ComboBox1->Visible = false;

    GroupBox1 = Make<TGroupBox>(this, Panel2, L"GroupBox1", 180, 8, 470, 56);
    GroupBox1->Caption = L"对话框";
    Label2 = MakeLabel(this, GroupBox1, L"Label2", L"列表宽度", 12, 24);
    E_ListWidth = Make<TEdit>(this, GroupBox1, L"E_ListWidth", 100, 20, 120, 21);
    BitBtn1 = Make<TBitBtn>(this, GroupBox1, L"BitBtn1", 360, 18, 90, 25);
    BitBtn1->Caption = L"示意图";
    BitBtn1->Kind = bkHelp;
    BitBtn1->OnClick = [this](TObject* s) { BitBtn1Click(s); };

    GroupBox2 = Make<TGroupBox>(this, Panel2, L"GroupBox2", 180, 70, 470, 130);
    GroupBox2->Caption = L"工艺块";
    Label3 = MakeLabel(this, GroupBox2, L"Label3", L"块标记", 12, 24);
    E_BlkTag = Make<TEdit>(this, GroupBox2, L"E_BlkTag", 100, 20, 120, 21);
    // BlkTag is displayed but Bt_SaveClick never writes it, and the grey marks the field as not
    // editable.
    E_BlkTag->ReadOnly = true;
    E_BlkTag->Color = RGBColor(223, 223, 223);
    Label4 = MakeLabel(this, GroupBox2, L"Label4", L"块栏位名称", 12, 52);
    E_BlkPrompt = Make<TEdit>(this, GroupBox2, L"E_BlkPrompt", 100, 48, 120, 21);
    Label5 = MakeLabel(this, GroupBox2, L"Label5", L"块栏位宽度", 12, 80);
    E_BlkWidth = Make<TEdit>(this, GroupBox2, L"E_BlkWidth", 100, 76, 120, 21);
    Ckb_BlkVisible = Make<TCheckBox>(this, GroupBox2, L"Ckb_BlkVisible", 100, 104, 140, 17);
    Ckb_BlkVisible->Caption = L"块栏位是否显示";
    BitBtn2 = Make<TBitBtn>(this, GroupBox2, L"BitBtn2", 360, 18, 90, 25);
    BitBtn2->Caption = L"示意图";
    BitBtn2->Kind = bkHelp;
    BitBtn2->OnClick = [this](TObject* s) { BitBtn2Click(s); };

    Bt_Save = Make<TBitBtn>(this, Panel2, L"Bt_Save", 540, 210, 110, 30);
    Bt_Save->Caption = L"保存设置";
    Bt_Save->OnClick = [this](TObject* s) { Bt_SaveClick(s); };
    Label6 = MakeLabel(this, Panel2, L"Label6", L"新的设置必须在新的dwg文件才会生效", 180, 218);
    Label6->Font()->Color = clRed;
    Label6->Font()->Style = fsBold;
}

void TFBlockset::FormCreate(TObject*) {
    // Setting the page by program fires no OnChange.
    PageControl1->ActivePageIndex = 0;
    // This first load fills ListBox1 from the DIAPROC section before the user can click a column.
    PageControl1Change(this);
}

void TFBlockset::PageControl1Change(TObject*) {
    int page = PageControl1->ActivePageIndex;
    // Page 1 gives DIADETAILS, page 2 gives DIAWELD, and page 0 or any other index gives DIAPROC;
    // later clicks and saves all use CurSection.
    CurSection = page == 1 ? L"DIADETAILS" : page == 2 ? L"DIAWELD" : L"DIAPROC";
    LoadIniList(CurSection, L"ListTitle");
    // The titles are copied out of the scratch list, so later loads into ComboBox1 leave
    // ListBox1's entries alone.
    ListBox1->Items()->Assign(ComboBox1->Items());
}

void TFBlockset::ListBox1Click(TObject*) {
    int index = ListBox1->ItemIndex;
    // With no selection the fields keep whatever they showed before.
    if (index == -1) return;
    String entries[5];
    const wchar_t* const keys[5] = {L"ListWidth", L"BlkTag", L"BlkPrompt", L"BlkWidth", L"BlkVisible"};
    for (int k = 0; k < 5; ++k) {
        // Each key's list is read right after its load, because the next load replaces ComboBox1;
        // a list shorter than the title list gives "" for that column, e.g. index 4 of a
        // three-entry BlkWidth list.
        LoadIniList(CurSection, keys[k]);
        entries[k] = index < ComboBox1->Items()->Count() ? ComboBox1->Items()->Strings[index] : String();
    }
    E_ListWidth->Text = entries[0];
    E_BlkTag->Text = entries[1];
    E_BlkPrompt->Text = entries[2];
    E_BlkWidth->Text = entries[3];
    // Only the exact text "1" checks the box; "0", " 1" or "" leave it unchecked.
    Ckb_BlkVisible->Checked = entries[4] == L"1";
}

void TFBlockset::BitBtn1Click(TObject*) { ShowPicture(1); }

void TFBlockset::BitBtn2Click(TObject*) { ShowPicture(2); }

void TFBlockset::Bt_SaveClick(TObject*) {
    int index = ListBox1->ItemIndex;
    if (index == -1) return;
    // E_BlkTag is not read, so a save never rewrites BlkTag.
    String listWidth = E_ListWidth->Text, prompt = E_BlkPrompt->Text, width = E_BlkWidth->Text;
    // The lists are parallel: a ";" inside an entry would split it and move
    // every later column of that key, for the plug-in too.
    for (const String* value : {&listWidth, &prompt, &width})
        if (value->find(L';') != String::npos) {
            ShowErrorMsg(L"设置内容不能包含分号(;)!");
            return;
        }
    // A width is stored only where its list has the column (a list without
    // it is named below and left alone); there it must be a number the
    // plug-in reads as typed.
    String badWidths;
    // Example with index 2 and ListWidth "120;80;60": " 75 " passes, while "0" or "7a" adds
    // "ListWidth" to badWidths; with a two-entry list nothing is checked here and WriteIniListItem
    // reports the key instead.
    for (const auto& [key, value] : {std::pair<const wchar_t*, const String&>{L"ListWidth", listWidth},
                                     std::pair<const wchar_t*, const String&>{L"BlkWidth", width}}) {
        LoadIniList(CurSection, key);
        if (index < ComboBox1->Items()->Count() && !IsColumnWidth(value))
            badWidths += (badWidths.empty() ? L"" : L",") + String(key);
    }
    if (!badWidths.empty()) {
        ShowErrorMsg(Format(L"以下宽度须为1到%d的整数,未保存: %s", kLargestWidth, badWidths));
        return;
    }
    // BlkVisible is stored as "1" or "0", the same text ListBox1Click tests for.
    const std::pair<const wchar_t*, String> writes[] = {{L"ListWidth", listWidth},
                                                        {L"BlkPrompt", prompt},
                                                        {L"BlkWidth", width},
                                                        {L"BlkVisible", Ckb_BlkVisible->Checked ? L"1" : L"0"}};
    // A list that would come back short is not written at all: writing it
    // would drop its end, and the user would be told it was saved.
    String tooLong;
    // All four keys are checked before any is written, so a too-long list leaves the file
    // unchanged.
    for (const auto& [key, value] : writes)
        if (!ListFitsLimits(CurSection, key, index, value)) tooLong += (tooLong.empty() ? L"" : L",") + String(key);
    if (!tooLong.empty()) {
        ShowErrorMsg(L"以下设置超过长度限制(2047个字符),未保存: " + tooLong);
        return;
    }
    String missing;
    // Writing goes key by key and does not stop at a key whose list lacks the column, so keys
    // before and after it are still written.
    for (const auto& [key, value] : writes)
        if (!WriteIniListItem(CurSection, key, index, value)) missing += (missing.empty() ? L"" : L",") + String(key);
    if (!missing.empty()) {
        // index + 1 is the column number counted from 1, as the user sees it.
        ShowErrorMsg(Format(L"以下设置没有第%d栏,未保存: %s", index + 1, missing));
        return;
    }
    // No control is passed, so the balloon appears at the mouse pointer for about one second, with
    // icon 1 (information).
    ShowBalloonTip(nullptr, L"恭喜", L"保存成功", 1, 1.0);
}

// Only spaces are trimmed, not tabs, and every character between the first and last non-space must
// be a digit, so "1 2" fails. The running value is tested after each digit, which keeps long digit
// strings from overflowing: "100001" fails at its last digit. "007" gives 7, while "0" and "000"
// fail the final test.
bool TFBlockset::IsColumnWidth(const String& text) {
    const size_t first = text.find_first_not_of(L' ');
    // An empty or all-space text is not a width.
    if (first == String::npos) return false;
    const size_t last = text.find_last_not_of(L' ');
    long long value = 0;
    for (size_t i = first; i <= last; ++i) {
        if (text[i] < L'0' || text[i] > L'9') return false;
        value = value * 10 + (text[i] - L'0');
        if (value > kLargestWidth) return false;
    }
    return value >= 1;
}

// Resolved next to the executable, whatever the current folder is.
String TFBlockset::ConfigFile() const { return ExtractFilePath(Application->ExeName()) + L"Config.ini"; }

// With no file, every call shows its own error and returns "", not the default: a page change
// reports once, and a column click reports five times, once per key.
String TFBlockset::ReadConfigString(const String& section, const String& key, const String& defaultValue) {
    String file = ConfigFile();
    if (!FileExists(file)) {
        ShowErrorMsg(L"没有找到配置文件");
        return String();
    }
    TIniFile ini(file);
    return ini.ReadString(section, key, defaultValue);
}

void TFBlockset::LoadIniList(const String& section, const String& key) {
    // A missing or empty key leaves ComboBox1 empty, because SplitString clears the target before
    // it tests for blank text.
    SplitString(ReadConfigString(section, key, L""), L";", ComboBox1->Items());
}

// Rebuilds from ComboBox1 as last loaded, so the caller must have loaded the same key just before.
// Items "120;80;60" with index 1 and value "90" give "120;90;60"; an index outside the list
// changes nothing.
String TFBlockset::JoinWithItem(int index, const String& value) const {
    TStrings* items = ComboBox1->Items();
    String joined;
    for (int i = 0; i < items->Count(); ++i) {
        String entry = i == index ? value : items->Strings[i];
        // Empty entries before the first one with text disappear.
        if (!joined.empty()) joined += L";";
        joined += entry;
    }
    return joined;
}

bool TFBlockset::ListFitsLimits(const String& section, const String& key, int index, const String& value) {
    String text = ReadConfigString(section, key, L"");
    // A value of kIniValueLimit characters or more may already be cut off, so it is refused rather
    // than written back.
    if (text.size() >= kIniValueLimit) return false;
    // This load is also the one that JoinWithItem below rebuilds from.
    int entries = SplitString(text, L";", ComboBox1->Items());
    if (entries > 0) {
        size_t delimiters = 0;
        for (wchar_t c : text) delimiters += c == L';';
        if (text.back() == L';') --delimiters;  // a ";" at the end adds no entry
        // More entries in the text than SplitString kept means it stopped at its limit: 1,002
        // entries with no trailing ";" have 1,001 delimiters, and 1,002 > 1,001 gives false.
        if (delimiters + 1 > static_cast<size_t>(entries)) return false;
    }
    return JoinWithItem(index, value).size() < kIniValueLimit;
}

bool TFBlockset::WriteIniListItem(const String& section, const String& key, int index, const String& value) {
    // -1 counts as success with nothing written; Bt_SaveClick already returns before this when
    // nothing is selected.
    if (index == -1) return true;
    LoadIniList(section, key);
    // A list shorter than the title list is left as it is rather than padded.
    if (index >= ComboBox1->Items()->Count()) return false;
    TIniFile ini(ConfigFile());
    // The whole rebuilt list replaces the key's value.
    ini.WriteString(section, key, JoinWithItem(index, value));
    return true;
}
