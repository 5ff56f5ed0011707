# Small helpers that every folder's CMakeLists uses, so that a new source file or test file needs no
# edit of a build file: each library and each test executable takes the sources of its folder.

# No precompiled headers. GCC reads and relocates the whole precompiled header in every compile that uses it:
# measured file by file on one machine, a window file took 30-33 s of CPU time with the whole of <QtWidgets>
# precompiled (370 MB), 15-16 s with the widget headers most files include (200 MB) and 16-18 s with none; a
# window test 50 s with <QtWidgets> and <QtTest> (400 MB), 41 s with a smaller one and 25 s with none. GCC 12
# also crashed now and then loading a large one on a busy machine. Each file includes what it uses.

# orv_batches(<target>): the target's files compiled four to a unit (CMake's unity build). A file is a few
# hundred lines over thousands of lines of Qt's, GoogleTest's and our headers, whose parsing was most of its
# compile: four window files took 18 s of CPU time one by one and 8 s as one unit, four window test files 36 s
# and 17 s. An edited file compiles again with the three beside it. In one unit GCC takes a class of a file's
# anonymous namespace for one declared in a header and warns that a class deriving from it (a test fixture's
# test) has internal linkage; each file's names stay its own, so that warning says nothing here. A file whose
# names clash with another file's of its folder is compiled alone (SKIP_UNITY_BUILD_INCLUSION on that source:
# ALONE in orv_library, the list in tests/CMakeLists.txt for the tests).
function(orv_batches target)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 4)
  target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
endfunction()

# orv_library(<name> <folder> [ENGINE] LIBS <libs...> [ALONE <files...>]): a static library of every .cpp in
# <folder> (not below it), in the debug build compiled in batches (orv_batches) but for the engine and the
# files ALONE names. ENGINE marks the table engine and the codec under it: with ORV_SHARED_ENGINE they are shared libraries
# that the programs do not depend on for relinking (CMAKE_LINK_DEPENDS_NO_SHARED), so that a change inside an
# engine file relinks one library instead of all eighty programs, each of some hundred megabytes of debug
# information. The two go together: a static codec inside the shared engine and again inside a program would
# be two copies of its globals, which the address sanitizer reports as an ODR violation.
function(orv_library name folder)
  cmake_parse_arguments(A "ENGINE" "" "LIBS;EXCLUDE;ALONE" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.h)
  foreach(ex ${A_EXCLUDE})
    list(FILTER srcs EXCLUDE REGEX "/${ex}$")
  endforeach()
  set(kind STATIC)
  if(A_ENGINE AND ORV_SHARED_ENGINE)
    set(kind SHARED)
  endif()
  add_library(${name} ${kind} ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  # The engine compiles optimised, file by file (src/xbase/CMakeLists.txt). The release build, which is
  # shipped and measured against earlier commits, compiles file by file too: a unit's wider inlining would
  # move its figures.
  if(NOT A_ENGINE AND CMAKE_BUILD_TYPE STREQUAL "Debug")
    orv_batches(${name})
    foreach(file ${A_ALONE})
      set_source_files_properties(${folder}/${file} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endforeach()
  endif()
  target_link_libraries(${name} PUBLIC ${A_LIBS})
  # Only libraries built on Qt have classes for moc; elsewhere its scan of every file is wasted work.
  if(NOT A_LIBS MATCHES "Qt6::")
    set_target_properties(${name} PROPERTIES AUTOMOC OFF)
  else()
    # moc's run is remembered by a stamp that a header new to the folder (one that came with a pull) does not
    # make stale, so an existing build would link without the new class's moc code: when the folder's list
    # of files changes, the stamp goes and moc runs again.
    string(SHA1 files_hash "${srcs}")
    set(known ${CMAKE_CURRENT_BINARY_DIR}/${name}_files.sha1)
    set(previous "")
    if(EXISTS ${known})
      file(READ ${known} previous)
    endif()
    if(NOT previous STREQUAL files_hash)
      file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/timestamp)
      file(WRITE ${known} ${files_hash})
    endif()
  endif()
endfunction()

# The sanitizer's defaults cost the suite a tenth of its CPU time in page faults and stack walks: a quarantine
# of 256 MB of freed memory per process (every test process and child grows by it before memory is reused),
# thirty frames unwound at every malloc and free, and free memory handed back to the system every five
# seconds only to be faulted in again. A use after free is still caught within the last 16 MB freed.
# The shadow of a large block freed, or of a finished thread's stack, is cleared with memset rather than by
# mapping fresh pages over it: the remapping stops every core the process runs on to flush its address
# cache (an interrupt to each, dear on a virtual machine), and the shadow is then faulted in again.
set(ORV_TEST_ASAN_OPTIONS "")
if(ORV_SANITIZE)
  set(ORV_TEST_ASAN_OPTIONS
      "quarantine_size_mb=16:malloc_context_size=10:allocator_release_to_os_interval_ms=-1:clear_shadow_mmap_threshold=1073741824")
endif()


# orv_test(<name> <folder> [GUI] [SINGLE] LIBS <libs...>): one GoogleTest executable of every .cpp in <folder>,
# registered with CTest. GUI tests get a main that creates a QApplication on the offscreen platform. SINGLE
# compiles each file alone (see orv_batches).
function(orv_test name folder)
  cmake_parse_arguments(A "GUI;SINGLE" "SHARDS" "LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.h)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  if(NOT A_SINGLE)
    orv_batches(${name})
  endif()
  if(A_GUI)
    target_link_libraries(${name} PRIVATE ${A_LIBS} orv_test_support orv_gui_test_main GTest::gtest Qt6::Test)
  else()
    target_link_libraries(${name} PRIVATE ${A_LIBS} orv_test_support GTest::gtest_main)
    set_target_properties(${name} PROPERTIES AUTOMOC OFF)
  endif()
  # Each program's report, which scripts/test-skips reads for the tests skipped inside it (ctest sees none).
  # A program whose tests take much longer than the others' runs as SHARDS parts side by side (GoogleTest's
  # own sharding: each part runs every SHARDS-th test), so that it does not alone set how long ctest takes.
  set(env "QT_QPA_PLATFORM=offscreen;ORV_FIXTURES=${PROJECT_SOURCE_DIR}/tests/fixtures")
  if(ORV_TEST_ASAN_OPTIONS)
    list(APPEND env "ASAN_OPTIONS=${ORV_TEST_ASAN_OPTIONS}")
  endif()
  if(NOT A_SHARDS OR A_SHARDS LESS 2)
    add_test(NAME ${name} COMMAND ${name} --gtest_brief=1 --gtest_output=xml:${CMAKE_BINARY_DIR}/test-results/${name}.xml)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 900)
    return()
  endif()
  math(EXPR last "${A_SHARDS} - 1")
  foreach(i RANGE ${last})
    set(part ${name}.${i})
    add_test(NAME ${part} COMMAND ${name} --gtest_brief=1 --gtest_output=xml:${CMAKE_BINARY_DIR}/test-results/${part}.xml)
    set_tests_properties(${part} PROPERTIES
      ENVIRONMENT "${env};GTEST_TOTAL_SHARDS=${A_SHARDS};GTEST_SHARD_INDEX=${i}" TIMEOUT 900)
  endforeach()
endfunction()
