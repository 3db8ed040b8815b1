// Measurements inside a frame: the plate thickness from the dimension on the
// layer "banhou-dim", the largest horizontal and vertical linear dimensions,
// and the lines on a layer (the bend lines). Each works in a frame's window
// (LB-RT of its frame points) or in a window of two world corners; a window
// whose corners are less than 10 apart is no window and measures 0. Only
// entities entirely inside the window count ("W"). Each measurement holds a
// document lock and gives the view back. Lines printed here are composed
// first and printed as plain text.
#pragma once
#include "StdAfx.h"

#include "FrameGeometry.h"

// The measurement of the first dimension on the layer "banhou-dim" that
// the selection yields in the frame's window (0 without frame points), or
// in the window; 0 when there is none.
double GetPlateThickness(const PlacedFrame& frame);
double GetPlateThickness(const AcGePoint3d& ptLB, const AcGePoint3d& ptRT);

// The largest horizontal (*pMaxX) and vertical (*pMaxY) measurement of the
// rotated linear dimensions in the window, each 0 when there is none; a
// rotation of exactly 0 is horizontal, any other vertical. Prints a line
// "DimText:" and a binary line per dimension and a summary line. The result
// is the measurement of the last dimension examined (0 when none). The
// frame form leaves both results as they were when the frame has no points.
double GetMaxDimensions(const PlacedFrame& frame, double* pMaxX, double* pMaxY);
double GetMaxDimensions(const AcGePoint3d& ptLB, const AcGePoint3d& ptRT, double* pMaxX, double* pMaxY);

// True when the title block's THICK and the measured thickness differ at one
// decimal (halves rounded away from zero); false when THICK is missing or
// empty. With `showMessage` a difference is also shown in a message box.
bool CheckThickness(double measured, CMapStringToString* attributes, bool showMessage);

// The number of lines on the layer in the frame's window (0 without frame
// points), or in the window. The layer name is matched as the platform's
// filters match names (a wildcard in it is a pattern). Prints
// "\n选择图层:<layer>上的直线：" before selecting.
int CountLinesOnLayer(const PlacedFrame& frame, const CString& layer);
int CountLinesOnLayer(const AcGePoint3d& ptLB, const AcGePoint3d& ptRT, const CString& layer);

// The bend-line layer and the lines drawn per bend from Config.ini [DIAPROC]
// BendLineLayerQty: its first two items when it has two, else "bend" and 2.
// A number of lines below 1 also gives 2, so that a count can always be divided.
void ReadBendLineLayer(CString& layer, int& linesPerBend);

// The bend count in a window of two world corners or in a frame's window:
// the lines on the bend-line layer divided by the lines drawn per bend.
int CountBends(const AcGePoint3d& pt1, const AcGePoint3d& pt2);
int CountBends(const PlacedFrame& frame);

// Prints "\n二进制数是：" and the value's binary digits (at most 32); always "".
CString PrintBinary(int value);
