// Dimensions: aligned, rotated, radial, diametric, two-line and three-point
// angular, and ordinate. Each keeps its defining points, its text (an
// override, or "" / "<>" for the measurement), its text position (by default
// the midpoint of the dimension line, the chord point, the arc point or the
// leader end; setting it marks the text as moved by the user), its
// dimension style (null: the drawing's current one at append) and its own
// overrides of that style's variables.
#pragma once
#include <map>
#include "arx/dbents.h"

namespace arxsim {
struct DimensionPicture;
struct DimensionAccess;
}  // namespace arxsim

class AcDbDimension : public AcDbEntity {
    ACRX_DECLARE_MEMBERS(AcDbDimension);

public:
    // The measured value: a distance, a radius or diameter, an angle in
    // radians, or an ordinate's coordinate difference.
    Acad::ErrorStatus measurement(double& value) const;
    // "" when none; "<>" stands for the measurement.
    AcString dimensionText() const;
    Acad::ErrorStatus setDimensionText(const ACHAR* text);
    AcGePoint3d textPosition() const;
    // Marks the text as placed by the user.
    Acad::ErrorStatus setTextPosition(const AcGePoint3d& p);
    bool isUsingDefaultTextPosition() const;
    Acad::ErrorStatus useDefaultTextPosition();
    double textRotation() const;
    Acad::ErrorStatus setTextRotation(double angle);
    AcDbObjectId dimensionStyle() const;
    // Null: the drawing's current style when appended.
    Acad::ErrorStatus setDimensionStyle(AcDbObjectId style);
    AcGeVector3d normal() const;
    Acad::ErrorStatus setNormal(const AcGeVector3d& n);

    // Overrides of the style's variables for this dimension alone.
    int dimtmove() const;
    Acad::ErrorStatus setDimtmove(int v);
    double dimscale() const;
    Acad::ErrorStatus setDimscale(double v);
    double dimtxt() const;
    Acad::ErrorStatus setDimtxt(double v);
    double dimasz() const;
    Acad::ErrorStatus setDimasz(double v);
    double dimexe() const;
    Acad::ErrorStatus setDimexe(double v);

    Acad::ErrorStatus transformBy(const AcGeMatrix3d& m) override;
    // The defining points and the text's box.
    Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const override;

protected:
    AcDbDimension() = default;
    AcDbDimension(const ACHAR* text, AcDbObjectId style);
    AcDbDimension(const AcDbDimension&) = default;

    // A style variable: this dimension's override, else its style's, else the default.
    double variable(int code) const;
    // A change of the dimension: its file's block no longer shows it.
    void dropFileBlock();
    // The file's block goes and comes back with the dimension.
    void subErase(bool erasing) override;

private:
    friend struct arxsim::DimensionAccess;
    // The kind as group 70 numbers it (rotated 0 ... ordinate 6).
    virtual int kind() const = 0;
    virtual double measured() const = 0;
    virtual AcGePoint3d defaultTextPosition() const = 0;
    // Moves the kind's own points.
    virtual void transformPoints(const AcGeMatrix3d& m) = 0;
    virtual void definingPoints(std::vector<AcGePoint3d>& points) const = 0;
    // Lines, arcs and arrows of the kind, text aside.
    virtual void draw(arxsim::DimensionPicture& picture) const = 0;

    // The dimension's group 70 in drawing files and entity data: its type
    // (rotated 0, aligned 1, two-line angular 2, diametric 3, radial 4,
    // three-point angular 5, ordinate 6), + 32 always, + 64 for an X
    // ordinate, + 128 when the text was moved by the user.
    int typeFlags() const;
    // The overrides by the group code of the style variable (40 DIMSCALE,
    // 41 DIMASZ, 44 DIMEXE, 140 DIMTXT, 279 DIMTMOVE, ...), read and
    // written without an open; keepOverride takes a file's value as it is.
    const std::map<int, double>& overrides() const { return m_overrides; }
    void keepOverride(int code, double value) { m_overrides[code] = value; }
    Acad::ErrorStatus setOverride(int code, double value);
    // What the dimension shows (no open needed).
    arxsim::DimensionPicture picture() const;
    // The text position without an open (default or user's).
    AcGePoint3d shownTextPosition() const;
    // The block a drawing file gave the dimension (its group 2), which shows
    // it as the file's program drew it. Null when it has none: one made by
    // the plug-in, changed since it was read (the block is then erased, to be
    // made anew), or copied.
    AcDbObjectId fileBlock() const;
    void setFileBlock(AcDbObjectId block) { m_fileBlock.id = block; }
    // The style's DIMPOST.
    std::wstring postfix() const;

    void getOutline(arxsim::Outline& outline) const override;
    void kindDefaults(AcDbDatabase* db, bool onlyUnset) override;
    std::wstring m_text;
    AcGePoint3d m_textPosition;
    bool m_userText = false;
    double m_textRotation = 0;
    AcDbObjectId m_style;
    AcGeVector3d m_normal{0, 0, 1};
    std::map<int, double> m_overrides;
    // A copy shows itself by its own block.
    struct FileBlock {
        AcDbObjectId id;
        FileBlock() = default;
        FileBlock(const FileBlock&) {}
        FileBlock& operator=(const FileBlock&) { return *this; }
    } m_fileBlock;
};

// Measures the distance between the extension-line points along the
// direction of `rotation`.
class AcDbRotatedDimension : public AcDbDimension {
    ACRX_DECLARE_MEMBERS(AcDbRotatedDimension);

public:
    AcDbRotatedDimension() = default;
    AcDbRotatedDimension(double rotation, const AcGePoint3d& xLine1Point, const AcGePoint3d& xLine2Point,
                         const AcGePoint3d& dimLinePoint, const ACHAR* dimText = nullptr,
                         AcDbObjectId dimStyle = AcDbObjectId::kNull);
    double rotation() const;
    Acad::ErrorStatus setRotation(double angle);
    AcGePoint3d xLine1Point() const;
    Acad::ErrorStatus setXLine1Point(const AcGePoint3d& p);
    AcGePoint3d xLine2Point() const;
    Acad::ErrorStatus setXLine2Point(const AcGePoint3d& p);
    AcGePoint3d dimLinePoint() const;
    Acad::ErrorStatus setDimLinePoint(const AcGePoint3d& p);
    double oblique() const;
    Acad::ErrorStatus setOblique(double angle);
    AcDbObject* clone() const override { return new AcDbRotatedDimension(*this); }

protected:
    AcDbRotatedDimension(const AcDbRotatedDimension&) = default;

private:
    int kind() const override { return 0; }
    double measured() const override;
    AcGePoint3d defaultTextPosition() const override;
    void transformPoints(const AcGeMatrix3d& m) override;
    void definingPoints(std::vector<AcGePoint3d>& points) const override;
    void draw(arxsim::DimensionPicture& picture) const override;
    // The direction the dimension measures along.
    virtual AcGeVector3d direction() const;

protected:
    AcGePoint3d m_x1, m_x2, m_dimLine;
    double m_rotation = 0, m_oblique = 0;
};

// Measures the distance between the extension-line points.
class AcDbAlignedDimension : public AcDbRotatedDimension {
    ACRX_DECLARE_MEMBERS(AcDbAlignedDimension);

public:
    AcDbAlignedDimension() = default;
    AcDbAlignedDimension(const AcGePoint3d& xLine1Point, const AcGePoint3d& xLine2Point,
                         const AcGePoint3d& dimLinePoint, const ACHAR* dimText = nullptr,
                         AcDbObjectId dimStyle = AcDbObjectId::kNull);
    AcDbObject* clone() const override { return new AcDbAlignedDimension(*this); }

protected:
    AcDbAlignedDimension(const AcDbAlignedDimension&) = default;

private:
    int kind() const override { return 1; }
    double measured() const override;
    AcGeVector3d direction() const override;
};

// Measures the radius from the centre to the chord point.
class AcDbRadialDimension : public AcDbDimension {
    ACRX_DECLARE_MEMBERS(AcDbRadialDimension);

public:
    AcDbRadialDimension() = default;
    AcDbRadialDimension(const AcGePoint3d& center, const AcGePoint3d& chordPoint, double leaderLength,
                        const ACHAR* dimText = nullptr, AcDbObjectId dimStyle = AcDbObjectId::kNull);
    AcGePoint3d center() const;
    Acad::ErrorStatus setCenter(const AcGePoint3d& p);
    AcGePoint3d chordPoint() const;
    Acad::ErrorStatus setChordPoint(const AcGePoint3d& p);
    double leaderLength() const;
    Acad::ErrorStatus setLeaderLength(double length);
    AcDbObject* clone() const override { return new AcDbRadialDimension(*this); }

protected:
    AcDbRadialDimension(const AcDbRadialDimension&) = default;

private:
    int kind() const override { return 4; }
    double measured() const override;
    AcGePoint3d defaultTextPosition() const override;
    void transformPoints(const AcGeMatrix3d& m) override;
    void definingPoints(std::vector<AcGePoint3d>& points) const override;
    void draw(arxsim::DimensionPicture& picture) const override;

    AcGePoint3d m_center, m_chord;
    double m_leader = 0;
};

// Measures the diameter between the chord point and the far chord point.
class AcDbDiametricDimension : public AcDbDimension {
    ACRX_DECLARE_MEMBERS(AcDbDiametricDimension);

public:
    AcDbDiametricDimension() = default;
    AcDbDiametricDimension(const AcGePoint3d& chordPoint, const AcGePoint3d& farChordPoint, double leaderLength,
                           const ACHAR* dimText = nullptr, AcDbObjectId dimStyle = AcDbObjectId::kNull);
    AcGePoint3d chordPoint() const;
    Acad::ErrorStatus setChordPoint(const AcGePoint3d& p);
    AcGePoint3d farChordPoint() const;
    Acad::ErrorStatus setFarChordPoint(const AcGePoint3d& p);
    double leaderLength() const;
    Acad::ErrorStatus setLeaderLength(double length);
    AcDbObject* clone() const override { return new AcDbDiametricDimension(*this); }

protected:
    AcDbDiametricDimension(const AcDbDiametricDimension&) = default;

private:
    int kind() const override { return 3; }
    double measured() const override;
    AcGePoint3d defaultTextPosition() const override;
    void transformPoints(const AcGeMatrix3d& m) override;
    void definingPoints(std::vector<AcGePoint3d>& points) const override;
    void draw(arxsim::DimensionPicture& picture) const override;

    AcGePoint3d m_chord, m_far;
    double m_leader = 0;
};

// Measures the angle between two lines, on the side of the arc point.
class AcDb2LineAngularDimension : public AcDbDimension {
    ACRX_DECLARE_MEMBERS(AcDb2LineAngularDimension);

public:
    AcDb2LineAngularDimension() = default;
    AcDb2LineAngularDimension(const AcGePoint3d& xLine1Start, const AcGePoint3d& xLine1End,
                              const AcGePoint3d& xLine2Start, const AcGePoint3d& xLine2End,
                              const AcGePoint3d& arcPoint, const ACHAR* dimText = nullptr,
                              AcDbObjectId dimStyle = AcDbObjectId::kNull);
    AcGePoint3d xLine1Start() const;
    AcGePoint3d xLine1End() const;
    AcGePoint3d xLine2Start() const;
    AcGePoint3d xLine2End() const;
    AcGePoint3d arcPoint() const;
    Acad::ErrorStatus setXLine1Start(const AcGePoint3d& p);
    Acad::ErrorStatus setXLine1End(const AcGePoint3d& p);
    Acad::ErrorStatus setXLine2Start(const AcGePoint3d& p);
    Acad::ErrorStatus setXLine2End(const AcGePoint3d& p);
    Acad::ErrorStatus setArcPoint(const AcGePoint3d& p);
    AcDbObject* clone() const override { return new AcDb2LineAngularDimension(*this); }

protected:
    AcDb2LineAngularDimension(const AcDb2LineAngularDimension&) = default;

private:
    int kind() const override { return 2; }
    double measured() const override;
    AcGePoint3d defaultTextPosition() const override { return m_arc; }
    void transformPoints(const AcGeMatrix3d& m) override;
    void definingPoints(std::vector<AcGePoint3d>& points) const override;
    void draw(arxsim::DimensionPicture& picture) const override;

    AcGePoint3d m_l1s, m_l1e, m_l2s, m_l2e, m_arc;
};

// Measures the angle at the centre between the two extension-line points,
// on the side of the arc point.
class AcDb3PointAngularDimension : public AcDbDimension {
    ACRX_DECLARE_MEMBERS(AcDb3PointAngularDimension);

public:
    AcDb3PointAngularDimension() = default;
    AcDb3PointAngularDimension(const AcGePoint3d& centerPoint, const AcGePoint3d& xLine1Point,
                               const AcGePoint3d& xLine2Point, const AcGePoint3d& arcPoint,
                               const ACHAR* dimText = nullptr, AcDbObjectId dimStyle = AcDbObjectId::kNull);
    AcGePoint3d centerPoint() const;
    AcGePoint3d xLine1Point() const;
    AcGePoint3d xLine2Point() const;
    AcGePoint3d arcPoint() const;
    Acad::ErrorStatus setCenterPoint(const AcGePoint3d& p);
    Acad::ErrorStatus setXLine1Point(const AcGePoint3d& p);
    Acad::ErrorStatus setXLine2Point(const AcGePoint3d& p);
    Acad::ErrorStatus setArcPoint(const AcGePoint3d& p);
    AcDbObject* clone() const override { return new AcDb3PointAngularDimension(*this); }

protected:
    AcDb3PointAngularDimension(const AcDb3PointAngularDimension&) = default;

private:
    int kind() const override { return 5; }
    double measured() const override;
    AcGePoint3d defaultTextPosition() const override { return m_arc; }
    void transformPoints(const AcGeMatrix3d& m) override;
    void definingPoints(std::vector<AcGePoint3d>& points) const override;
    void draw(arxsim::DimensionPicture& picture) const override;

    AcGePoint3d m_center, m_x1, m_x2, m_arc;
};

// Measures the X or Y distance of the defining point from the origin.
class AcDbOrdinateDimension : public AcDbDimension {
    ACRX_DECLARE_MEMBERS(AcDbOrdinateDimension);

public:
    AcDbOrdinateDimension() = default;
    AcDbOrdinateDimension(bool useXAxis, const AcGePoint3d& definingPoint, const AcGePoint3d& leaderEndPoint,
                          const ACHAR* dimText = nullptr, AcDbObjectId dimStyle = AcDbObjectId::kNull);
    bool isUsingXAxis() const;
    bool isUsingYAxis() const { return !isUsingXAxis(); }
    Acad::ErrorStatus useXAxis();
    Acad::ErrorStatus useYAxis();
    AcGePoint3d origin() const;
    Acad::ErrorStatus setOrigin(const AcGePoint3d& p);
    AcGePoint3d definingPoint() const;
    Acad::ErrorStatus setDefiningPoint(const AcGePoint3d& p);
    AcGePoint3d leaderEndPoint() const;
    Acad::ErrorStatus setLeaderEndPoint(const AcGePoint3d& p);
    AcDbObject* clone() const override { return new AcDbOrdinateDimension(*this); }

protected:
    AcDbOrdinateDimension(const AcDbOrdinateDimension&) = default;

private:
    int kind() const override { return 6; }
    double measured() const override;
    AcGePoint3d defaultTextPosition() const override { return m_leaderEnd; }
    void transformPoints(const AcGeMatrix3d& m) override;
    void definingPoints(std::vector<AcGePoint3d>& points) const override;
    void draw(arxsim::DimensionPicture& picture) const override;

    friend struct arxsim::DimensionAccess;
    // The axis without an open.
    bool usesXAxis() const { return m_xAxis; }
    bool m_xAxis = true;
    AcGePoint3d m_origin, m_defining, m_leaderEnd;
};
