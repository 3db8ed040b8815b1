// Entity kinds: curves (line, circle, arc, lightweight polyline), texts with
// attribute definitions and attributes, and block references.
#pragma once
#include <memory>

#include "arx/dbsymtb.h"

class AcDbMText;

// ---- curves ---------------------------------------------------------------------

class AcDbCurve : public AcDbEntity {
    ACRX_DECLARE_MEMBERS(AcDbCurve);

public:
    virtual bool isClosed() const { return false; }
    virtual bool isPeriodic() const { return false; }
    virtual Acad::ErrorStatus getStartParam(double& param) const;
    virtual Acad::ErrorStatus getEndParam(double& param) const;
    virtual Acad::ErrorStatus getStartPoint(AcGePoint3d& point) const;
    virtual Acad::ErrorStatus getEndPoint(AcGePoint3d& point) const;
    virtual Acad::ErrorStatus getPointAtParam(double param, AcGePoint3d& point) const;
    // The point must lie on the curve within 1e-6, else eInvalidInput.
    virtual Acad::ErrorStatus getParamAtPoint(const AcGePoint3d& point, double& param) const;
    // Measured along the curve from the start parameter.
    virtual Acad::ErrorStatus getDistAtParam(double param, double& dist) const;
    virtual Acad::ErrorStatus getParamAtDist(double dist, double& param) const;
    virtual Acad::ErrorStatus getDistAtPoint(const AcGePoint3d& point, double& dist) const;
    virtual Acad::ErrorStatus getClosestPointTo(const AcGePoint3d& point, AcGePoint3d& closest,
                                                bool extend = false) const;
    // An open curve counts as closed by the chord from its end to its start.
    virtual Acad::ErrorStatus getArea(double& area) const;
    virtual Acad::ErrorStatus getOffsetCurves(double distance, AcDbVoidPtrArray& curves) const;
    virtual Acad::ErrorStatus getSplitCurves(const AcGeDoubleArray& params, AcDbVoidPtrArray& curves) const;

protected:
    AcDbCurve() = default;
    AcDbCurve(const AcDbCurve&) = default;

private:
    friend struct arxsim::EntityAccess;
    // The points of a curve of straight segments (splines sampled, 2D and 3D
    // polylines, leaders) in world coordinates, no open needed, and whether
    // it closes; false for the other kinds.
    virtual bool pathPoints(std::vector<AcGePoint3d>& points, bool& closed) const { return false; }
};

class AcDbLine : public AcDbCurve {
    ACRX_DECLARE_MEMBERS(AcDbLine);

public:
    AcDbLine() = default;
    AcDbLine(const AcGePoint3d& start, const AcGePoint3d& end);
    AcGePoint3d startPoint() const;
    Acad::ErrorStatus setStartPoint(const AcGePoint3d& p);
    AcGePoint3d endPoint() const;
    Acad::ErrorStatus setEndPoint(const AcGePoint3d& p);
    AcGeVector3d normal() const;
    Acad::ErrorStatus setNormal(const AcGeVector3d& n);

    Acad::ErrorStatus getStartParam(double& param) const override;
    Acad::ErrorStatus getEndParam(double& param) const override;
    Acad::ErrorStatus getStartPoint(AcGePoint3d& point) const override;
    Acad::ErrorStatus getEndPoint(AcGePoint3d& point) const override;
    Acad::ErrorStatus getPointAtParam(double param, AcGePoint3d& point) const override;
    Acad::ErrorStatus getParamAtPoint(const AcGePoint3d& point, double& param) const override;
    Acad::ErrorStatus getDistAtParam(double param, double& dist) const override;
    Acad::ErrorStatus getParamAtDist(double dist, double& param) const override;
    Acad::ErrorStatus getClosestPointTo(const AcGePoint3d& point, AcGePoint3d& closest,
                                        bool extend = false) const override;
    Acad::ErrorStatus getArea(double& area) const override;
    Acad::ErrorStatus getOffsetCurves(double distance, AcDbVoidPtrArray& curves) const override;
    Acad::ErrorStatus getSplitCurves(const AcGeDoubleArray& params, AcDbVoidPtrArray& curves) const override;

    Acad::ErrorStatus transformBy(const AcGeMatrix3d& m) override;
    Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const override;
    AcDbObject* clone() const override { return new AcDbLine(*this); }

protected:
    AcDbLine(const AcDbLine&) = default;

private:
    void getOutline(arxsim::Outline& outline) const override;
    const char* whyDegenerate() const override;
    AcGePoint3d m_start, m_end;
    AcGeVector3d m_normal{0, 0, 1};
};

// Circles and arcs lie in the plane of their normal; angles are measured in
// that plane from its x axis (the drawing format's arbitrary axis).
class AcDbCircle : public AcDbCurve {
    ACRX_DECLARE_MEMBERS(AcDbCircle);

public:
    AcDbCircle() = default;
    AcDbCircle(const AcGePoint3d& center, const AcGeVector3d& normal, double radius);
    AcGePoint3d center() const;
    Acad::ErrorStatus setCenter(const AcGePoint3d& c);
    double radius() const;
    // A radius of 0 or less gives eInvalidInput.
    Acad::ErrorStatus setRadius(double r);
    AcGeVector3d normal() const;
    Acad::ErrorStatus setNormal(const AcGeVector3d& n);
    double circumference() const;

    bool isClosed() const override { return true; }
    bool isPeriodic() const override { return true; }
    Acad::ErrorStatus getStartParam(double& param) const override;
    Acad::ErrorStatus getEndParam(double& param) const override;
    Acad::ErrorStatus getStartPoint(AcGePoint3d& point) const override;
    Acad::ErrorStatus getEndPoint(AcGePoint3d& point) const override;
    Acad::ErrorStatus getPointAtParam(double param, AcGePoint3d& point) const override;
    Acad::ErrorStatus getParamAtPoint(const AcGePoint3d& point, double& param) const override;
    Acad::ErrorStatus getDistAtParam(double param, double& dist) const override;
    Acad::ErrorStatus getParamAtDist(double dist, double& param) const override;
    Acad::ErrorStatus getClosestPointTo(const AcGePoint3d& point, AcGePoint3d& closest,
                                        bool extend = false) const override;
    Acad::ErrorStatus getArea(double& area) const override;
    Acad::ErrorStatus getOffsetCurves(double distance, AcDbVoidPtrArray& curves) const override;
    Acad::ErrorStatus getSplitCurves(const AcGeDoubleArray& params, AcDbVoidPtrArray& curves) const override;

    Acad::ErrorStatus transformBy(const AcGeMatrix3d& m) override;
    Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const override;
    AcDbObject* clone() const override { return new AcDbCircle(*this); }

protected:
    AcDbCircle(const AcDbCircle&) = default;

private:
    void getOutline(arxsim::Outline& outline) const override;
    const char* whyDegenerate() const override;
    AcGePoint3d m_center;
    AcGeVector3d m_normal{0, 0, 1};
    double m_radius = 0;
};

// Counter-clockwise about the normal from the start angle to the end angle;
// parameters are angles.
class AcDbArc : public AcDbCurve {
    ACRX_DECLARE_MEMBERS(AcDbArc);

public:
    AcDbArc() = default;
    AcDbArc(const AcGePoint3d& center, double radius, double startAngle, double endAngle);
    AcDbArc(const AcGePoint3d& center, const AcGeVector3d& normal, double radius, double startAngle, double endAngle);
    AcGePoint3d center() const;
    Acad::ErrorStatus setCenter(const AcGePoint3d& c);
    double radius() const;
    Acad::ErrorStatus setRadius(double r);
    AcGeVector3d normal() const;
    Acad::ErrorStatus setNormal(const AcGeVector3d& n);
    double startAngle() const;
    Acad::ErrorStatus setStartAngle(double a);
    double endAngle() const;
    Acad::ErrorStatus setEndAngle(double a);
    // The included angle, in (0, 2pi].
    double totalAngle() const;

    Acad::ErrorStatus getStartParam(double& param) const override;
    Acad::ErrorStatus getEndParam(double& param) const override;
    Acad::ErrorStatus getStartPoint(AcGePoint3d& point) const override;
    Acad::ErrorStatus getEndPoint(AcGePoint3d& point) const override;
    Acad::ErrorStatus getPointAtParam(double param, AcGePoint3d& point) const override;
    Acad::ErrorStatus getParamAtPoint(const AcGePoint3d& point, double& param) const override;
    Acad::ErrorStatus getDistAtParam(double param, double& dist) const override;
    Acad::ErrorStatus getParamAtDist(double dist, double& param) const override;
    Acad::ErrorStatus getClosestPointTo(const AcGePoint3d& point, AcGePoint3d& closest,
                                        bool extend = false) const override;
    Acad::ErrorStatus getArea(double& area) const override;
    Acad::ErrorStatus getOffsetCurves(double distance, AcDbVoidPtrArray& curves) const override;
    Acad::ErrorStatus getSplitCurves(const AcGeDoubleArray& params, AcDbVoidPtrArray& curves) const override;

    Acad::ErrorStatus transformBy(const AcGeMatrix3d& m) override;
    Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const override;
    AcDbObject* clone() const override { return new AcDbArc(*this); }

protected:
    AcDbArc(const AcDbArc&) = default;

private:
    void getOutline(arxsim::Outline& outline) const override;
    const char* whyDegenerate() const override;
    AcGePoint3d m_center;
    AcGeVector3d m_normal{0, 0, 1};
    double m_radius = 0, m_start = 0, m_end = 0;
};

// The lightweight polyline: 2D vertices in the plane of its normal at its
// elevation, each with a bulge (tan of a quarter of the segment's included
// angle, positive counter-clockwise) and widths. Parameter = vertex index +
// fraction of the segment.
class AcDbPolyline : public AcDbCurve {
    ACRX_DECLARE_MEMBERS(AcDbPolyline);

public:
    AcDbPolyline() = default;
    explicit AcDbPolyline(unsigned int vertexCount) {}
    Acad::ErrorStatus addVertexAt(unsigned int index, const AcGePoint2d& point, double bulge = 0,
                                  double startWidth = -1, double endWidth = -1);
    Acad::ErrorStatus removeVertexAt(unsigned int index);
    unsigned int numVerts() const;
    Acad::ErrorStatus getPointAt(unsigned int index, AcGePoint2d& point) const;
    // The vertex in world coordinates.
    Acad::ErrorStatus getPointAt(unsigned int index, AcGePoint3d& point) const;
    Acad::ErrorStatus setPointAt(unsigned int index, const AcGePoint2d& point);
    Acad::ErrorStatus getBulgeAt(unsigned int index, double& bulge) const;
    Acad::ErrorStatus setBulgeAt(unsigned int index, double bulge);
    Acad::ErrorStatus getWidthsAt(unsigned int index, double& startWidth, double& endWidth) const;
    Acad::ErrorStatus setWidthsAt(unsigned int index, double startWidth, double endWidth);
    Acad::ErrorStatus getConstantWidth(double& width) const;
    Acad::ErrorStatus setConstantWidth(double width);
    void setClosed(bool closed);
    double elevation() const;
    void setElevation(double elevation);
    AcGeVector3d normal() const;
    void setNormal(const AcGeVector3d& n);
    // The height it is extruded to along its normal (drawing files keep it).
    double thickness() const;
    Acad::ErrorStatus setThickness(double thickness);
    // Whether its linetype runs on through the vertices.
    bool hasPlinegen() const;
    void setPlinegen(bool plinegen);
    bool isOnlyLines() const;

    bool isClosed() const override;
    Acad::ErrorStatus getStartParam(double& param) const override;
    Acad::ErrorStatus getEndParam(double& param) const override;
    Acad::ErrorStatus getStartPoint(AcGePoint3d& point) const override;
    Acad::ErrorStatus getEndPoint(AcGePoint3d& point) const override;
    Acad::ErrorStatus getPointAtParam(double param, AcGePoint3d& point) const override;
    Acad::ErrorStatus getParamAtPoint(const AcGePoint3d& point, double& param) const override;
    Acad::ErrorStatus getDistAtParam(double param, double& dist) const override;
    Acad::ErrorStatus getParamAtDist(double dist, double& param) const override;
    Acad::ErrorStatus getClosestPointTo(const AcGePoint3d& point, AcGePoint3d& closest,
                                        bool extend = false) const override;
    Acad::ErrorStatus getArea(double& area) const override;
    Acad::ErrorStatus getOffsetCurves(double distance, AcDbVoidPtrArray& curves) const override;
    Acad::ErrorStatus getSplitCurves(const AcGeDoubleArray& params, AcDbVoidPtrArray& curves) const override;

    Acad::ErrorStatus transformBy(const AcGeMatrix3d& m) override;
    Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const override;
    AcDbObject* clone() const override { return new AcDbPolyline(*this); }

    struct Vertex {
        AcGePoint2d point;
        double bulge = 0, startWidth = 0, endWidth = 0;
    };

protected:
    AcDbPolyline(const AcDbPolyline&) = default;

private:
    friend struct arxsim::EntityAccess;
    void getOutline(arxsim::Outline& outline) const override;
    const char* whyDegenerate() const override;
    std::vector<Vertex> m_vertices;
    bool m_closed = false, m_plinegen = false;
    double m_elevation = 0, m_constantWidth = 0, m_thickness = 0;
    AcGeVector3d m_normal{0, 0, 1};
};

// ---- texts ------------------------------------------------------------------------

// A single-line text. For any alignment other than left/base the alignment
// point is authoritative: the position follows from the text metrics
// whenever text, height, width factor, modes or alignment point change.
class AcDbText : public AcDbEntity {
    ACRX_DECLARE_MEMBERS(AcDbText);

public:
    AcDbText() = default;
    AcDbText(const AcGePoint3d& position, const ACHAR* text, AcDbObjectId style = AcDbObjectId::kNull,
             double height = 0, double rotation = 0);

    AcString textString() const;
    Acad::ErrorStatus setTextString(const ACHAR* text);
    AcGePoint3d position() const;
    Acad::ErrorStatus setPosition(const AcGePoint3d& p);
    AcGePoint3d alignmentPoint() const;
    Acad::ErrorStatus setAlignmentPoint(const AcGePoint3d& p);
    bool isDefaultAlignment() const;
    double height() const;
    Acad::ErrorStatus setHeight(double h);
    double widthFactor() const;
    Acad::ErrorStatus setWidthFactor(double w);
    double rotation() const;
    Acad::ErrorStatus setRotation(double r);
    double oblique() const;
    Acad::ErrorStatus setOblique(double a);
    AcDbObjectId textStyle() const;
    Acad::ErrorStatus setTextStyle(AcDbObjectId style);
    AcDb::TextHorzMode horizontalMode() const;
    Acad::ErrorStatus setHorizontalMode(AcDb::TextHorzMode mode);
    AcDb::TextVertMode verticalMode() const;
    Acad::ErrorStatus setVerticalMode(AcDb::TextVertMode mode);
    bool isMirroredInX() const;
    Acad::ErrorStatus mirrorInX(bool mirror);
    bool isMirroredInY() const;
    Acad::ErrorStatus mirrorInY(bool mirror);
    AcGeVector3d normal() const;
    Acad::ErrorStatus setNormal(const AcGeVector3d& n);
    double thickness() const;
    Acad::ErrorStatus setThickness(double t);
    // Places the position from the alignment point (done by every setter already).
    Acad::ErrorStatus adjustAlignment(const AcDbDatabase* db = nullptr);

    Acad::ErrorStatus transformBy(const AcGeMatrix3d& m) override;
    Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const override;
    AcDbObject* clone() const override { return new AcDbText(*this); }

protected:
    AcDbText(const AcDbText&) = default;

private:
    friend struct arxsim::EntityAccess;
    // The text's box corners in world coordinates (lower left, lower right,
    // upper right, upper left); false for an empty text.
    bool boxCorners(AcGePoint3d corners[4]) const;
    // Places the position from the alignment point under the metric model.
    void place();
    // Moves the text's points and turns, scales or mirrors it with the matrix.
    void transformText(const AcGeMatrix3d& m);
    void getOutline(arxsim::Outline& outline) const override;
    const char* whyDegenerate() const override;
    void kindDefaults(AcDbDatabase* db, bool onlyUnset) override;
    std::wstring m_text;
    AcGePoint3d m_position, m_alignment;
    double m_height = 0, m_widthFactor = 1, m_rotation = 0, m_oblique = 0, m_thickness = 0;
    AcDbObjectId m_style;
    AcDb::TextHorzMode m_hmode = AcDb::kTextLeft;
    AcDb::TextVertMode m_vmode = AcDb::kTextBase;
    bool m_mirrorX = false, m_mirrorY = false;
    AcGeVector3d m_normal{0, 0, 1};
    // The lines of an attribute or definition of several lines (null for a
    // single-line one and for texts): a multiline text that follows the
    // text's transforms and takes its text string as contents. Shared
    // between copies, replaced whole on change.
    std::shared_ptr<const AcDbMText> m_mtext;
    friend class AcDbAttribute;
    friend class AcDbAttributeDefinition;
};

// Width of a text under the text metric model: the sum of the characters'
// advances (1.0 for wide East Asian characters, 0.5 for the space, 0.6 for
// every other; %%C, %%D, %%P one character, %%% a "%") times height times
// width factor.
double acdbTextWidth(const ACHAR* text, double height, double widthFactor);

class AcDbAttributeDefinition : public AcDbText {
    ACRX_DECLARE_MEMBERS(AcDbAttributeDefinition);

public:
    AcDbAttributeDefinition() = default;
    AcDbAttributeDefinition(const AcGePoint3d& position, const ACHAR* text, const ACHAR* tag, const ACHAR* prompt,
                            AcDbObjectId style = AcDbObjectId::kNull);
    // Stored and compared exactly: never changed in case.
    AcString tag() const;
    Acad::ErrorStatus setTag(const ACHAR* tag);
    AcString prompt() const;
    Acad::ErrorStatus setPrompt(const ACHAR* prompt);
    bool isInvisible() const;
    Acad::ErrorStatus setInvisible(bool v);
    bool isConstant() const;
    Acad::ErrorStatus setConstant(bool v);
    bool isVerifiable() const;
    Acad::ErrorStatus setVerifiable(bool v);
    bool isPreset() const;
    Acad::ErrorStatus setPreset(bool v);
    // A definition of several lines: its lines as a multiline text (the
    // string stays the first line, as files hold it). get gives a copy the
    // caller deletes (null for a single-line definition); set takes a copy
    // (null makes the definition single-line).
    bool isMTextAttributeDefinition() const;
    AcDbMText* getMTextAttributeDefinition() const;
    Acad::ErrorStatus setMTextAttributeDefinition(const AcDbMText* mtext);
    AcDbObject* clone() const override { return new AcDbAttributeDefinition(*this); }

protected:
    AcDbAttributeDefinition(const AcDbAttributeDefinition&) = default;

private:
    std::wstring m_tag, m_prompt;
    bool m_invisible = false, m_constant = false, m_verifiable = false, m_preset = false;
};

class AcDbAttribute : public AcDbText {
    ACRX_DECLARE_MEMBERS(AcDbAttribute);

public:
    AcDbAttribute() = default;
    AcString tag() const;
    Acad::ErrorStatus setTag(const ACHAR* tag);
    bool isInvisible() const;
    Acad::ErrorStatus setInvisible(bool v);
    bool isConstant() const;
    Acad::ErrorStatus setConstant(bool v);
    bool isVerifiable() const;
    Acad::ErrorStatus setVerifiable(bool v);
    bool isPreset() const;
    Acad::ErrorStatus setPreset(bool v);
    // An attribute of several lines: its lines as a multiline text, as for
    // definitions (a plot draws every line of it, see
    // arxsim::EntityAccess::MTextOf).
    bool isMTextAttribute() const;
    AcDbMText* getMTextAttribute() const;
    Acad::ErrorStatus setMTextAttribute(const AcDbMText* mtext);
    // Copies style, modes, invisible flag, the default text, the tag and the
    // lines of a definition of several lines, and places the copy by the
    // block transform: points transformed, height scaled, width factor by
    // x-scale / y-scale, rotation turned. Layer and colour are not copied.
    Acad::ErrorStatus setAttributeFromBlock(const AcDbAttributeDefinition* definition,
                                            const AcGeMatrix3d& blockTransform);
    AcDbObject* clone() const override { return new AcDbAttribute(*this); }

protected:
    AcDbAttribute(const AcDbAttribute&) = default;

private:
    void getOutline(arxsim::Outline& outline) const override;
    std::wstring m_tag;
    bool m_invisible = false, m_constant = false, m_verifiable = false, m_preset = false;
};

// ---- block references -------------------------------------------------------------

class AcDbBlockReference : public AcDbEntity {
    ACRX_DECLARE_MEMBERS(AcDbBlockReference);

public:
    AcDbBlockReference() = default;
    AcDbBlockReference(const AcGePoint3d& position, AcDbObjectId blockTableRecord);
    ~AcDbBlockReference() override;

    AcGePoint3d position() const;
    Acad::ErrorStatus setPosition(const AcGePoint3d& p);
    AcDbObjectId blockTableRecord() const;
    Acad::ErrorStatus setBlockTableRecord(AcDbObjectId block);
    double rotation() const;
    Acad::ErrorStatus setRotation(double angle);
    AcGeVector3d normal() const;
    Acad::ErrorStatus setNormal(const AcGeVector3d& n);
    AcGeScale3d scaleFactors() const;
    // A zero factor gives eInvalidInput.
    Acad::ErrorStatus setScaleFactors(const AcGeScale3d& scale);
    // T(position) R(rotation about the normal) S(scale) T(-definition origin).
    AcGeMatrix3d blockTransform() const;
    Acad::ErrorStatus setBlockTransform(const AcGeMatrix3d& m);

    // The reference must be resident and open for write (else
    // eNotInDatabase / eNotOpenForWrite); the attribute becomes owned,
    // resident and open for write by the caller.
    Acad::ErrorStatus appendAttribute(AcDbAttribute* attribute);
    Acad::ErrorStatus appendAttribute(AcDbObjectId& id, AcDbAttribute* attribute);
    // Attributes in append order; the caller deletes the iterator.
    AcDbObjectIterator* attributeIterator() const;

    // Attributes move along.
    Acad::ErrorStatus transformBy(const AcGeMatrix3d& m) override;
    // The transformed definition (attribute definitions excluded) and the
    // attributes that are not invisible.
    Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const override;
    AcDbObject* clone() const override { return new AcDbBlockReference(*this); }

protected:
    AcDbBlockReference(const AcDbBlockReference& other);
    void subErase(bool erasing) override;

private:
    friend struct arxsim::EntityAccess;
    // The outline of the parts whose boxes come within `region` in the plan
    // (a pick's reach, a crossing window): nested references that stay clear
    // of it are not walked.
    void outlineNear(arxsim::Outline& outline, const AcDbExtents& region) const;
    // Where the reference's copies stand, as moves of the first in the space
    // it stands in (a plain reference has one, unmoved); each copy shows the
    // attributes too.
    virtual arxsim::CopyGrid copyGrid() const;
    void getOutline(arxsim::Outline& outline) const override;
    const char* whyDegenerate() const override;
    // The block must be a live block of the drawing that does not hold the
    // owner (a block may not show itself).
    Acad::ErrorStatus checkAppend(AcDbDatabase* db, AcDbObjectId owner) const override;
    AcGePoint3d m_position;
    AcDbObjectId m_block;
    double m_rotation = 0;
    AcGeVector3d m_normal{0, 0, 1};
    AcGeScale3d m_scale;
    AcDbObjectIdArray m_attributes;
};

// A block reference in rows and columns. The reference's own members place
// the first copy; copy (row, column) stands `column` column spacings along
// the reference's X direction and `row` row spacings along its Y direction
// (in the plane of its normal, turned by its rotation, not scaled).
class AcDbMInsertBlock : public AcDbBlockReference {
    ACRX_DECLARE_MEMBERS(AcDbMInsertBlock);

public:
    AcDbMInsertBlock() = default;
    AcDbMInsertBlock(const AcGePoint3d& position, AcDbObjectId blockTableRecord, Adesk::UInt16 columns,
                     Adesk::UInt16 rows, double columnSpacing, double rowSpacing);
    ~AcDbMInsertBlock() override;

    Adesk::UInt16 columns() const;
    // Zero gives eInvalidInput.
    Acad::ErrorStatus setColumns(Adesk::UInt16 count);
    Adesk::UInt16 rows() const;
    Acad::ErrorStatus setRows(Adesk::UInt16 count);
    double columnSpacing() const;
    Acad::ErrorStatus setColumnSpacing(double spacing);
    double rowSpacing() const;
    Acad::ErrorStatus setRowSpacing(double spacing);

    // The spacings follow the transform as the reference's axes do.
    Acad::ErrorStatus transformBy(const AcGeMatrix3d& m) override;
    AcDbObject* clone() const override { return new AcDbMInsertBlock(*this); }

protected:
    AcDbMInsertBlock(const AcDbMInsertBlock& other) = default;

private:
    arxsim::CopyGrid copyGrid() const override;
    Adesk::UInt16 m_columns = 1, m_rows = 1;
    double m_columnSpacing = 0, m_rowSpacing = 0;
};
