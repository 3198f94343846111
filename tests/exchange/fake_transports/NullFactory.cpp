// A library whose CreateTransport fails.
#include "abi/ITransport.h"

extern "C" TALVIK_TRANSPORT_EXPORT ITransport* CreateTransport() { return nullptr; }
