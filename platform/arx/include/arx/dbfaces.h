// Points and flat areas other programs draw: points, 3D faces, and the
// filled quadrilaterals (solids and traces). They are read from drawing
// files, measured, selected, moved and written back; the plug-in makes none.
#pragma once
#include "arx/dbmain.h"

// A point at a position in world coordinates, with a thickness along its normal.
class AcDbPoint : public AcDbEntity {
    ACRX_DECLARE_MEMBERS(AcDbPoint);

public:
    AcDbPoint() = default;
    explicit AcDbPoint(const AcGePoint3d& position);
    AcGePoint3d position() const;
    Acad::ErrorStatus setPosition(const AcGePoint3d& p);
    AcGeVector3d normal() const;
    Acad::ErrorStatus setNormal(const AcGeVector3d& n);
    double thickness() const;
    Acad::ErrorStatus setThickness(double t);
    // The angle of the point's x axis in its plane (how point styles turn).
    double ecsRotation() const;
    Acad::ErrorStatus setEcsRotation(double angle);

    Acad::ErrorStatus transformBy(const AcGeMatrix3d& m) override;
    Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const override;
    AcDbObject* clone() const override { return new AcDbPoint(*this); }

protected:
    AcDbPoint(const AcDbPoint&) = default;

private:
    void getOutline(arxsim::Outline& outline) const override;
    AcGePoint3d m_position;
    AcGeVector3d m_normal{0, 0, 1};
    double m_thickness = 0, m_rotation = 0;
};

// A three- or four-sided face in space: four corners in world coordinates
// (a triangle repeats its third) and which of its edges are invisible.
class AcDbFace : public AcDbEntity {
    ACRX_DECLARE_MEMBERS(AcDbFace);

public:
    AcDbFace() = default;
    AcDbFace(const AcGePoint3d& p0, const AcGePoint3d& p1, const AcGePoint3d& p2, const AcGePoint3d& p3);
    // Corner 0..3; another index gives eInvalidIndex.
    Acad::ErrorStatus getVertexAt(Adesk::UInt16 index, AcGePoint3d& point) const;
    Acad::ErrorStatus setVertexAt(Adesk::UInt16 index, const AcGePoint3d& point);
    Acad::ErrorStatus isEdgeVisibleAt(Adesk::UInt16 index, Adesk::Boolean& visible) const;
    Acad::ErrorStatus makeEdgeVisibleAt(Adesk::UInt16 index);
    Acad::ErrorStatus makeEdgeInvisibleAt(Adesk::UInt16 index);

    Acad::ErrorStatus transformBy(const AcGeMatrix3d& m) override;
    Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const override;
    AcDbObject* clone() const override { return new AcDbFace(*this); }

protected:
    AcDbFace(const AcDbFace&) = default;

private:
    void getOutline(arxsim::Outline& outline) const override;
    AcGePoint3d m_points[4];
    Adesk::UInt16 m_invisible = 0;  // bit i: edge i is invisible
};

// A filled quadrilateral in the plane of its normal: corners in the plane's
// coordinates, in the order 0, 1, 3, 2 around it (the drawing format's), a
// triangle repeating its third corner; a thickness extrudes it.
#define QEV_QUADRILATERAL_MEMBERS(CLASS)                                                   \
public:                                                                                    \
    CLASS() = default;                                                                     \
    CLASS(const AcGePoint3d& p0, const AcGePoint3d& p1, const AcGePoint3d& p2, const AcGePoint3d& p3); \
    /* Corner 0..3 in world coordinates; another index gives eInvalidIndex. */             \
    Acad::ErrorStatus getPointAt(Adesk::UInt16 index, AcGePoint3d& point) const;           \
    Acad::ErrorStatus setPointAt(Adesk::UInt16 index, const AcGePoint3d& point);           \
    AcGeVector3d normal() const;                                                           \
    Acad::ErrorStatus setNormal(const AcGeVector3d& n);                                    \
    double thickness() const;                                                              \
    Acad::ErrorStatus setThickness(double t);                                              \
    Acad::ErrorStatus transformBy(const AcGeMatrix3d& m) override;                         \
    Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const override;                 \
    AcDbObject* clone() const override { return new CLASS(*this); }                        \
                                                                                           \
protected:                                                                                 \
    CLASS(const CLASS&) = default;                                                         \
                                                                                           \
private:                                                                                   \
    friend struct arxsim::EntityAccess;                                                    \
    void getOutline(arxsim::Outline& outline) const override;                              \
    /* Corners in the plane's coordinates, as the file holds them. */                      \
    AcGePoint3d m_points[4];                                                               \
    AcGeVector3d m_normal{0, 0, 1};                                                        \
    double m_thickness = 0;

class AcDbSolid : public AcDbEntity {
    ACRX_DECLARE_MEMBERS(AcDbSolid);
    QEV_QUADRILATERAL_MEMBERS(AcDbSolid)
};

// A wide line segment of old drawings, stored as a solid is.
class AcDbTrace : public AcDbEntity {
    ACRX_DECLARE_MEMBERS(AcDbTrace);
    QEV_QUADRILATERAL_MEMBERS(AcDbTrace)
};
#undef QEV_QUADRILATERAL_MEMBERS
