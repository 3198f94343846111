// A library whose CreateTransport fails.
#include "exchange/ITransport.h"

extern "C" TALVIK_TRANSPORT_EXPORT ITransport* CreateTransport() { return nullptr; }
