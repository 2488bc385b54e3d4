option(ZK_BUILD_TESTS "Build the test programs" ON)
if(ZK_WIN32)
  option(ZK_BUILD_BENCHMARKS "Build the benchmark programs" OFF)
else()
  option(ZK_BUILD_BENCHMARKS "Build the benchmark programs" ON)
endif()
option(ZK_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(ZK_FUZZ "Build the libFuzzer targets of fuzz/ (clang), every source instrumented for them" OFF)

# Options for the project's own targets: warnings are errors there, not in third-party code.
add_library(zk_options INTERFACE)
# -Wrestrict: GCC 12 reports false positives inside std::string at -O2/-O3.
target_compile_options(zk_options INTERFACE -Wall -Wextra -Werror -Wno-unused-parameter $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>)
target_include_directories(zk_options INTERFACE ${CMAKE_SOURCE_DIR})
if(ZK_WIN32)
  target_compile_definitions(zk_options INTERFACE ZK_WIN32=1 WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)
else()
  target_compile_definitions(zk_options INTERFACE ZK_POSIX=1)
endif()

if(ZK_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(ZK_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(ZK_WIN32)
  # One static image per module: no mingw runtime DLL beside the driver.
  add_link_options(-static)
endif()


# zk_module_naming(target NAME) — a loadable module named NAME.dll on Windows and NAME.so on Linux.
function(zk_module_naming target name)
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${name})
  if(ZK_WIN32)
    set_target_properties(${target} PROPERTIES SUFFIX ".dll")
  else()
    set_target_properties(${target} PROPERTIES SUFFIX ".so")
  endif()
endfunction()
