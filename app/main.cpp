// TALVIK: the configurator of the "КРОНТ" flow meters.
#include "app/ConfigApp.h"

namespace {
// Created before main runs and alive for the whole process.
CConfigApp theApp;
}  // namespace

int main(int argc, char** argv)
{
    return theApp.Run(argc, argv);
}
