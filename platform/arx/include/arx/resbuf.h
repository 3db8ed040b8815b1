// Result buffers: the linked value lists of the editor and LISP interfaces.
#pragma once
#include "arx/acadstrc.h"

typedef double ads_real;
typedef ads_real ads_point[3];
typedef Adesk::IntPtr ads_name[2];
typedef ads_real* ads_pointp;

#define RTNONE 5000
#define RTREAL 5001
#define RTPOINT 5002
#define RTSHORT 5003
#define RTANG 5004
#define RTSTR 5005
#define RTENAME 5006
#define RTPICKS 5007
#define RTORINT 5008
#define RT3DPOINT 5009
#define RTLONG 5010
#define RTVOID 5014
#define RTLB 5016
#define RTLE 5017
#define RTDOTE 5018
#define RTNIL 5019
#define RTDXF0 5020
#define RTT 5021
#define RTRESBUF 5023
#define RTMODELESS 5027
#define RTLONG_PTR 5030
#define RTINT64 5031

#define RTNORM 5100
#define RTERROR (-5001)
#define RTCAN (-5002)
#define RTREJ (-5003)
#define RTFAIL (-5004)
#define RTKWORD (-5005)
#define RTINPUTTRUNCATED (-5008)

#define RSRSLT 1
#define RSERR 3

union ads_u_val {
    ads_real rreal;
    ads_real rpoint[3];
    short rint;
    ACHAR* rstring;
    Adesk::Int32 rlong;
    Adesk::Int64 mnInt64;
    ads_name rlname;
    struct {
        Adesk::IntPtr clen;
        char* buf;
    } rbinary;
};

struct resbuf {
    resbuf* rbnext;
    short restype;
    ads_u_val resval;
};

// Text result types own their string (freed by acutRelRb).
resbuf* acutNewRb(int type);
int acutRelRb(resbuf* rb);
// Types that carry a string, by result type or DXF group code.
bool acutRbHoldsString(int restype);
// A copy of `text` the caller frees with acutDelString (or hands to a
// result buffer, which frees it with the buffer). Tracked for leaks.
int acutNewString(const ACHAR* text, ACHAR*& copy);
// A chain of (type, value) pairs ended by RTNONE (or 0). Group 0 is written
// as RTDXF0. Texts (RTSTR, -4 and the DXF text groups) are copied; points
// come as ads_point, names as ads_name, reals as double, the rest as int.
resbuf* acutBuildList(int type, ...);
int acutDelString(ACHAR*& text);
