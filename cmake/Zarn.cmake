# Helpers shared by the build files of every layer.

# The Qt headers nearly every translation unit includes; compiled once per
# library.
set(ZARN_QT_PCH <QString> <QStringList> <QList> <QVector> <QHash> <QMap> <QByteArray>
    <QDataStream> <QSharedData> <QDebug>)

# Unity build: each target compiles its sources in batches, one translation
# unit per batch, so the Qt, standard and project headers are parsed once per
# batch instead of once per source. Names in anonymous namespaces are then
# shared by every source of a batch and must be unique within the target
# (name file-local helpers after their file, or move shared ones into an
# internal header). A source that cannot join a batch can be left out with
#   set_source_files_properties(<file> PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
# next to the zarn_library/zarn_test call of its folder. Configure with
# -DZARN_UNITY=OFF to compile every source alone (working on one file, or
# checking that each source includes what it uses).
option(ZARN_UNITY "Compile each target's sources in unity batches" ON)
# 16 keeps the rebuild after an edit short; CI, which only builds cold, uses 32
# (scripts/cmake-options), measured a tenth less work than 16.
set(ZARN_UNITY_BATCH 16 CACHE STRING "Sources per unity batch")

# Precompiled headers pay when a target has many translation units; a unity
# build has only a few, each parsing the headers once, and compiling the
# precompiled header then costs more than it saves.
if(ZARN_UNITY)
  set(ZARN_PCH_DEFAULT OFF)
else()
  set(ZARN_PCH_DEFAULT ON)
endif()
option(ZARN_PCH "Precompile the widely included headers of each target" ${ZARN_PCH_DEFAULT})

# The tests registered one per test case (ctest -R picks single cases), or one
# per test program (far fewer process starts: what CI wants).
option(ZARN_TEST_PER_CASE "Register every test case with ctest, not only every test program" ON)

# GCC lets a class in a source's anonymous namespace be the base of a class
# with external linkage (the test fixtures) only in the main file; in a batch
# every source is an included file, so the warning says nothing there.
function(zarn_unity target)
  if(ZARN_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${ZARN_UNITY_BATCH})
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
  endif()
endfunction()

# The project's own headers that most sources of a layer include and that
# rarely change, precompiled with the Qt ones (when ZARN_PCH is on). A target
# gets the set of the highest layer it builds or links.
set(ZARN_FOUNDATION_PCH foundation/XkException.h foundation/XkSimpleType.h foundation/XkPtr.h)
set(ZARN_KERNEL_PCH ${ZARN_FOUNDATION_PCH} kernel/types/XkType.h kernel/units/XkUnit.h kernel/values/XkValue.h
    kernel/values/XkValueElement.h kernel/values/XkDimensions.h)

function(zarn_pch target)
  if(NOT ZARN_PCH)
    return()
  endif()
  set(layers ${target} ${ARGN})
  set(own)
  set(kernel_layers ${layers})
  list(FILTER kernel_layers INCLUDE REGEX "^zarn_(kernel|ui)")
  if(kernel_layers)
    set(own ${ZARN_KERNEL_PCH})
  elseif(zarn_foundation IN_LIST layers)
    set(own ${ZARN_FOUNDATION_PCH})
  endif()
  list(TRANSFORM own PREPEND ${PROJECT_SOURCE_DIR}/src/)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    target_precompile_headers(${target} PRIVATE ${ZARN_QT_PCH} <gtest/gtest.h> ${own})
  else()
    target_precompile_headers(${target} PRIVATE ${ZARN_QT_PCH} ${own})
  endif()
endfunction()

# Drops from a list of sources those under any of the given subfolders of
# the current source folder (the subfolders that build libraries of their
# own).
function(zarn_exclude_folders sources_var)
  set(sources ${${sources_var}})
  foreach(folder IN LISTS ARGN)
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${folder}/")
  endforeach()
  set(${sources_var} ${sources} PARENT_SCOPE)
endfunction()

# zarn_library(NAME [OBJECT] FOLDERS folder... [EXCLUDE subfolder...] LINKS target...)
# A static library of one layer, made of every source in its folders (an
# object library with OBJECT). scripts/check-layers reads these calls.
function(zarn_library name)
  cmake_parse_arguments(ARG "OBJECT" "" "FOLDERS;EXCLUDE;LINKS" ${ARGN})
  set(sources)
  foreach(folder IN LISTS ARG_FOLDERS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
         ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.h)
    list(APPEND sources ${found})
  endforeach()
  zarn_exclude_folders(sources ${ARG_EXCLUDE})
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  if(NOT sources)
    # A layer with nothing compiled yet still passes its links on.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_LINKS})
    return()
  endif()
  if(ARG_OBJECT)
    add_library(${name} OBJECT ${sources})
  else()
    add_library(${name} STATIC ${sources})
  endif()
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_LINKS})
  zarn_pch(${name} ${ARG_LINKS})
  zarn_unity(${name})
endfunction()

# zarn_test(NAME FOLDERS folder... [EXCLUDE subfolder...] LINKS target... [GUI])
# One GoogleTest program for a layer's tests; GUI tests run on the offscreen
# platform and get a QApplication, the others a QCoreApplication.
function(zarn_test name)
  cmake_parse_arguments(ARG "GUI" "" "FOLDERS;EXCLUDE;LINKS" ${ARGN})
  set(sources)
  foreach(folder IN LISTS ARG_FOLDERS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  zarn_exclude_folders(sources ${ARG_EXCLUDE})
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  if(ARG_GUI)
    target_link_libraries(${name} PRIVATE zarn_test_main_gui)
  else()
    target_link_libraries(${name} PRIVATE zarn_test_main)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LINKS} GTest::gtest GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  zarn_pch(${name} ${ARG_LINKS})
  target_compile_options(${name} PRIVATE "$<$<CONFIG:CI>:${ZARN_TEST_FLAGS_CI}>")
  zarn_unity(${name})
  if(ZARN_TEST_PER_CASE)
    gtest_discover_tests(${name}
      DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  else()
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
endfunction()
