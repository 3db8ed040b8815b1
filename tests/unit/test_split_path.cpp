// The path class: a path's four parts, UNC paths, parts of any length,
// known folders, loading and saving, and the network form of a path.
#include <sys/stat.h>

#include "SplitPath.h"
#include "TestRun.h"

namespace {

// Each case is split into its parts and then joined again through GetPath, so the parts must
// rebuild the input exactly. Only the text after the last dot is the extension: "file.tar.gz"
// gives the name "file.tar" and ".gz". A UNC path's server and share together stand where a drive
// letter would.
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
    // The two-argument form keeps the first path's drive and folder and takes only the name and
    // extension of the second, so "D:\elsewhere" is dropped.
    CSplitPath p(L"C:\\dir\\old.txt", L"D:\\elsewhere\\new.ini");
    EXPECT_EQ(p.GetPath(), L"C:\\dir\\new.ini");
    EXPECT_EQ(p.GetFolder(), L"C:\\dir\\");
    EXPECT_EQ(p.GetFileName(), L"new.ini");
    EXPECT_EQ(p.GetPathNoExt(), L"C:\\dir\\new");
    // A single backslash is too short to be a UNC path.
    EXPECT_FALSE(CSplitPath::IsUNCPath(L"\\"));
}

// Each part is 300 characters, longer than MAX_PATH, and every part is expected back whole rather
// than cut to a buffer's size.
TEST(SplitPath, LongPartsSplitWhole) {
    CString folder(L'd', 300), name(L'n', 300), ext = L"." + CString(L'e', 300);
    CString path = L"C:\\" + folder + L"\\" + name + ext;
    CSplitPath p(path);
    EXPECT_EQ(p.GetDirectory(), L"\\" + folder + L"\\");
    EXPECT_EQ(p.GetName(), name);
    EXPECT_EQ(p.GetExtension(), ext);
    EXPECT_EQ(p.GetPath(), path);
}

class SplitPathTest : public RunTest {};

TEST_F(SplitPathTest, KnownFoldersFillTheParts) {
    TempFolder f;
    // Making the temporary folder current lets the last case expect that folder's path.
    ASSERT_TRUE(SetCurrentDirectoryW(f.Path().c_str()));
    wchar_t exe[MAX_PATH];
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    CSplitPath exePath(exe);
    struct Case {
        int folder;
        CString path;
    } cases[] = {
        {1, exePath.GetPath()},
        {2, exePath.GetFolder()},
        {3, L"C:\\Windows\\"},
        {4, L"C:\\Windows\\System32\\"},
        {5, L"C:\\Temp\\"},
        {6, L"C:\\Users\\user\\Desktop\\"},
        {7, L"C:\\Users\\user\\Favorites\\"},
        {8, L"C:\\Windows\\media\\"},
        {9, f.Path().c_str()},
    };
    for (const Case& c : cases) {
        CSplitPath p(c.folder);
        EXPECT_EQ(p.GetPath(), c.path) << c.folder;
        // Every folder given by these numbers is expected to exist on the host.
        EXPECT_TRUE(p.Exists()) << c.folder;
    }
    // A file name given with a folder number is appended to that folder.
    EXPECT_EQ(CSplitPath(3, L"x.ini").GetPath(), L"C:\\Windows\\x.ini");
    EXPECT_EQ(CSplitPath(6, L"x.ini").GetPath(), L"C:\\Users\\user\\Desktop\\x.ini");

    // A unique name only: two differ and neither is a file.
    CSplitPath t1(10), t2(10);
    // Number 10 only makes a name beginning with "~" in the temporary folder. Two objects get
    // different names, and no file is created.
    EXPECT_EQ(t1.GetFolder(), L"C:\\Temp\\");
    EXPECT_EQ(t1.GetName().Left(1), L"~");
    EXPECT_NE(t1.GetPath(), t2.GetPath());
    EXPECT_FALSE(t1.Exists());

    CSplitPath unchanged(L"C:\\a\\b.txt");
    // The numbers 0, 11 and -1 leave an existing path untouched.
    for (int folder : {0, 11, -1}) {
        unchanged.SetKnownFolder(folder);
        EXPECT_EQ(unchanged.GetPath(), L"C:\\a\\b.txt");
    }
}

// A small object that writes a number and a text.
class Record : public CObject {
public:
    // Loading reads the number before the text, in the same order storing wrote them, so a file
    // written by Save reads back field for field.
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring())
            ar << number << text;
        else
            ar >> number >> text;
    }
    int number = 0;
    CString text;
};

// Tests the owner-write bit through POSIX stat on the Linux side of the path. A failed stat also
// gives false, so a missing file counts as not writable.
bool OwnerWritable(const std::string& linuxPath) {
    struct stat st;
    return stat(linuxPath.c_str(), &st) == 0 && (st.st_mode & S_IWUSR);
}

TEST_F(SplitPathTest, SaveLeavesTheFileReadOnlyAndLoadReadsItBack) {
    TempFolder f;
    CSplitPath p(f.Path(L"rec.bin").c_str());
    Record out;
    out.number = 42;
    out.text = L"零件 A-100";
    ASSERT_TRUE(p.Save(&out));
    EXPECT_FALSE(OwnerWritable(f.Linux() + "/rec.bin"));
    out.number = 7;
    // The file is read-only after the first Save. This second Save must still succeed and must
    // leave the file read-only again.
    ASSERT_TRUE(p.Save(&out));  // writable again first
    EXPECT_FALSE(OwnerWritable(f.Linux() + "/rec.bin"));

    Record in;
    ASSERT_TRUE(p.Load(&in));
    EXPECT_EQ(in.number, 7);
    EXPECT_EQ(in.text, out.text);

    // A file held open without sharing cannot be loaded.
    CFile holder;
    // Load is expected to fail while this exclusive open holds the file. The file is closed before
    // MakeWritable changes its mode.
    ASSERT_TRUE(holder.Open(p.GetPath(), CFile::modeRead | CFile::shareExclusive));
    EXPECT_FALSE(p.Load(&in));
    holder.Close();

    p.MakeWritable();
    EXPECT_TRUE(OwnerWritable(f.Linux() + "/rec.bin"));
    p.MakeReadOnly();
    EXPECT_FALSE(OwnerWritable(f.Linux() + "/rec.bin"));
}

TEST_F(SplitPathTest, LoadAndSaveFailWithoutFileObjectOrData) {
    TempFolder f;
    Record r;
    CSplitPath missing(f.Path(L"none.bin").c_str());
    EXPECT_FALSE(missing.Load(&r));
    // A null object makes Save fail before any file is made, which the Exists check below
    // confirms.
    EXPECT_FALSE(missing.Save(nullptr));
    EXPECT_FALSE(missing.Exists());  // nothing was created

    // The one-byte file ends inside the stored int, so reading it must fail. Comparing the live
    // exception count before and after shows that the failed Load leaves no exception object
    // behind.
    int liveExceptions = CException::LiveCount();
    f.WriteBytes("short.bin", "\x05");  // cut inside the number
    CSplitPath cut(f.Path(L"short.bin").c_str());
    EXPECT_FALSE(cut.Load(&r));
    EXPECT_FALSE(cut.Load(nullptr));
    EXPECT_EQ(CException::LiveCount(), liveExceptions);  // the archive's exception was deleted

    CSplitPath noFolder(f.Path(L"no\\such\\x.bin").c_str());
    EXPECT_FALSE(noFolder.Save(&r));
}

// These cases expect share matching to ignore case ("C:\DATA" matches "C:\Data"), to match only
// whole folder names ("c:\da" does not cover "C:\data"), and to prefer the longest matching share.
TEST_F(SplitPathTest, UncPathOfSharedFoldersAndNetworkDrives) {
    const unsigned long special = 0x80000000;
    struct Case {
        const wchar_t* what;
        std::vector<sim::ShareFixture> shares;
        const wchar_t* path;
        const wchar_t* unc;
    } cases[] = {
        {L"a shared folder", {{L"DATA", 0, L"C:\\data"}}, L"C:\\data\\sub\\f.txt", L"\\\\PC\\DATA\\sub\\f.txt"},
        {L"the shared root", {{L"C", 0, L"C:\\"}}, L"C:\\data\\sub\\f.txt", L"\\\\PC\\C\\data\\sub\\f.txt"},
        {L"a share ending inside a folder name",
         {{L"DA", 0, L"c:\\da"}, {L"C", 0, L"c:\\"}},
         L"C:\\data\\sub\\f.txt",
         L"\\\\PC\\C\\data\\sub\\f.txt"},
        {L"the longest share wins",
         {{L"C", 0, L"C:\\"}, {L"SUB", 0, L"C:\\Data\\Sub\\"}, {L"DATA", 0, L"C:\\data"}},
         L"C:\\data\\sub\\f.txt",
         L"\\\\PC\\SUB\\f.txt"},
        {L"the folder itself", {{L"DATA", 0, L"C:\\DATA"}}, L"C:\\Data\\f.txt", L"\\\\PC\\DATA\\f.txt"},
        {L"administrative shares do not count", {{L"C$", special, L"C:\\"}}, L"C:\\data\\f.txt", L"C:\\data\\f.txt"},
        {L"no share", {{L"OTHER", 0, L"D:\\other"}}, L"C:\\data\\f.txt", L"C:\\data\\f.txt"},
        {L"already UNC", {{L"C", 0, L"C:\\"}}, L"\\\\srv\\x\\f.txt", L"\\\\srv\\x\\f.txt"},
        {L"no drive", {{L"C", 0, L"C:\\"}}, L"data\\f.txt", L"data\\f.txt"},
    };
    // Every case must give the same result with a share page size of 0 and of 1.
    for (unsigned page : {0u, 1u}) {
        for (const Case& c : cases) {
            sim::Settings().shares = c.shares;
            sim::Settings().sharePageSize = page;
            EXPECT_EQ(CSplitPath(c.path).GetUNCPath(), c.unc) << win::ToUtf8(c.what) << ", page " << page;
        }
    }

    // A mapped network drive gives the server's name.
    TempFolder net(L'N');
    // The entry maps drive N to the remote name \\srv\pub, and the path's folder is kept after
    // that name.
    sim::Settings().drives[L'N'] = {net.Linux(), true, L"\\\\srv\\pub"};
    EXPECT_EQ(CSplitPath(L"N:\\dir\\f.txt").GetUNCPath(), L"\\\\srv\\pub\\dir\\f.txt");

    // A computer name too long for the buffer leaves the path as it is.
    sim::Settings().shares = {{L"C", 0, L"C:\\"}};
    sim::Settings().computerName = L"A-VERY-LONG-COMPUTER-NAME";
    EXPECT_EQ(CSplitPath(L"C:\\data\\f.txt").GetUNCPath(), L"C:\\data\\f.txt");
}

}  // namespace
