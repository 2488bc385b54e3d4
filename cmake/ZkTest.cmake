# Test helpers. GoogleTest comes from Debian's package natively and is compiled from
# the sources that package ships for the Windows build.
if(ZK_BUILD_TESTS)
  enable_testing()
  include(GoogleTest)
  if(ZK_WIN32)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    set(ZK_GTEST_MAIN gtest_main)
    set(ZK_GMOCK gmock)
  else()
    find_package(GTest REQUIRED)
    set(ZK_GTEST_MAIN GTest::gtest_main)
    set(ZK_GMOCK GTest::gmock)
  endif()
endif()

if(ZK_BUILD_BENCHMARKS)
  find_package(benchmark REQUIRED)
endif()

# zk_add_test(NAME n SOURCES s... [LIBS l...] [ENV k=v] [LABELS l...] [WORKDIR dir] [LOCK resource])
# LOCK serialises tests that share a resource of the machine (the registry of the wine prefix).
# Builds a GoogleTest program and registers its tests; on the Windows build CTest runs
# them through wine (CMAKE_CROSSCOMPILING_EMULATOR), discovering them at test time.
function(zk_add_test)
  cmake_parse_arguments(T "" "NAME;WORKDIR;LOCK" "SOURCES;LIBS;ENV;LABELS" ${ARGN})
  if(NOT T_WORKDIR)
    set(T_WORKDIR ${ZK_BIN_DIR})
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE zk_options ${T_LIBS} ${ZK_GMOCK} ${ZK_GTEST_MAIN})
  set(props)
  if(T_ENV)
    # One variable only: test discovery splits a list of several apart.
    list(LENGTH T_ENV env_count)
    if(env_count GREATER 1)
      message(FATAL_ERROR "zk_add_test(${T_NAME}): ENV takes one variable")
    endif()
    list(APPEND props ENVIRONMENT "${T_ENV}")
  endif()
  if(T_LOCK)
    list(APPEND props RESOURCE_LOCK "${T_LOCK}")
  endif()
  if(T_LABELS)
    list(APPEND props LABELS "${T_LABELS}")
  endif()
  gtest_discover_tests(${T_NAME}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    WORKING_DIRECTORY ${T_WORKDIR}
    PROPERTIES ${props} TIMEOUT 120)
endfunction()

# zk_add_benchmark(NAME n SOURCES s... [LIBS l...]) — a Google Benchmark program (not run by CTest).
function(zk_add_benchmark)
  cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${B_NAME} ${B_SOURCES})
  target_link_libraries(${B_NAME} PRIVATE zk_options ${B_LIBS} benchmark::benchmark)
endfunction()

# zk_add_test_string_library(TARGET t DIR folder POSIX source.cpp RC strings.rc)
# A string library named ZKSTRING7.DLL in a folder of its own, so that only the tests that
# want it find it: a resource-only DLL built with windres on Windows, a shared object
# exporting zk_string_lookup on POSIX.
function(zk_add_test_string_library)
  cmake_parse_arguments(S "" "TARGET;DIR;POSIX;RC" "" ${ARGN})
  if(ZK_WIN32)
    get_filename_component(rc ${S_RC} ABSOLUTE)
    set(obj ${CMAKE_CURRENT_BINARY_DIR}/${S_TARGET}.o)
    add_custom_command(OUTPUT ${S_DIR}/ZKSTRING7.DLL
      COMMAND ${CMAKE_COMMAND} -E make_directory ${S_DIR}
      COMMAND ${CMAKE_RC_COMPILER} -c 65001 -O coff -i ${rc} -o ${obj}
      COMMAND ${CMAKE_C_COMPILER} -shared -nostdlib -Wl,-e,0 -o ${S_DIR}/ZKSTRING7.DLL ${obj}
      DEPENDS ${rc}
      VERBATIM)
    add_custom_target(${S_TARGET} ALL DEPENDS ${S_DIR}/ZKSTRING7.DLL)
  else()
    add_library(${S_TARGET} SHARED ${S_POSIX})
    target_link_libraries(${S_TARGET} PRIVATE zk_options)
    set_target_properties(${S_TARGET} PROPERTIES PREFIX "" OUTPUT_NAME ZKSTRING7 SUFFIX ".DLL"
      LIBRARY_OUTPUT_DIRECTORY ${S_DIR})
  endif()
endfunction()
