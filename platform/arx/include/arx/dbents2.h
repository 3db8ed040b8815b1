// More entity kinds: multiline texts, regions and hatches.
#pragma once
#include "arx/dbcurves2.h"

namespace arxsim {
struct HatchLoop;
struct HatchPatternLine;
struct HatchGradient;
}  // namespace arxsim

// A multiline text. Lines are separated by "\P" (or a line feed); nothing
// else in the contents is interpreted. Metric model (the one of single-line
// texts, 5/3 of the height from one line to the next): the box is as wide
// as the width when one is set, else as the longest line, and
// height + (lines - 1) * 5/3 height high; the attachment point names the
// corner or side of that box that lies at the location, and the box turns
// about the location by the rotation.
class AcDbMText : public AcDbEntity {
    ACRX_DECLARE_MEMBERS(AcDbMText);

public:
    enum AttachmentPoint {
        kTopLeft = 1,
        kTopCenter = 2,
        kTopRight = 3,
        kMiddleLeft = 4,
        kMiddleCenter = 5,
        kMiddleRight = 6,
        kBottomLeft = 7,
        kBottomCenter = 8,
        kBottomRight = 9,
    };
    AcDbMText() = default;

    AcString contents() const;
    Acad::ErrorStatus setContents(const ACHAR* text);
    AcGePoint3d location() const;
    Acad::ErrorStatus setLocation(const AcGePoint3d& p);
    double textHeight() const;
    // A height of 0 or less gives eInvalidInput.
    Acad::ErrorStatus setTextHeight(double h);
    double width() const;
    // 0: no wrapping width; negative gives eInvalidInput.
    Acad::ErrorStatus setWidth(double w);
    AttachmentPoint attachment() const;
    Acad::ErrorStatus setAttachment(AttachmentPoint a);
    double rotation() const;
    Acad::ErrorStatus setRotation(double angle);
    AcGeVector3d normal() const;
    Acad::ErrorStatus setNormal(const AcGeVector3d& n);
    // The direction of the text's x axis in world coordinates.
    AcGeVector3d direction() const;
    AcDbObjectId textStyle() const;
    // Null: the drawing's current text style when appended.
    Acad::ErrorStatus setTextStyle(AcDbObjectId style);
    double lineSpacingFactor() const;
    Acad::ErrorStatus setLineSpacingFactor(double factor);
    // Size of the box under the metric model.
    double actualHeight() const;
    double actualWidth() const;

    Acad::ErrorStatus transformBy(const AcGeMatrix3d& m) override;
    Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const override;
    AcDbObject* clone() const override { return new AcDbMText(*this); }

protected:
    AcDbMText(const AcDbMText&) = default;

private:
    friend struct arxsim::EntityAccess;
    // The box corners in world coordinates (lower left, lower right, upper
    // right, upper left); false for empty contents.
    bool boxCorners(AcGePoint3d corners[4]) const;
    // The x axis as a drawing file gave it, which sets the rotation; it is
    // written back as read until the text is turned or moved to another plane
    // (an angle and its cosine and sine do not give each other back exactly).
    // Zero when there is none.
    void setFileDirection(const AcGeVector3d& direction);
    void getOutline(arxsim::Outline& outline) const override;
    const char* whyDegenerate() const override;
    void kindDefaults(AcDbDatabase* db, bool onlyUnset) override;
    std::wstring m_contents;
    AcGePoint3d m_location;
    AcGeVector3d m_normal{0, 0, 1};
    double m_height = 2.5, m_width = 0, m_rotation = 0, m_spacing = 1.0;
    AttachmentPoint m_attachment = kTopLeft;
    AcDbObjectId m_style;
    AcGeVector3d m_fileDirection{0, 0, 0};
};

// A planar area bounded by one closed loop of straight and circular
// segments (other curves enter it as fine chords).
class AcDbRegion : public AcDbEntity {
    ACRX_DECLARE_MEMBERS(AcDbRegion);

public:
    AcDbRegion() = default;
    // Makes one region per closed curve and per chain of open curves that
    // meet end to end (in either direction) and close. The regions are new,
    // not in a drawing, and the caller owns them. Empty input, an entry that
    // is not a curve, a degenerate curve or a chain that does not close
    // gives eInvalidInput and no region.
    static Acad::ErrorStatus createFromCurves(const AcDbVoidPtrArray& curveSegments, AcDbVoidPtrArray& regions);

    Acad::ErrorStatus getArea(double& area) const;
    Acad::ErrorStatus getPerimeter(double& perimeter) const;
    Acad::ErrorStatus getNormal(AcGeVector3d& normal) const;
    bool isNull() const;

    // Uniform scales only (else eCannotScaleNonUniformly).
    Acad::ErrorStatus transformBy(const AcGeMatrix3d& m) override;
    Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const override;
    AcDbObject* clone() const override { return new AcDbRegion(*this); }

protected:
    AcDbRegion(const AcDbRegion&) = default;

private:
    friend struct arxsim::EntityAccess;
    void setLoop(const std::vector<AcDbPolyline::Vertex>& loop, const AcGeVector3d& normal, double elevation,
                 double area);
    // The loop in the plane of the normal at the elevation.
    void getOutline(arxsim::Outline& outline) const override;
    const char* whyDegenerate() const override;
    std::vector<AcDbPolyline::Vertex> m_loop;
    AcGeVector3d m_normal{0, 0, 1};
    double m_elevation = 0, m_area = 0;
};

// A hatch: a pattern filling the area of its loops. appendLoop takes the
// loops' geometry from its boundary curves at that moment and keeps their ids.
class AcDbHatch : public AcDbEntity {
    ACRX_DECLARE_MEMBERS(AcDbHatch);

public:
    enum HatchPatternType { kUserDefined = 0, kPreDefined = 1, kCustomDefined = 2 };
    enum HatchLoopType {
        kDefault = 0,
        kExternal = 1,
        kPolyline = 2,
        kDerived = 4,
        kTextbox = 8,
        kOutermost = 0x10,
        kNotClosed = 0x20,
        kSelfIntersecting = 0x40,
    };
    enum HatchStyle { kNormal = 0, kOuter = 1, kIgnore = 2 };
    AcDbHatch();

    AcGeVector3d normal() const;
    Acad::ErrorStatus setNormal(const AcGeVector3d& n);
    double elevation() const;
    Acad::ErrorStatus setElevation(double elevation);
    bool associative() const;
    Acad::ErrorStatus setAssociative(bool on);
    // Any non-empty name is kept; "SOLID" is a solid fill.
    Acad::ErrorStatus setPattern(HatchPatternType type, const ACHAR* name);
    HatchPatternType patternType() const;
    const ACHAR* patternName() const;
    bool isSolidFill() const;
    double patternAngle() const;
    Acad::ErrorStatus setPatternAngle(double angle);
    double patternScale() const;
    Acad::ErrorStatus setPatternScale(double scale);
    HatchStyle hatchStyle() const;
    Acad::ErrorStatus setHatchStyle(HatchStyle style);

    // A gradient fill (object type kGradientObject) fills the loops with
    // its colours blended, instead of the pattern: the gradient's name gives
    // the blend (LINEAR, CYLINDER, INVCYLINDER, SPHERICAL, INVSPHERICAL,
    // HEMISPHERICAL, INVHEMISPHERICAL, CURVED, INVCURVED), the angle (radians)
    // turns it in the hatch's plane, the shift (0 centred, up to 1) moves its
    // middle off the centre; a single-colour one blends its one colour with
    // the tint (0 dark to 1 light). Drawing files give these (plots draw them
    // from here); a hatch without them is a pattern.
    enum HatchObjectType { kHatchObject = 0, kGradientObject = 1 };
    HatchObjectType hatchObjectType() const;
    bool isGradient() const { return hatchObjectType() == kGradientObject; }
    const ACHAR* gradientName() const;
    double gradientAngle() const;
    double gradientShift() const;
    bool getGradientOneColorMode() const;
    double getShadeTintValue() const;
    // The colours and where each stands along the blend (0 to 1), in order.
    Acad::ErrorStatus getGradientColors(std::vector<AcCmColor>& colors, std::vector<double>& values) const;

    // Every id must name a curve of a drawing: closed curves give a loop
    // each, open ones must chain into closed loops; else eInvalidInput and
    // nothing is added.
    Acad::ErrorStatus appendLoop(Adesk::Int32 loopType, const AcDbObjectIdArray& ids);
    int numLoops() const;
    Adesk::Int32 loopTypeAt(int index) const;
    Acad::ErrorStatus getAssocObjIdsAt(int loopIndex, AcDbObjectIdArray& ids) const;
    Acad::ErrorStatus removeLoopAt(int index);
    Acad::ErrorStatus evaluateHatch(bool underEstimateNumLines = false);
    // The filled area: outer loops count positive, loops inside them negative.
    Acad::ErrorStatus getArea(double& area) const;

    Acad::ErrorStatus transformBy(const AcGeMatrix3d& m) override;
    Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const override;
    AcDbObject* clone() const override;
    ~AcDbHatch() override;

protected:
    AcDbHatch(const AcDbHatch&);

private:
    friend struct arxsim::EntityAccess;
    // The pattern's lines as drawn, scaled and turned: those a drawing file
    // gave, else the definition the pattern's name has among the common
    // predefined patterns (ANSI31-38, LINE, NET) under the pattern's scale
    // and angle; none for a solid fill or a pattern of unknown name.
    std::vector<arxsim::HatchPatternLine> patternLines() const;
    void getOutline(arxsim::Outline& outline) const override;
    const char* whyDegenerate() const override;
    AcGeVector3d m_normal{0, 0, 1};
    double m_elevation = 0, m_angle = 0, m_scale = 1;
    bool m_associative = false;
    HatchPatternType m_patternType = kPreDefined;
    std::wstring m_pattern = L"SOLID";
    bool m_solid = true;
    HatchStyle m_style = kNormal;
    std::vector<arxsim::HatchLoop> m_loops;
    // The lines a drawing file gave; a later change of pattern, scale or
    // angle goes back to the definition by name.
    std::vector<arxsim::HatchPatternLine> m_patternLines;
    // Null when no file gave one; replaced whole on change.
    std::shared_ptr<const arxsim::HatchGradient> m_gradient;
};
