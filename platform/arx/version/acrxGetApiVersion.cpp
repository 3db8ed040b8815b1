// The API version handshake every loadable application exports.
#include "arx/rxapp.h"

QEV_ARX_EXPORT int acrxGetApiVersion() { return 22; }
