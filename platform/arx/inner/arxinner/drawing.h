// The drawing database's inner interface for the stand-in's own modules
// (drawing files, plots, the editor): objects read without an open, the
// drawing-file hooks, what a drawing file gave beyond the API, the UCS and
// view a drawing keeps. The programs never include this header.
#pragma once
#include "win/unicode.h"
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include "arx/dbents.h"

namespace arxsim {

// The object behind an id without opening it (null when there is none).
// Only the stand-in's own modules may read through it.
AcDbObject* PeekObject(AcDbObjectId id);
template <typename T>
T* Peek(AcDbObjectId id) {
    return T::cast(PeekObject(id));
}

// While one of these lives, reading or writing objects that are not open is
// the stand-in's own business and records nothing (extents of block
// contents, selections, drawing files).
class InternalAccess {
public:
    InternalAccess();
    ~InternalAccess();
    InternalAccess(const InternalAccess&) = delete;
    InternalAccess& operator=(const InternalAccess&) = delete;
};
bool InInternalAccess();

// The drawing-file module installs how databases are read and written
// (Windows paths, as the programs pass them), and how one drawing's model
// space becomes a block definition of another (AcDbDatabase::insert, after
// the database has checked its arguments).
struct DrawingFileHooks {
    std::function<Acad::ErrorStatus(AcDbDatabase*, const std::wstring& windowsPath)> read;
    std::function<Acad::ErrorStatus(AcDbDatabase*, const std::wstring& windowsPath)> write;
    std::function<Acad::ErrorStatus(AcDbDatabase* target, AcDbObjectId& blockId, const std::wstring& name,
                                    AcDbDatabase* source)>
        insert;
};
void SetDrawingFileHooks(const DrawingFileHooks& hooks);

// Whether a database holds a drawing (a default one or one read from a file).
bool HasDrawing(const AcDbDatabase* db);

// Gives an empty side database the tables and records of a default drawing
// (a drawing-file reader starts from these); nothing when it has them.
void BuildDefaultDrawing(AcDbDatabase* db);

// What the drawing-file module keeps with a database that the database does
// not model (objects and classes of the file it was read from); freed with
// the database.
std::shared_ptr<void>& DrawingFileData(AcDbDatabase* db);

// The header variables of the drawing file a database was read from, in file
// order, each with its value groups as the file held them (texts decoded,
// numbers as written: "40" -> "0.5"). A save writes those the database models
// from the database ($CLAYER, $LTSCALE...) and the others as they stand here,
// in their place. Empty for a drawing not read from a file.
struct HeaderValue {
    std::wstring name;  // "$PDMODE"
    std::vector<std::pair<int, std::wstring>> groups;
};
std::vector<HeaderValue>& KeptHeader(AcDbDatabase* db);
// A variable of KeptHeader by name, case aside (null when the file had none).
const HeaderValue* FindHeaderValue(const AcDbDatabase* db, const std::wstring& name);

// A number that changes whenever an object of the drawing may have changed.
unsigned long long DrawingGeneration(const AcDbDatabase* db);

// What a block definition shows, in its own coordinates (attribute
// definitions aside), worked out as for its references' extents; empty for
// no block or one that shows nothing.
AcDbExtents BlockDefinitionExtents(AcDbObjectId block);

// Gives a resident object the handle it had in a drawing file; later
// objects get higher handles.
void SetObjectHandle(AcDbObject* object, AcDbHandle handle);
// A record's name as a drawing file spells it: any characters, none for a
// shape file's text style. Only a name another record of its table has is
// refused (setName checks the names users give).
Acad::ErrorStatus SetNameAsRead(AcDbSymbolTableRecord* record, const std::wstring& name);

// The editor state a drawing keeps: its UCS (origin and axes in world
// coordinates) and its model-space view (world centre, height).
struct Ucs {
    AcGePoint3d origin;
    AcGeVector3d xAxis{1, 0, 0}, yAxis{0, 1, 0};
};
Ucs GetUcs(const AcDbDatabase* db);
void SetUcs(AcDbDatabase* db, const Ucs& ucs);
struct View {
    AcGePoint2d center{210, 148.5};
    double height = 297;
};
View GetView(const AcDbDatabase* db);
// The world window a view shows on the screen (kScreenWidth x kScreenHeight
// pixels) and its pixels per drawing unit. Empty (no value) where the view
// cannot be drawn: a height not above 0, a corner, the window's width or
// height, the scale or the window in pixels not a finite number, or corners
// that round into each other.
struct ViewWindow {
    AcGePoint3d min, max;
    double scale = 1;
};
std::optional<ViewWindow> WindowOfView(const View& view);
// Sets the view where it can be drawn (WindowOfView); otherwise the view
// stays as it was and the answer is false.
bool SetView(AcDbDatabase* db, const View& view);

// The screen the view is shown on, in pixels.
constexpr double kScreenWidth = 1600;
constexpr double kScreenHeight = 900;

// Case folding of symbol names and patterns: the Unicode simple folding the
// whole stand-in uses.
using win::FoldCase;
bool NamesEqual(const std::wstring& a, const std::wstring& b);

}  // namespace arxsim
