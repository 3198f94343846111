// TALVIK: the configurator of the "КРОНТ" flow meters.
#include "app/CommandLine.h"
#include "app/ConfigApp.h"

namespace {
// Created before main runs and alive for the whole process.
CConfigApp theApp;
}  // namespace

int main(int argc, char** argv) {
    if (const auto exitCode = app::HandleInfoOption(argc, argv, stdout)) return *exitCode;
    return theApp.Run(argc, argv);
}
