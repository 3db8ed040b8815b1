// forms_reference [--check] [--root DIR]
// Writes the settings program's part of docs/session-scripts.md: each form
// of Blockset with its component name and caption, and its components in the
// order the form makes them, with their kind and caption. The forms are made
// as the program makes them (without their OnCreate, which reads Config.ini)
// and walked. --check writes nothing and fails when the document differs.
#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <typeinfo>

#include "UBlockset.h"
#include "UProcessDlg.h"
#include "UShowPic.h"
#include "document_section.h"
#include "sim/commandline.h"
#include "sim/run.h"
#include "vcl/Menus.h"
#include "vcl/formsim.h"
#include "win/unicode.h"

namespace fs = std::filesystem;

namespace {

const char* const kBegin = "<!-- forms: begin (written by tools/forms_reference: build/bin/forms_reference) -->";
const char* const kEnd = "<!-- forms: end -->";

// The component's class as the program names it (TEdit, TBitBtn, ...).
std::string KindOf(const TComponent& c) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(c).name(), nullptr, nullptr, &status),
                                                std::free);
    std::string kind = status == 0 && name ? name.get() : typeid(c).name();
    size_t colon = kind.rfind("::");
    return colon == std::string::npos ? kind : kind.substr(colon + 2);
}

std::string CaptionOf(const TComponent& c) {
    if (auto* control = dynamic_cast<const TControl*>(&c)) return win::ToUtf8(String(control->Caption));
    if (auto* item = dynamic_cast<const TMenuItem*>(&c)) return win::ToUtf8(item->Caption);
    return "";
}

std::string Cell(const std::string& text) {
    std::string out;
    for (char ch : text) out += ch == '|' ? std::string("\\|") : std::string(1, ch);
    return out;
}

void Describe(std::ostringstream& out, TForm* form) {
    out << "\n#### `" << win::ToUtf8(form->Name) << "` `" << Cell(win::ToUtf8(String(form->Caption))) << "`\n\n"
        << "| component | kind | caption |\n|---|---|---|\n";
    for (int i = 0; i < form->ComponentCount(); ++i) {
        const TComponent& c = *form->Components(i);
        std::string kind = KindOf(c);
        // A page shows when its tab is clicked: only other controls are hidden for good.
        if (auto* control = dynamic_cast<const TControl*>(&c);
            control && !control->Visible && !dynamic_cast<const TTabSheet*>(&c))
            kind += ", hidden";
        std::string caption = CaptionOf(c);
        out << "| `" << win::ToUtf8(c.Name) << "` | " << kind << " | "
            << (caption.empty() ? "" : "`" + Cell(caption) + "`") << " |\n";
    }
}

std::string Reference() {
    std::ostringstream out;
    out << "### Forms\n\n"
           "Every form of the settings program and its components in the order the form makes them: a step\n"
           "names a form and a component by these names, or a control by its caption (the first in this order\n"
           "when two share one, as the two `示意图` buttons do). A page control's tabs are clicked with\n"
           "`click-tab`, by their captions.\n";
    TApplication application;
    Application->Initialize();
    auto* blockset = new TFBlockset(Application);
    auto* diagrams = new TFShowPic(Application);
    auto* progress = new TFProcessDlg(Application);
    for (TForm* form : {static_cast<TForm*>(blockset), static_cast<TForm*>(diagrams), static_cast<TForm*>(progress)})
        Describe(out, form);
    return out.str();
}

}  // namespace

int main(int argc, char** argv) {
    bool check = false;
    std::string rootArg = ".";
    sim::CommandLine line("forms_reference",
                          "Writes the settings program's forms and components into docs/session-scripts.md.");
    line.Flag("--check", "write nothing; exit 1 when the document is out of date", [&] { check = true; })
        .Option("--root", "DIR", "the source tree (default: the working folder)", sim::CommandLine::Into(rootArg));
    if (int status = line.Parse(argc, argv); status >= 0) return status;
    DocumentSection section{fs::absolute(rootArg) / "docs" / "session-scripts.md", "forms_reference", kBegin, kEnd};
    if (!section.Read()) return 2;
    vcl::StartPlatform();
    std::string reference;
    {
        sim::Run run(sim::RunSettings{});
        reference = Reference();
        run.Finish();
    }
    return section.Write(reference, check);
}
