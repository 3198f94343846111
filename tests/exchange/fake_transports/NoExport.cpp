// A library that loads but exports no CreateTransport.
extern "C" __attribute__((visibility("default"))) int NotTheTransportFactory() { return 0; }
