// Dimension creation: each creator makes one dimension with the platform's
// constructor of its kind, appends it to the model space of the working
// database (AddToModelSpace) and returns its id, or the null id when the
// model space refused it. Forms without a text or a style pass a null text
// (the measurement) and the null style (the drawing's current one).
#pragma once
#include "StdAfx.h"

AcDbObjectId CreateAlignedDim(const AcGePoint3d& xLine1, const AcGePoint3d& xLine2, const AcGePoint3d& dimLine,
                              const ACHAR* text, AcDbObjectId style);
// The text is moved from where the platform put it by `textOffset`, with
// DIMTMOVE 1 so it may leave its default place (a leader follows it).
AcDbObjectId CreateAlignedDim(const AcGePoint3d& xLine1, const AcGePoint3d& xLine2, const AcGePoint3d& dimLine,
                              const AcGeVector3d& textOffset, const ACHAR* text);
AcDbObjectId CreateRotatedDim(const AcGePoint3d& xLine1, const AcGePoint3d& xLine2, const AcGePoint3d& dimLine,
                              double rotation, const ACHAR* text, AcDbObjectId style);
AcDbObjectId CreateRadialDim(const AcGePoint3d& center, const AcGePoint3d& chord, double leaderLength,
                             const ACHAR* text, AcDbObjectId style);
// The chord point lies at `angle` and `radius` from the centre.
AcDbObjectId CreateRadialDim(const AcGePoint3d& center, double radius, double angle, double leaderLength);
AcDbObjectId CreateDiametricDim(const AcGePoint3d& chord, const AcGePoint3d& farChord, double leaderLength,
                                const ACHAR* text, AcDbObjectId style);
// Between the points at `angle` and `angle` + pi, `radius` from the centre.
AcDbObjectId CreateDiametricDim(const AcGePoint3d& center, double radius, double angle, double leaderLength);
AcDbObjectId Create2LineAngularDim(const AcGePoint3d& line1Start, const AcGePoint3d& line1End,
                                   const AcGePoint3d& line2Start, const AcGePoint3d& line2End,
                                   const AcGePoint3d& arcPoint, const ACHAR* text, AcDbObjectId style);
AcDbObjectId Create3PointAngularDim(const AcGePoint3d& center, const AcGePoint3d& xLine1, const AcGePoint3d& xLine2,
                                    const AcGePoint3d& arcPoint, const ACHAR* text, AcDbObjectId style);
// `useXAxis` true measures the X coordinate, false the Y coordinate.
AcDbObjectId CreateOrdinateDim(bool useXAxis, const AcGePoint3d& definingPoint, const AcGePoint3d& leaderEnd,
                               const ACHAR* text, AcDbObjectId style);
// Two ordinates of the point, X first then Y; their ids in that order.
AcDbObjectIdArray CreateOrdinateDims(const AcGePoint3d& definingPoint, const AcGePoint3d& leaderEndX,
                                     const AcGePoint3d& leaderEndY);
// The leader ends are the point plus each offset.
AcDbObjectIdArray CreateOrdinateDims(const AcGePoint3d& definingPoint, const AcGeVector3d& offsetX,
                                     const AcGeVector3d& offsetY);
