// The path class: a path's four parts, UNC paths, and parts of any length.
#include "ArxPublic/SplitPath.h"
#include "TestRun.h"

namespace {

TEST(SplitPath, PartsOfDriveAndUncPaths) {
    struct Case {
        const wchar_t* path;
        const wchar_t *drive, *dir, *name, *ext;
        bool unc;
    } cases[] = {
        {L"C:\\dir\\sub\\file.tar.gz", L"C:", L"\\dir\\sub\\", L"file.tar", L".gz", false},
        {L"\\\\srv\\share\\dir\\f.txt", L"\\\\srv\\share", L"\\dir\\", L"f", L".txt", true},
        {L"\\\\srv\\share", L"\\\\srv\\share", L"", L"", L"", true},  // fewer than four backslashes
        {L"C:\\data\\", L"C:", L"\\data\\", L"", L"", false},
        {L"rel/dir/名称.dwg", L"", L"rel/dir/", L"名称", L".dwg", false},
        {L"", L"", L"", L"", L"", false},
    };
    for (const Case& c : cases) {
        CSplitPath p(c.path);
        EXPECT_EQ(p.GetDrive(), c.drive) << win::ToUtf8(c.path);
        EXPECT_EQ(p.GetDirectory(), c.dir) << win::ToUtf8(c.path);
        EXPECT_EQ(p.GetName(), c.name) << win::ToUtf8(c.path);
        EXPECT_EQ(p.GetExtension(), c.ext) << win::ToUtf8(c.path);
        EXPECT_EQ(p.IsUNC(), c.unc) << win::ToUtf8(c.path);
        EXPECT_EQ(p.GetPath(), c.path);
    }
    CSplitPath p(L"C:\\dir\\old.txt", L"D:\\elsewhere\\new.ini");
    EXPECT_EQ(p.GetPath(), L"C:\\dir\\new.ini");
    EXPECT_EQ(p.GetFolder(), L"C:\\dir\\");
    EXPECT_EQ(p.GetFileName(), L"new.ini");
    EXPECT_EQ(p.GetPathNoExt(), L"C:\\dir\\new");
    EXPECT_FALSE(CSplitPath::IsUNCPath(L"\\"));
}

TEST(SplitPath, LongPartsSplitWhole) {
    CString folder(L'd', 300), name(L'n', 300), ext = L"." + CString(L'e', 300);
    CString path = L"C:\\" + folder + L"\\" + name + ext;
    CSplitPath p(path);
    EXPECT_EQ(p.GetDirectory(), L"\\" + folder + L"\\");
    EXPECT_EQ(p.GetName(), name);
    EXPECT_EQ(p.GetExtension(), ext);
    EXPECT_EQ(p.GetPath(), path);
}

}  // namespace
