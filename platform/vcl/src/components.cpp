// Pop-up menus, the save dialog, ini files, application events and pictures.
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "sim/diag.h"
#include "sim/script.h"
#include "vcl/AppEvnts.h"
#include "vcl/Dialogs.h"
#include "vcl/ExtCtrls.h"
#include "vcl/IniFiles.h"
#include "vcl/Menus.h"
#include "vcl_internal.h"

// ---- menus ---------------------------------------------------------------------------------

void TMenuItem::Click() {
    if (Enabled && OnClick) OnClick(this);
}

void TPopupMenu::Add(TMenuItem* item) {
    m_items.push_back(item);
    // Commands are 1-based positions, so the first item gets 1; 0 stays free because
    // TrackPopupMenu with TPM_RETURNCMD returns 0 when nothing is chosen.
    item->Command = static_cast<UINT>(m_items.size());
}

void TPopupMenu::Popup(int x, int y) {
    HMENU menu = CreatePopupMenu();
    for (TMenuItem* item : m_items)
        AppendMenu(menu, MF_STRING | (item->Enabled ? 0 : MF_GRAYED), item->Command, item->Caption.c_str());
    HWND owner = nullptr;
    if (auto* c = dynamic_cast<TWinControl*>(PopupComponent)) owner = c->Handle();
    UINT chosen = static_cast<UINT>(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, x, y, 0, owner, nullptr));
    DestroyMenu(menu);
    // A copy of the list is walked, so a handler that adds or removes items cannot disturb the
    // loop; only the first item with the chosen command is clicked.
    for (TMenuItem* item : std::vector<TMenuItem*>(m_items))
        if (chosen && item->Command == chosen) {
            item->Click();
            break;
        }
}

// ---- save dialog -------------------------------------------------------------------------------

bool TSaveDialog::Execute() {
    // The file name comes from the next scripted step for the save dialog; no step at all counts
    // as a cancel.
    std::optional<sim::Step> step = sim::Script::Get().TakeAnswer({"savedialog"}, "save dialog");
    if (!step || step->verb == "cancel" || step->arg == L"cancel") return false;
    String name = win::ScriptFilePath(step->arg);
    // Example: the answer report with DefaultExt txt or .txt gives report.txt; an answer such as
    // data.csv keeps its own extension.
    if (ExtractFileExt(name).empty() && !DefaultExt.empty())
        name += (DefaultExt[0] == L'.' ? L"" : L".") + DefaultExt;
    FileName = name;
    return true;
}

void ShowMessage(const String& text) {
    String caption = Application ? Application->Title : String();
    // An empty title passes a null caption, so the system's default caption is used.
    MessageBoxW(nullptr, text.c_str(), caption.empty() ? nullptr : caption.c_str(), MB_OK);
}

// ---- ini files ---------------------------------------------------------------------------------

// The wide profile functions: the file is read and written in its own
// encoding, so a character the ANSI code page lacks (⌀, µ, an emoji) is kept
// rather than turned into "?".
String TIniFile::ReadString(const String& section, const String& key, const String& defaultValue) {
    wchar_t buffer[2048];
    DWORD n = GetPrivateProfileStringW(section.c_str(), key.c_str(), defaultValue.c_str(), buffer, 2048, FileName.c_str());
    // The call returns the buffer size minus one when it truncates, so 2,047 signals a cut; a
    // value of exactly that length is reported the same way.
    if (n >= 2048 - 1)
        sim::Advisory("vcl", "ini-value-cut", "the value of " + win::ToUtf8(section) + "/" + win::ToUtf8(key) +
                                                  " was cut to 2,047 characters");
    return String(buffer, n);
}

void TIniFile::WriteString(const String& section, const String& key, const String& value) {
    if (!WritePrivateProfileStringW(section.c_str(), key.c_str(), value.c_str(), FileName.c_str()))
        throw EIniFileException(L"Unable to write to " + FileName);
}

// ---- application events ---------------------------------------------------------------------------

TApplicationEvents::TApplicationEvents(TComponent* owner) : TComponent(owner) {
    // The hook points at the OnMessage field itself, so a handler assigned after construction is
    // the one HandleMessage calls.
    if (Application) Application->AddMessageHook(this, &OnMessage);
}

TApplicationEvents::~TApplicationEvents() {
    if (Application) Application->RemoveMessageHook(this);
}

// ---- pictures ------------------------------------------------------------------------------------------

void TPicture::LoadFromFile(const String& fileName) {
    std::string path;
    std::ifstream in;
    // A name that does not resolve leaves the stream unopened and gets the same error as a missing
    // file.
    if (win::ResolveFileName(fileName.c_str(), path)) in.open(path, std::ios::binary);
    if (!in) throw EFCreateError(L"Cannot open file \"" + fileName + L"\"");
    std::ostringstream bytes;
    bytes << in.rdbuf();
    LoadFromBytes(bytes.str());
}

void TPicture::LoadFromBytes(const std::string& bytes) {
    // Only the header: the size from the first start-of-frame segment.
    auto at = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    // The data must begin with the JPEG start-of-image marker FF D8.
    if (bytes.size() < 4 || at(0) != 0xFF || at(1) != 0xD8) throw Exception(L"JPEG error #42");
    size_t i = 2;
    // The bound keeps i + 8, the last byte read for the width, inside the data.
    while (i + 9 < bytes.size()) {
        if (at(i) != 0xFF) throw Exception(L"JPEG error #42");
        unsigned char marker = at(i + 1);
        // The big-endian length counts its own two bytes but not the marker, so a segment at 2
        // with length 16 puts the next one at 20.
        size_t length = (static_cast<size_t>(at(i + 2)) << 8) | at(i + 3);
        // Markers C0 to C3 are start-of-frame segments: after the length and one precision byte
        // come the height, then the width.
        if (marker >= 0xC0 && marker <= 0xC3) {
            m_height = (at(i + 5) << 8) | at(i + 6);
            m_width = (at(i + 7) << 8) | at(i + 8);
            return;
        }
        i += 2 + length;
    }
    throw Exception(L"JPEG error #42");
}

// ---- data set ----------------------------------------------------------------------------------------------

#include "vcl/DBGridEh.h"

String TDataSet::FieldText(int field) const {
    // Past the last record, or for a negative or too large field, the text is empty.
    if (Eof() || field < 0) return String();
    const std::vector<String>& record = Records[static_cast<size_t>(m_cursor)];
    return field < static_cast<int>(record.size()) ? record[static_cast<size_t>(field)] : String();
}
