# A cross build finds no GoogleTest built for its target: it compiles the sources that Debian's
# libgtest-dev ships, with the cross compiler, into its own build folder. Sets GTest_FOUND and
# gives the same GTest::gtest and GTest::gtest_main targets find_package(GTest) gives.
set(BIQUAD_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources, for the cross builds")
if(EXISTS ${BIQUAD_GTEST_SOURCE}/CMakeLists.txt)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${BIQUAD_GTEST_SOURCE} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  set(GTest_FOUND TRUE)
  if(WIN32)
    target_sources(gtest_main INTERFACE ${PROJECT_SOURCE_DIR}/tests/support/BinaryStandardStreams.cpp)
  endif()
elseif(BIQUAD_TESTS STREQUAL "ON")
  message(FATAL_ERROR "No GoogleTest sources in ${BIQUAD_GTEST_SOURCE} to build for the target "
                      "(scripts/install-deps cross installs libgtest-dev)")
else()
  message(STATUS "No GoogleTest sources for the target: building without the tests")
endif()
