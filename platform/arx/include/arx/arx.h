// Everything of the CAD host's API the plug-in includes.
#pragma once
#include "arx/acadstrc.h"
#include "arx/rxapp.h"
#include "arx/resbuf.h"
#include "arx/aced.h"
#include "arx/acdocman.h"
#include "arx/dbdb.h"
#include "arx/acedads.h"
