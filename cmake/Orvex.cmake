# Helpers shared by every library of the project.

# orvex_add_library(<name> SOURCES <files...> [DEPENDS <targets...>])
# A shared library whose headers live in ./code beside its sources. Registered classes take
# their library name from ORVEX_LIBRARY_NAME, set here per target.
function(orvex_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  if(NOT ARG_SOURCES)
    message(STATUS "${name}: no sources yet, not built")
    return()
  endif()
  add_library(${name} SHARED ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/code)
  target_compile_definitions(${name} PRIVATE ORVEX_LIBRARY_NAME="${name}")
  if(ARG_DEPENDS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
  endif()
endfunction()

# orvex_add_test(<name> SOURCES <files...> [DEPENDS <targets...>] [WORKING_DIRECTORY <dir>]
#                [LAUNCHER <command...>])
# One GoogleTest program per library; every test case becomes a ctest entry.  A launcher is a
# command that runs the program, for listing its cases as for running each (xvfb-run for the
# programs that open windows).
function(orvex_add_test name)
  cmake_parse_arguments(ARG "" "WORKING_DIRECTORY" "SOURCES;DEPENDS;LAUNCHER" ${ARGN})
  if(NOT ARG_SOURCES)
    message(STATUS "${name}: no tests yet")
    return()
  endif()
  foreach(dep ${ARG_DEPENDS})
    if(NOT TARGET ${dep})
      message(STATUS "${name}: ${dep} is not built yet, tests skipped")
      return()
    endif()
  endforeach()
  add_executable(${name} ${ARG_SOURCES})
  target_compile_definitions(${name} PRIVATE ORVEX_LIBRARY_NAME="${name}")
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} GTest::gtest GTest::gtest_main pthread)
  if(ARG_LAUNCHER)
    # Read by the test discovery, which prefixes both the listing and every case with it.
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${ARG_LAUNCHER}")
  endif()
  if(NOT ARG_WORKING_DIRECTORY)
    set(ARG_WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/testwork/${name})
  endif()
  file(MAKE_DIRECTORY ${ARG_WORKING_DIRECTORY})
  include(GoogleTest)
  # The cases of one program share a working folder (and its default log file): they take turns,
  # while different programs run side by side.
  gtest_discover_tests(${name} WORKING_DIRECTORY ${ARG_WORKING_DIRECTORY} DISCOVERY_TIMEOUT 60
                       DISCOVERY_MODE PRE_TEST
                       PROPERTIES TIMEOUT 120 RESOURCE_LOCK ${name})
endfunction()
