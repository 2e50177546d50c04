# Unity batches: each target's sources are compiled VELK_UNITY_BATCH files at
# a time as one unit, so the heavy headers (Qt, the standard library) are
# parsed once per batch instead of once per file. File-local names in .cpp
# files must therefore be unique within their target. The targets named in
# VELK_UNITY_EXCLUDE compile file by file (the asan preset names a few small
# libraries, which so stay valid without batches).
option(VELK_UNITY "Compile each target's sources in unity batches" ON)
# A batch of 0 is the whole target: least work for a cold build (each header
# parsed and each inline function compiled once per target), most for a
# rebuild after one file changed; CI builds so (.ci/run).
set(VELK_UNITY_BATCH 24 CACHE STRING "Sources per unity batch (0: one batch per target)")
set(VELK_UNITY_EXCLUDE "" CACHE STRING "Targets compiled file by file")
if(VELK_UNITY AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # A source compiled inside a unity batch counts as an included file, so GCC
  # would flag every file-local type used by a class of that source.
  list(APPEND VELK_WARNINGS -Wno-subobject-linkage)
endif()

# velk_unity(TARGET): compiles the target in unity batches when VELK_UNITY is
# on. The code moc generates for the target (AUTOMOC) is compiled in its last
# batch instead of a source of its own, which would parse the headers of the
# target's classes once more.
function(velk_unity target)
  if(VELK_UNITY AND NOT target IN_LIST VELK_UNITY_EXCLUDE)
    set_target_properties(${target} PROPERTIES
      UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${VELK_UNITY_BATCH} UNITY_BUILD_MODE BATCH)
    get_target_property(automoc ${target} AUTOMOC)
    if(automoc)
      set(mocs "${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp")
      set_source_files_properties("${mocs}" PROPERTIES HEADER_FILE_ONLY ON)
      set(batched "${CMAKE_CURRENT_BINARY_DIR}/${target}_mocs.cpp")
      file(CONFIGURE OUTPUT "${batched}" CONTENT "#include \"${mocs}\"\n")
      target_sources(${target} PRIVATE "${batched}")
    endif()
  endif()
endfunction()

# Extra flags for the tests' own code (test programs, their support and the
# loopback operator): the dev preset compiles it at -O0, since its speed
# matters little and it is about a third of the build.
set(VELK_TEST_CODE_FLAGS "" CACHE STRING "Extra compile flags for test programs")

# Screens, their records and the trading modules are most of the client's
# code, and most of it runs once per screen shown. Start-up time and resident
# memory go largely to the code pages a launch touches, so optimized builds
# compile these libraries for size; the quotation engine, the indicators and
# the platform layer (drawing, networking, text) keep the build's own level.
set(VELK_SIZE_FLAGS "-Os" CACHE STRING "Optimization flags of the libraries marked SIZE in optimized builds")

# Precompiled headers (VELK_PCH; the sanitizer presets, whose code all
# compiles at one level, turn it on): the system headers nearly every unit
# includes, compiled once per kind of code and used by every target of that
# kind (REUSE_FROM): "code" (the libraries that stand on Qt Widgets, the
# client, the loopback operator), "tests" (the test programs and their
# support, with GoogleTest), "fuzzed" (libraries the AddressSanitizer build
# instruments for the fuzz targets too) and "bench" (the benchmarks, compiled
# there without instrumentation). The other targets are small (fuzz programs,
# modules).
option(VELK_PCH "Precompile the common system headers" OFF)
set(VELK_PCH_HEADERS
  <algorithm> <atomic> <chrono> <cmath> <cstdint> <filesystem> <fstream> <functional> <map> <memory>
  <mutex> <optional> <set> <sstream> <string> <string_view> <thread> <unordered_map> <utility> <variant>
  <vector> <QApplication> <QColor> <QCoreApplication> <QFont> <QImage> <QLabel> <QMouseEvent> <QPainter>
  <QPointer> <QString> <QTimer> <QUrl> <QVBoxLayout> <QWidget> <nlohmann/json.hpp>)

# velk_pch(TARGET KIND [FLAGS ...] [LIBS ...] [HEADERS ...]): TARGET uses the
# precompiled headers of KIND (see above). The first target of a kind sets the
# extra compile flags, libraries and headers they are compiled with: a
# precompiled header serves only units compiled as it was, so code compiled
# with other flags is a kind of its own. VELK_PCH_TESTS: the test code's.
function(velk_pch target kind)
  if(NOT VELK_PCH)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "FLAGS;LIBS;HEADERS" ${ARGN})
  set(donor velk_pch_${kind})
  if(NOT TARGET ${donor})
    set(source "${PROJECT_BINARY_DIR}/${donor}.cpp")
    file(CONFIGURE OUTPUT "${source}" CONTENT "// Compiles the precompiled headers of kind ${kind}.\n")
    add_library(${donor} OBJECT "${source}")
    target_compile_options(${donor} PRIVATE ${VELK_WARNINGS} ${ARG_FLAGS})
    target_link_libraries(${donor} PRIVATE Qt6::Widgets nlohmann_json::nlohmann_json ${ARG_LIBS})
    target_precompile_headers(${donor} PRIVATE ${VELK_PCH_HEADERS} ${ARG_HEADERS})
  endif()
  set_property(TARGET ${target} PROPERTY PRECOMPILE_HEADERS_REUSE_FROM ${donor})
endfunction()
set(VELK_PCH_TESTS tests FLAGS ${VELK_TEST_CODE_FLAGS} LIBS GTest::gtest GTest::gmock
    HEADERS <gtest/gtest.h> <gmock/gmock.h>)

# velk_library(NAME DIR [SIZE] [DEPS ...] [EXCLUDE subdir ...])
# One static library per module folder: every .cpp below DIR is a source,
# except those below an EXCLUDE subfolder (which has a library of its own).
# SIZE compiles an optimized build of it for size (see VELK_SIZE_FLAGS).
function(velk_library name dir)
  cmake_parse_arguments(ARG "SIZE" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${dir}/*.h)
  foreach(sub ${ARG_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "/${dir}/${sub}/")
    list(FILTER headers EXCLUDE REGEX "/${dir}/${sub}/")
  endforeach()
  if(NOT sources)
    # A folder that has only headers so far.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${sources} ${headers})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(${name} PRIVATE ${VELK_WARNINGS})
  if(ARG_SIZE)
    target_compile_options(${name} PRIVATE $<$<CONFIG:RelWithDebInfo,Release>:${VELK_SIZE_FLAGS}>)
  endif()
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  velk_unity(${name})
  # A library on Qt Widgets (directly or through one of ours) is code of the
  # precompiled headers' kind "code".
  get_property(widget_libraries GLOBAL PROPERTY VELK_WIDGET_LIBRARIES)
  foreach(dep ${ARG_DEPS})
    if(dep STREQUAL "Qt6::Widgets" OR dep IN_LIST widget_libraries)
      set_property(GLOBAL APPEND PROPERTY VELK_WIDGET_LIBRARIES ${name})
      velk_pch(${name} code)
      break()
    endif()
  endforeach()
endfunction()

# velk_test(NAME DIR [DEPS ...] [COST SECONDS] [CASES [CASE_COSTS regex=SECONDS ...]])
# One test program per tests/ folder, run by ctest as one test; with CASES,
# every test case of the program is a ctest test of its own, named
# NAME/<suite>.<case> (listed from the built program when ctest starts), so
# that ctest runs the cases side by side, longest first, and each has the
# per-test time limit to itself. COST is what the program (or a case no
# CASE_COSTS pattern matches) takes under AddressSanitizer on two cores, in
# seconds: ctest starts the longest tests first even without timings of an
# earlier run (a fresh clone), instead of leaving a long one to the end.
# A module the client loads when first needed (dlopen), so that a launch that
# never needs it does not map its libraries:
#   velk_module(<target> <source> OUTPUT <name> LIBS <libraries...> FOR <library> DEFINE <macro>)
# builds lib<name>.so from <source>; <library> depends on it and gets the
# module's path as <macro>.
function(velk_module name source)
  cmake_parse_arguments(ARG "" "OUTPUT;FOR;DEFINE" "LIBS" ${ARGN})
  add_library(${name} MODULE ${source})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(${name} PRIVATE ${VELK_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  set_target_properties(${name} PROPERTIES OUTPUT_NAME ${ARG_OUTPUT})
  add_dependencies(${ARG_FOR} ${name})
  target_compile_definitions(${ARG_FOR} PRIVATE ${ARG_DEFINE}="$<TARGET_FILE:${name}>")
endfunction()

function(velk_test name dir)
  cmake_parse_arguments(ARG "CASES" "COST" "DEPS;EXCLUDE;CASE_COSTS" ${ARGN})
  if(NOT ARG_COST)
    set(ARG_COST 0)
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  foreach(sub ${ARG_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "/${dir}/${sub}/")
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_compile_options(${name} PRIVATE ${VELK_WARNINGS} ${VELK_TEST_CODE_FLAGS})
  target_link_libraries(${name} PRIVATE test_support ${ARG_DEPS})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  velk_unity(${name})
  velk_pch(${name} ${VELK_PCH_TESTS})
  set(environment "QT_QPA_PLATFORM=offscreen;VELK_SOURCE_DIR=${PROJECT_SOURCE_DIR};QTWEBENGINE_DISABLE_SANDBOX=1;VELK_NETWORK_STATUS=wifi;QTWEBENGINE_CHROMIUM_FLAGS=--no-sandbox --disable-gpu")
  if(NOT ARG_CASES)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}" TIMEOUT 600 COST ${ARG_COST})
    return()
  endif()
  # The cases are registered by a file ctest reads when it starts (see
  # cmake/TestCases.cmake), once the program is built.
  set(script "${CMAKE_CURRENT_BINARY_DIR}/${name}_cases.cmake")
  file(GENERATE OUTPUT "${script}" CONTENT "set(cmake [==[${CMAKE_COMMAND}]==])
set(program [==[$<TARGET_FILE:${name}>]==])
set(prefix [==[${name}/]==])
set(environment [==[${environment}]==])
set(timeout 600)
set(default_cost ${ARG_COST})
set(case_costs [==[${ARG_CASE_COSTS}]==])
include([==[${PROJECT_SOURCE_DIR}/cmake/TestCases.cmake]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${script}")
endfunction()
