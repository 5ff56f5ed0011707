# Small helpers that every folder's CMakeLists uses, so that a new source file or test file needs no
# edit of a build file: each library and each test executable takes the sources of its folder.

# The Qt widget headers, precompiled once for every window library. The header is reused only by code compiled
# with the same settings: the donor is a library (position-independent code, as the window libraries are) with
# the Qt modules that every window library has through base_ui, and it links no library of ours, so it waits
# for none of them to be built.
add_library(orv_ui_pch STATIC ${CMAKE_CURRENT_LIST_DIR}/pch_donor.cpp)
target_link_libraries(orv_ui_pch PRIVATE Qt6::Widgets Qt6::PrintSupport)
target_precompile_headers(orv_ui_pch PRIVATE <QtWidgets>)

# orv_library(<name> <folder> [QT] LIBS <libs...>): a static library of every .cpp in <folder> (not below it).
function(orv_library name folder)
  cmake_parse_arguments(A "" "" "LIBS;EXCLUDE" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.h)
  foreach(ex ${A_EXCLUDE})
    list(FILTER srcs EXCLUDE REGEX "/${ex}$")
  endforeach()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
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
  # Window libraries parse the Qt widget headers in every file: once, precompiled, is enough for all of them.
  if("Qt6::Widgets" IN_LIST A_LIBS)
    target_precompile_headers(${name} REUSE_FROM orv_ui_pch)
  endif()
endfunction()

# orv_test(<name> <folder> [GUI] LIBS <libs...>): one GoogleTest executable of every .cpp in <folder>,
# registered with CTest. GUI tests get a main that creates a QApplication on the offscreen platform.
# Every test file includes GoogleTest (and a window test the Qt widget headers), a third of its compile
# time: the test executables take the two precompiled headers built once in tests/CMakeLists, which they can
# because they compile with the same flags and definitions.
function(orv_test name folder)
  cmake_parse_arguments(A "GUI" "" "LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.h)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  if(A_GUI)
    target_link_libraries(${name} PRIVATE ${A_LIBS} orv_test_support orv_gui_test_main GTest::gtest Qt6::Test)
    target_precompile_headers(${name} REUSE_FROM orv_gui_test_pch)
  else()
    target_link_libraries(${name} PRIVATE ${A_LIBS} orv_test_support GTest::gtest_main)
    set_target_properties(${name} PROPERTIES AUTOMOC OFF)
    target_precompile_headers(${name} REUSE_FROM orv_test_pch)
  endif()
  # Each program's report, which scripts/test-skips reads for the tests skipped inside it (ctest sees none).
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1 --gtest_output=xml:${CMAKE_BINARY_DIR}/test-results/${name}.xml)
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ORV_FIXTURES=${PROJECT_SOURCE_DIR}/tests/fixtures"
    TIMEOUT 900)
endfunction()
