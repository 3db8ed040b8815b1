// Drawing a window of a drawing to a PNG image or a PDF page, and the
// extension point of entity kinds.
//
// EXTENSION POINT. Each entity kind is drawn by one function registered for
// its class (RegisterDrawer, in the Start function of its draw_*.cpp); a kind without
// one is drawn by the nearest registered base class, and in the end by its
// outline (arxsim::EntityAccess::GetOutline), so a new kind shows at once and a drawer
// of its own is one function in one new file. A drawer gets the page and
// the placement of the entity (the product of the block transforms around
// it); everything it adds goes through the Page. Dimensions draw their
// picture (arxsim::DimensionPicture), what their block in a drawing file
// holds: the drawing keeps no such block.
#pragma once
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>
#include "arx/dbents.h"

typedef struct _cairo cairo_t;

namespace render {

// How lines and colours come out: the plot style table and lineweights of
// a plot, or the screen's look for a snapshot of the view.
struct Look {
    bool monochrome = true;     // "monochrome.ctb": black on white; otherwise the colour index palette
    bool lineweights = true;    // 0.25 mm (or the entity's own weight); else hairlines
};

// One output surface: a PNG image of pixels or a PDF page of millimetres.
struct Sheet {
    bool pdf = false;
    double width = 0, height = 0;  // pixels, or millimetres for a PDF page
};

// Where a drawing's window lands on the sheet.
struct Placement {
    AcGePoint3d windowMin, windowMax;  // world
    double scale = 1;                  // sheet units per drawing unit
    double offsetX = 0, offsetY = 0;   // the window's lower-left corner, from the sheet's lower-left
    bool upsideDown = false;
};

class Page;
using Drawer = void (*)(Page& page, const AcDbEntity& entity, const AcGeMatrix3d& toWorld);
void RegisterDrawer(AcRxClass* cls, Drawer drawer);

// What drawers draw with. Points are in the entity's own coordinates and go
// through `toWorld` first; everything is clipped to the window.
class Page {
public:
    Page(cairo_t* cr, const Sheet& sheet, const Placement& placement, const Look& look);
    ~Page();
    Page(const Page&) = delete;
    Page& operator=(const Page&) = delete;

    // Draws an entity (and, through its drawer, what it holds).
    void entity(const AcDbEntity& e, const AcGeMatrix3d& toWorld);
    // The entities of a block definition under a transform, as `holder`
    // (a block reference, or a kind that keeps a geometry block) shows
    // them: ByBlock entities take its pen, and ByLayer entities on layer 0
    // its layer.
    void blockContents(AcDbObjectId block, const AcGeMatrix3d& toWorld, const AcDbEntity& holder);

    void polyline(const std::vector<AcGePoint3d>& points, const AcGeMatrix3d& toWorld, bool closed = false);
    // One straight stretch, solid whatever the pen's linetype.
    void segment(const AcGePoint3d& from, const AcGePoint3d& to, const AcGeMatrix3d& toWorld);
    // A circular arc counter-clockwise about +Z (a full circle from 0 to
    // 2pi) as one curve; false, drawing nothing, when the placement is not a
    // plan view at equal scales (the caller then draws its outline).
    bool arc(const AcGePoint3d& center, const AcGeVector3d& normal, double radius, double startAngle, double endAngle,
             const AcGeMatrix3d& toWorld);
    // Colours blended along the line from `from` to `to`, or (radial) out
    // from `from` to the circle through `to`; each stop is where its colour
    // (0xRRGGBB) stands along the way, 0 to 1.
    struct Blend {
        bool radial = false;
        AcGePoint3d from, to;
        std::vector<std::pair<double, int>> stops;
    };
    // Closed loops filled together (even-odd: holes stay empty; otherwise
    // overlapping loops fill their union), in the pen's colour or with a
    // blend (in the loops' coordinates; a monochrome plot fills it in the pen's).
    void fill(const std::vector<std::vector<AcGePoint3d>>& loops, const AcGeMatrix3d& toWorld, bool evenOdd = true,
              const Blend* blend = nullptr);
    // A line of text in the box of its four corners (lower left, lower
    // right, upper right, upper left) that the text metric model gives it:
    // the capitals stand as tall as the box (slanted with its sides) and the
    // glyphs, at their own advances, are scaled to its width; the %%C, %%D,
    // %%P and %%% codes become their characters.
    void text(std::wstring_view text, const AcGePoint3d corners[4], const AcGeMatrix3d& toWorld);
    // The pen's colour for what is drawn next: a colour index (an MTEXT's
    // \C), or a pen's true colour where it has one.
    void useColor(int colorIndex);
    // The colour index, lineweight (hundredths of a millimetre) and linetype
    // an entity draws with, ByLayer and ByBlock resolved (a null linetype is
    // continuous); ByLayer on layer 0 inside a block is the layer of the
    // reference that shows it.
    struct Pen {
        int color = 7;
        int rgb = -1;  // a true colour, 0xRRGGBB; -1 none
        int weight = AcDb::kLnWtByLwDefault;
        AcDbObjectId linetype;
    };
    Pen penOf(const AcDbEntity& e);
    // The same with another colour in place of the entity's own, resolved
    // alike (a dimension style's colour of lines).
    Pen penOf(const AcDbEntity& e, const AcCmColor& color);
    void useColor(const Pen& pen);
    // The pen's colour is the sheet's own (white): what a wipeout's mask
    // fills with.
    void usePaper();
    // Block contents as blockContents draws them, with `byBlock` as the pen
    // of their ByBlock entities (a leader's arrowhead block takes the colour
    // of the leader's lines).
    void blockContents(AcDbObjectId block, const AcGeMatrix3d& toWorld, const AcDbEntity& holder, const Pen& byBlock);
    // Takes the entity's pen for what is drawn next: its colour, width and
    // the pattern of its linetype for lines and arcs.
    void usePenOf(const AcDbEntity& e);
    // Lines and arcs drawn next are solid whatever the linetype (the lines
    // of a hatch pattern carry their own dashes).
    void solidLines();

    // Whether anything given to draw so far lay in the window.
    bool drewInWindow() const;

    // The window in world coordinates, widened by what a pen reaches past it
    // (any height).
    AcDbExtents window() const;
    // How many of the sheet's pixels a world length spans (a printer's
    // pixel: half a point).
    double pixels(double length) const;
    // What shows of something smaller than a pixel or two: its world box
    // filled, or a dot.
    void speck(const AcDbExtents& box);
    // An entity of a kind the page cannot draw (`kind` as a file names
    // it): counted, so the job can name what is missing from it.
    void notDrawn(const std::wstring& kind);
    const std::map<std::wstring, long long>& kindsNotDrawn() const;
    // How a drawing's points show ($PDMODE, and $PDSIZE resolved against
    // the window: 0 is 5 % of its height, a negative size that percentage
    // of it), read once a page.
    struct PointStyle {
        int mode = 0;
        double size = 0;  // drawing units
    };
    const PointStyle& pointStyle(const AcDbDatabase* db);
    // The work a page may spend expanding block references and arrays
    // (their copies, and the entities, strokes and glyphs of block
    // contents); the drawing's own entities are not counted.
    static constexpr long long kExpansionBudget = 500000;
    // Spends `cost` of that budget (an array's copy); false once it has run
    // out, when nothing more is drawn and the page is not whole.
    bool expand(long long cost = 1);
    // Whether everything given to draw was drawn: the budget held.
    bool whole() const;

private:
    // The texts (and, counted as not drawn, shapes) that the lines stroked
    // last put down for their complex linetype.
    void linetypeMarks(const AcGeMatrix3d& toWorld);
    struct Impl;
    Impl* m_impl;
};

// Draws the model space of `db` inside the window onto a new surface and
// writes it to `linuxPath` (nothing is left there on failure). False with
// the reason. `notDrawn`, when given, gets the kinds of the window the page
// could not draw with their counts ("2 OLE2FRAME, 1 3DSOLID"; empty: none).
bool RenderDrawing(AcDbDatabase* db, const Sheet& sheet, const Placement& placement, const Look& look,
                   const std::string& linuxPath, std::string& error, std::string* notDrawn = nullptr);

}  // namespace render
