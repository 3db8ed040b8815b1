// Common includes of the plug-in.
#pragma once
#include "afx/afx.h"
#include "arx/arx.h"
