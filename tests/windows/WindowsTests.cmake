# The Windows build's tests, run under Wine through the cross-compiling
# emulator (scripts/windows/wine-run.sh). Each test program is one CTest
# test, a whole GoogleTest run: every start under Wine costs about a second,
# and listing the cases would run each program at build time.
#
# Of the shared folders' programs these run on Windows; the others (ptys,
# POSIX signals) stay out of the build here.
set(TALVIK_WINDOWS_TEST_PROGRAMS
  talvik_params_tests
  talvik_exchange_tests
  talvik_wire_tests
  talvik_transport_ip_tests
)

# Cases whose expectations are Linux's own (the /dev/ttyS device paths, the
# errno texts); their Windows counterparts are in windows/PlatformLayerTest.cpp.
set(TALVIK_WINDOWS_SKIP_talvik_wire_tests
  "Ini/PortMap.ResolvesThePath/NoFile:Ini/PortMap.ResolvesThePath/Default:Ini/PortMap.ResolvesThePath/OtherSectionIgnored:Ini/PortMap.ResolvesThePath/CommentSkipped:SystemReason.PermissionDeniedTellsAboutSerialAccess")

# A test program of the Windows build: Winsock for Asio and the manifest
# (packaging/windows gives it to every program listed here).
function(talvik_windows_program target)
  target_link_libraries(${target} PRIVATE ws2_32 mswsock)
  set_property(GLOBAL APPEND PROPERTY TALVIK_WINDOWS_TESTS ${target})
endfunction()

# ... and its CTest entry, run under Wine.
function(talvik_windows_test target)
  talvik_windows_program(${target})
  add_test(NAME windows.${target} COMMAND ${target} --gtest_brief=1 ${ARGN})
  set_tests_properties(windows.${target} PROPERTIES TIMEOUT 300)
endfunction()

function(gtest_discover_tests target)
  cmake_parse_arguments(PARSE_ARGV 1 arg ""
                        "TEST_PREFIX;TEST_SUFFIX;DISCOVERY_TIMEOUT;DISCOVERY_MODE;TEST_LIST"
                        "PROPERTIES;EXTRA_ARGS")
  if(NOT target IN_LIST TALVIK_WINDOWS_TEST_PROGRAMS)
    set_target_properties(${target} PROPERTIES EXCLUDE_FROM_ALL ON)
    return()
  endif()
  set(skip)
  if(DEFINED TALVIK_WINDOWS_SKIP_${target})
    set(skip "--gtest_filter=-${TALVIK_WINDOWS_SKIP_${target}}")
  endif()
  talvik_windows_test(${target} ${skip} ${arg_EXTRA_ARGS})
endfunction()
