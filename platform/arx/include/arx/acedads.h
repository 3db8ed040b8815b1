// The editor as the programs reach it: picks, points and corners, selection
// sets with filters, system variables, the view and the UCS.
#pragma once
#include "arx/dbdb.h"
#include "arx/resbuf.h"

// ---- input -------------------------------------------------------------------
// Each of these writes its prompt to the command line and takes the next
// scripted answer: `pick X,Y` for an entity, `point X,Y[,Z]` for a point or
// corner, `enter` for no input, `cancel` for Escape.

// RTNORM with the entity's name and the pick point (current UCS); RTERROR
// when nothing lies under the pick; RTCAN on Escape.
int acedEntSel(const ACHAR* prompt, ads_name entity, ads_point point);
// RTNORM with the point in the current UCS, RTNONE for Enter, RTCAN on Escape.
int acedGetPoint(const ads_point base, const ACHAR* prompt, ads_point result);
int acedGetCorner(const ads_point base, const ACHAR* prompt, ads_point result);

// ---- selection sets ---------------------------------------------------------------
// Set names are never reused; at most 128 sets live at once.
int acedSSAdd(const ads_name entity, const ads_name set, ads_name result);
int acedSSDel(const ads_name entity, const ads_name set);
int acedSSLength(const ads_name set, Adesk::Int32* length);
int acedSSName(const ads_name set, Adesk::Int32 index, ads_name entity);
int acedSSFree(const ads_name set);
// mode NULL: the user selects (script); "W": the entities whose extents lie
// inside the window of two UCS points (and inside the view); "C": those the
// window touches; "X": every entity. The filter is a group-code list
// (0 type, 2 block name, 8 layer, 62 colour, 6 linetype, 7 text style, -4
// logic). On RTNORM a new set is written to `set`; otherwise it is untouched.
int acedSSGet(const ACHAR* mode, const void* point1, const void* point2, const resbuf* filter, ads_name set);

// ---- entity data ----------------------------------------------------------------------
// The entity's DXF groups: -1 its name, 0 its type, 5 its handle, 8 its
// layer, 62 its colour when not ByLayer, then the groups of its kind. NULL
// for an erased or unknown entity. The caller frees the chain with acutRelRb.
resbuf* acdbEntGet(const ads_name entity);

// ---- wildcards ------------------------------------------------------------------------
// RTNORM when the whole text matches one pattern of a comma-separated list
// (* ? # @ . [...] [~...] ~ and ` escapes), case ignored; RTERROR otherwise.
int acutWcMatch(const ACHAR* text, const ACHAR* patterns);

// ---- system variables ---------------------------------------------------------------
// Names ignore case; an unknown name gives RTERROR. A text value is
// allocated with acutNewString and freed by the caller.
int acedGetVar(const ACHAR* name, resbuf* value);
int acedSetVar(const ACHAR* name, const resbuf* value);

// ---- built-in commands ------------------------------------------------------------------
// Runs the host's ZOOM or PLOT command synchronously with typed answers, the
// first being the command's name (prefixes "_", ".", "-" allowed), ended by
// RTNONE: RTSTR (const ACHAR*, "" takes the default), RTPOINT and RT3DPOINT
// (ads_point in the current UCS), RTREAL (double), RTSHORT (int). The
// command never re-prompts: answers that do not fit, too few or too many
// give RTERROR (and a Misuse naming where they parted). RTNORM, RTCAN or
// RTERROR.
int acedCommandS(int type, ...);

// ---- view and UCS ---------------------------------------------------------------------
class AcDbViewport;
// Shows the record's window: centre c (world), height max(h, w * 900 / 1600).
Acad::ErrorStatus acedSetCurrentView(AcDbViewTableRecord* view, AcDbViewport* viewport = nullptr);
// Points and vectors between the current UCS and the world.
int acdbUcs2Wcs(const ads_point from, ads_point to, int asVector);
int acdbWcs2Ucs(const ads_point from, ads_point to, int asVector);
Acad::ErrorStatus acedGetCurrentUCS(AcGeMatrix3d& ucs);
Acad::ErrorStatus acedSetCurrentUCS(const AcGeMatrix3d& ucs);
