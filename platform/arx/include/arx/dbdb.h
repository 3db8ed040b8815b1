// The drawing database as the programs include it.
#pragma once
#include "arx/acarray.h"
#include "arx/gegeom.h"
#include "arx/dbmain.h"
#include "arx/dbsymtb.h"
#include "arx/dbents.h"
#include "arx/dbents2.h"
#include "arx/dbdim.h"
#include "arx/dbfaces.h"
