/*
 * Thin wrappers that build each kind of dimension with its platform constructor and pass it to
 * AddToModelSpace, which appends it or deletes it; each returns the new id or null. The
 * convenience overloads derive their points with PolarPoint and GetPI, then call the full forms
 * with a null text and a null style. The aligned form with a text offset is the only one that
 * reopens its dimension after the append to change it.
 */
#include "CreateDim.h"

#include "CreateEnt.h"
#include "GeomSelect.h"

AcDbObjectId CreateAlignedDim(const AcGePoint3d& xLine1, const AcGePoint3d& xLine2, const AcGePoint3d& dimLine,
                              const ACHAR* text, AcDbObjectId style) {
    return AddToModelSpace(new AcDbAlignedDimension(xLine1, xLine2, dimLine, text, style));
}

AcDbObjectId CreateAlignedDim(const AcGePoint3d& xLine1, const AcGePoint3d& xLine2, const AcGePoint3d& dimLine,
                              const AcGeVector3d& textOffset, const ACHAR* text) {
    // The null style makes the dimension use the drawing's current dimension style.
    AcDbObjectId id = AddToModelSpace(new AcDbAlignedDimension(xLine1, xLine2, dimLine, text, AcDbObjectId::kNull));
    AcDbEntity* entity = nullptr;
    // On a refused append or a failed open the id is returned as it is, with the text not moved.
    if (id.isNull() || acdbOpenAcDbEntity(entity, id, AcDb::kForWrite) != Acad::eOk) return id;
    if (AcDbAlignedDimension* dim = AcDbAlignedDimension::cast(entity)) {
        // Lets the text leave its default place, with a leader back to it.
        dim->setDimtmove(1);
        // The new text position is the platform's position plus the offset: text at (10,5) with
        // offset (0,3) moves to (10,8).
        dim->setTextPosition(dim->textPosition() + textOffset);
    }
    entity->close();
    return id;
}

AcDbObjectId CreateRotatedDim(const AcGePoint3d& xLine1, const AcGePoint3d& xLine2, const AcGePoint3d& dimLine,
                              double rotation, const ACHAR* text, AcDbObjectId style) {
    return AddToModelSpace(new AcDbRotatedDimension(rotation, xLine1, xLine2, dimLine, text, style));
}

AcDbObjectId CreateRadialDim(const AcGePoint3d& center, const AcGePoint3d& chord, double leaderLength,
                             const ACHAR* text, AcDbObjectId style) {
    return AddToModelSpace(new AcDbRadialDimension(center, chord, leaderLength, text, style));
}

AcDbObjectId CreateRadialDim(const AcGePoint3d& center, double radius, double angle, double leaderLength) {
    // The chord point lies at the angle from the centre: centre (0,0), radius 5 and angle 0 give
    // (5,0).
    return CreateRadialDim(center, PolarPoint(center, angle, radius), leaderLength, NULL, AcDbObjectId::kNull);
}

AcDbObjectId CreateDiametricDim(const AcGePoint3d& chord, const AcGePoint3d& farChord, double leaderLength,
                                const ACHAR* text, AcDbObjectId style) {
    return AddToModelSpace(new AcDbDiametricDimension(chord, farChord, leaderLength, text, style));
}

AcDbObjectId CreateDiametricDim(const AcGePoint3d& center, double radius, double angle, double leaderLength) {
    // The points at angle and angle + pi are the two ends of one diameter: radius 5 and angle 0
    // give (5,0) and (-5,0).
    return CreateDiametricDim(PolarPoint(center, angle, radius), PolarPoint(center, angle + GetPI(), radius),
                              leaderLength, NULL, AcDbObjectId::kNull);
}

AcDbObjectId Create2LineAngularDim(const AcGePoint3d& line1Start, const AcGePoint3d& line1End,
                                   const AcGePoint3d& line2Start, const AcGePoint3d& line2End,
                                   const AcGePoint3d& arcPoint, const ACHAR* text, AcDbObjectId style) {
    return AddToModelSpace(
        new AcDb2LineAngularDimension(line1Start, line1End, line2Start, line2End, arcPoint, text, style));
}

AcDbObjectId Create3PointAngularDim(const AcGePoint3d& center, const AcGePoint3d& xLine1, const AcGePoint3d& xLine2,
                                    const AcGePoint3d& arcPoint, const ACHAR* text, AcDbObjectId style) {
    return AddToModelSpace(new AcDb3PointAngularDimension(center, xLine1, xLine2, arcPoint, text, style));
}

AcDbObjectId CreateOrdinateDim(bool useXAxis, const AcGePoint3d& definingPoint, const AcGePoint3d& leaderEnd,
                               const ACHAR* text, AcDbObjectId style) {
    return AddToModelSpace(new AcDbOrdinateDimension(useXAxis, definingPoint, leaderEnd, text, style));
}

AcDbObjectIdArray CreateOrdinateDims(const AcGePoint3d& definingPoint, const AcGePoint3d& leaderEndX,
                                     const AcGePoint3d& leaderEndY) {
    AcDbObjectIdArray ids;
    // A failed dimension appends the null id, so the array always holds two ids, X first.
    ids.append(CreateOrdinateDim(true, definingPoint, leaderEndX, NULL, AcDbObjectId::kNull));
    ids.append(CreateOrdinateDim(false, definingPoint, leaderEndY, NULL, AcDbObjectId::kNull));
    return ids;
}

AcDbObjectIdArray CreateOrdinateDims(const AcGePoint3d& definingPoint, const AcGeVector3d& offsetX,
                                     const AcGeVector3d& offsetY) {
    // Each leader end is the defining point moved by its offset.
    return CreateOrdinateDims(definingPoint, definingPoint + offsetX, definingPoint + offsetY);
}
