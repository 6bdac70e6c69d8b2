# Helpers shared by every library of the project.

# orvex_add_library(<name> SOURCES <files...> [DEPENDS <targets...>] [INCLUDES <folders...>])
# A shared library whose headers live in ./code beside its sources, also known as orvex::<name>.
# A library cut into layer folders names them in INCLUDES instead: each is an include folder of
# its own, so that every header is still included by its bare name.
# Registered classes take their library name from ORVEX_LIBRARY_NAME, set here per target.
# Installation is not the library's business: orvex_export_libraries does it for all of them.
function(orvex_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS;INCLUDES" ${ARGN})
  if(NOT ARG_SOURCES)
    message(STATUS "${name}: no sources yet, not built")
    return()
  endif()
  if(NOT ARG_INCLUDES)
    set(ARG_INCLUDES ${CMAKE_CURRENT_SOURCE_DIR}/code)
  endif()
  add_library(${name} SHARED ${ARG_SOURCES})
  add_library(orvex::${name} ALIAS ${name})
  target_include_directories(${name} PUBLIC ${ARG_INCLUDES})
  target_compile_definitions(${name} PRIVATE ORVEX_LIBRARY_NAME="${name}")
  if(ARG_DEPENDS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
  endif()
endfunction()

# orvex_add_test(<name> SOURCES <files...> [DEPENDS <targets...>] [INCLUDES <folders...>]
#                [OWN_PROGRAMS <files...>] [WORKING_DIRECTORY <dir>] [LAUNCHER <command...>]
#                [TIMEOUT <seconds>] [RESOURCE_LOCK <resource>] [PROCESSORS <cores>]
#                [AS_RELEASED])
# The programs compile with ORVEX_TEST_COMPILE_OPTIONS after the build's own flags (a test's own
# code needs no release optimisation, and its templates take most of the build's time); a program
# whose cases test code that lives in headers (a header-only library) says AS_RELEASED and keeps the
# build's flags, so that what it checks is what users compile.
# One GoogleTest program per library; every test case becomes a ctest entry, labelled with the
# program's name (ctest -L <name> runs one program). A source named in OWN_PROGRAMS is built as a
# program of its own, named after the file: one that replaces global operator new or interposes
# thread calls must not reach the other tests of the library. INCLUDES go to every program. A
# launcher is a command that runs the programs, for listing their cases as for running each
# (xvfb-run for the programs that open windows). TIMEOUT bounds each case, 120 s by default.
# Each case runs in a folder of its own, <working folder>/<case> (the working folder is
# build/testwork/<program> unless WORKING_DIRECTORY names another), where the logger writes its
# default log file orvexLog.txt: the cases run side by side. Cases that share something else (a
# fixed port, one file outside their folder) name it in RESOURCE_LOCK and take turns on it; say at
# the registration what they share. PROCESSORS is the cores one case keeps busy (the processes it
# starts; a whole number or a fraction n/d, see orvex_test_jobs; orvex_test_cores sets it for some
# cases of a program), ORVEX_TEST_DEFAULT_CORES or one job without it: ctest runs no more cases at once
# than its job count allows for, so that cases whose bounds are in real time are not starved by
# their neighbours.
#
# Most cases mostly wait (on real processes, on real time), so the scripts run ctest with
# ORVEX_TEST_JOBS_PER_CORE jobs a core, and a case's PROCESSORS property counts jobs: its cores
# times that. A case declaring more cores than the machine has runs with nothing beside it.
# With ORVEX_TEST_PROGRAMS set, only the programs it names have their cases registered.
# A build may count otherwise: ./scripts/sanitize.sh has its sanitizer builds count in twelfths of
# a core, and every case without PROCESSORS a quarter (ORVEX_TEST_DEFAULT_CORES), what their
# cases, which mostly wait on real processes and real time, were measured to keep busy.
set(ORVEX_TEST_JOBS_PER_CORE 2 CACHE STRING "Test jobs a core that PROCESSORS counts in")
set(ORVEX_TEST_DEFAULT_CORES "" CACHE STRING "Cores of a case without PROCESSORS (n/d), empty for one job")

# orvex_test_jobs(<variable> <cores>): the test jobs that many cores make, at least one; cores are
# a whole number or a fraction <n>/<d> (2/3: two thirds of a core), rounded up to whole jobs.
function(orvex_test_jobs variable cores)
  if(cores MATCHES "^([0-9]+)/([1-9][0-9]*)$")
    math(EXPR jobs "(${CMAKE_MATCH_1} * ${ORVEX_TEST_JOBS_PER_CORE} + ${CMAKE_MATCH_2} - 1) / ${CMAKE_MATCH_2}")
  elseif(cores MATCHES "^[0-9]+$")
    math(EXPR jobs "${cores} * ${ORVEX_TEST_JOBS_PER_CORE}")
  else()
    message(FATAL_ERROR "cores of a test: ${cores} is neither a whole number nor a fraction n/d")
  endif()
  if(jobs LESS 1)
    set(jobs 1)
  endif()
  set(${variable} ${jobs} PARENT_SCOPE)
endfunction()

# orvex_test_cores(<program> <cores> <pattern> [COST <cost>]): the cases of the program (registered
# by orvex_add_test) whose names match the regular expression count that many cores (a whole number
# or n/d) in place of the program's own PROCESSORS: for a program whose cases differ in what they
# keep busy. A COST above the program's (its bound) starts them before its other cases: a case that
# counts many jobs otherwise waits until that many are free at once, which with short cases
# queued behind it happens only at the end of the run, where it then runs alone. The cases are
# known only once ctest lists the program, so the setting is a file that ctest reads after the
# listing: call it in the folder that registers the program, after it.
function(orvex_test_cores program cores pattern)
  cmake_parse_arguments(ARG "" "COST" "" ${ARGN})
  if(NOT TARGET ${program} OR (ORVEX_TEST_PROGRAMS AND NOT program IN_LIST ORVEX_TEST_PROGRAMS))
    return()
  endif()
  orvex_test_jobs(jobs ${cores})
  set(properties "PROCESSORS ${jobs}")
  if(ARG_COST)
    string(APPEND properties " COST ${ARG_COST}")
  endif()
  string(MD5 key "${pattern}")
  set(file ${CMAKE_CURRENT_BINARY_DIR}/${program}_cores_${key}.cmake)
  file(WRITE ${file} "foreach(test IN LISTS ${program}_TESTS)\n"
                     "  if(test MATCHES [==[^${ORVEX_TEST_PREFIX}${pattern}]==])\n"
                     "    set_tests_properties(\"\${test}\" PROPERTIES ${properties})\n"
                     "  endif()\n"
                     "endforeach()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${file})
endfunction()

function(orvex_add_test name)
  cmake_parse_arguments(ARG "AS_RELEASED" "WORKING_DIRECTORY;TIMEOUT;RESOURCE_LOCK;PROCESSORS" "SOURCES;DEPENDS;INCLUDES;OWN_PROGRAMS;LAUNCHER" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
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
  set(programs)
  foreach(source ${ARG_OWN_PROGRAMS})
    get_filename_component(source ${source} ABSOLUTE)
    list(REMOVE_ITEM ARG_SOURCES ${source})
    get_filename_component(program ${source} NAME_WE)
    list(APPEND programs ${program})
    set(${program}_SOURCES ${source})
  endforeach()
  set(programs ${name} ${programs})
  set(${name}_SOURCES ${ARG_SOURCES})
  include(GoogleTest)
  foreach(program ${programs})
    add_executable(${program} ${${program}_SOURCES})
    target_compile_definitions(${program} PRIVATE ORVEX_LIBRARY_NAME="${program}")
    target_include_directories(${program} PRIVATE ${ARG_INCLUDES})
    target_link_libraries(${program} PRIVATE ${ARG_DEPENDS} GTest::gtest GTest::gtest_main pthread)
    if(NOT ARG_AS_RELEASED)
      target_compile_options(${program} PRIVATE ${ORVEX_TEST_COMPILE_OPTIONS})
    endif()
    # Read by the test discovery, which prefixes both the listing and every case with it: the
    # case's own folder first, then the launcher.
    set(launcher ${PROJECT_SOURCE_DIR}/cmake/orvexTestCase.sh ${ARG_LAUNCHER})
    set_target_properties(${program} PROPERTIES CROSSCOMPILING_EMULATOR "${launcher}")
    if(ARG_WORKING_DIRECTORY)
      set(directory ${ARG_WORKING_DIRECTORY})
    else()
      set(directory ${CMAKE_BINARY_DIR}/testwork/${program})
    endif()
    file(MAKE_DIRECTORY ${directory})
    # A program given a longer bound is one whose cases wait longest: with no times of its own
    # yet (a fresh build folder), ctest starts the costliest cases first, so they end no run alone.
    set(properties TIMEOUT ${ARG_TIMEOUT} COST ${ARG_TIMEOUT} LABELS ${program})
    if(ARG_RESOURCE_LOCK)
      list(APPEND properties RESOURCE_LOCK ${ARG_RESOURCE_LOCK})
    endif()
    if(NOT ARG_PROCESSORS)
      set(ARG_PROCESSORS ${ORVEX_TEST_DEFAULT_CORES})
    endif()
    if(ARG_PROCESSORS)
      orvex_test_jobs(jobs ${ARG_PROCESSORS})
      list(APPEND properties PROCESSORS ${jobs})
    endif()
    if(ORVEX_TEST_PROGRAMS AND NOT program IN_LIST ORVEX_TEST_PROGRAMS)
      continue()
    endif()
    # Without the value's text in the name ("  # GetParam() = ..."): ctest keeps the times it
    # orders by in a file split on spaces, and a name with spaces never finds its time there.
    gtest_discover_tests(${program} WORKING_DIRECTORY ${directory} DISCOVERY_TIMEOUT 60
                         DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES TEST_PREFIX "${ORVEX_TEST_PREFIX}"
                         PROPERTIES ${properties})
  endforeach()
endfunction()

# orvex_export_libraries(<names...> [COMPONENTS <names...>])
# Installs every library of the list that the tree builds, under the alias orvex::<name>, with
# the headers of each folder on its public include path (code/, and any folder of generated
# headers a library adds) gathered in include/orvex, and writes the package configuration that
# find_package(orvex) loads. Folders of the tree count only while building; once installed, a
# library's users see include/orvex and the packages its public link names come from (Threads for
# Threads::Threads), which the configuration looks up for them.
# A library also named in COMPONENTS is loaded, and its packages looked up, only when a user asks
# for it (find_package(orvex COMPONENTS <name>)), so that a program without it needs none of them
# installed; it has a targets file of its own and may depend on the other libraries, not on
# another component.
function(orvex_export_libraries)
  cmake_parse_arguments(ARG "" "" "COMPONENTS" ${ARGN})
  include(GNUInstallDirs)
  include(CMakePackageConfigHelpers)
  set(packageDir ${CMAKE_INSTALL_LIBDIR}/cmake/orvex)
  set(headerDir ${CMAKE_INSTALL_INCLUDEDIR}/orvex)
  set(dependencies)
  set(ORVEX_PACKAGE_COMPONENTS)
  # one line per component: set(orvexDependencies_<name> <packages...>)
  set(ORVEX_PACKAGE_COMPONENT_DEPENDENCIES)
  foreach(name ${ARG_UNPARSED_ARGUMENTS})
    if(NOT TARGET ${name})
      continue()
    endif()
    if(NOT TARGET orvex::${name})
      add_library(orvex::${name} ALIAS ${name})
    endif()
    get_target_property(folders ${name} INTERFACE_INCLUDE_DIRECTORIES)
    if(NOT folders)
      set(folders)
    endif()
    set(interfaceFolders)
    foreach(folder ${folders})
      if(folder MATCHES "^\\$<BUILD_INTERFACE:(.*)>$")
        set(folder ${CMAKE_MATCH_1})
      elseif(folder MATCHES "^\\$<")
        list(APPEND interfaceFolders "${folder}")
        continue()
      endif()
      cmake_path(IS_PREFIX CMAKE_SOURCE_DIR ${folder} NORMALIZE inSource)
      cmake_path(IS_PREFIX CMAKE_BINARY_DIR ${folder} NORMALIZE inBuild)
      if(inSource OR inBuild)
        # the folder's own headers only: a layer folder's subfolders are include folders of their own
        file(GLOB headers CONFIGURE_DEPENDS ${folder}/*.h)
        install(FILES ${headers} DESTINATION ${headerDir})
        list(APPEND interfaceFolders "$<BUILD_INTERFACE:${folder}>")
      else()
        list(APPEND interfaceFolders "${folder}")
      endif()
    endforeach()
    set_property(TARGET ${name} PROPERTY INTERFACE_INCLUDE_DIRECTORIES ${interfaceFolders})
    get_target_property(links ${name} INTERFACE_LINK_LIBRARIES)
    if(NOT links)
      set(links)
    endif()
    set(packages)
    foreach(link ${links})
      if(link MATCHES "^([A-Za-z0-9_]+)::" AND NOT CMAKE_MATCH_1 STREQUAL "orvex")
        list(APPEND packages ${CMAKE_MATCH_1})
      endif()
    endforeach()
    if(name IN_LIST ARG_COMPONENTS)
      set(exportSet orvex${name}Targets)
      list(REMOVE_DUPLICATES packages)
      list(APPEND ORVEX_PACKAGE_COMPONENTS ${name})
      string(APPEND ORVEX_PACKAGE_COMPONENT_DEPENDENCIES "set(orvexDependencies_${name} ${packages})\n")
    else()
      set(exportSet orvexTargets)
      list(APPEND dependencies ${packages})
    endif()
    get_target_property(type ${name} TYPE)
    if(type STREQUAL "SHARED_LIBRARY")
      # Installed side by side, the libraries find each other where they are.
      set_property(TARGET ${name} PROPERTY INSTALL_RPATH "$ORIGIN")
    endif()
    install(TARGETS ${name} EXPORT ${exportSet}
            LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
            ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
            RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
            INCLUDES DESTINATION ${headerDir})
    if(NOT exportSet STREQUAL "orvexTargets")
      install(EXPORT ${exportSet} NAMESPACE orvex:: DESTINATION ${packageDir})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES dependencies)
  set(ORVEX_PACKAGE_DEPENDENCIES ${dependencies})
  install(EXPORT orvexTargets NAMESPACE orvex:: DESTINATION ${packageDir})
  configure_package_config_file(${CMAKE_SOURCE_DIR}/cmake/orvexConfig.cmake.in
                                ${CMAKE_BINARY_DIR}/package/orvexConfig.cmake
                                INSTALL_DESTINATION ${packageDir})
  write_basic_package_version_file(${CMAKE_BINARY_DIR}/package/orvexConfigVersion.cmake
                                   VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
  install(FILES ${CMAKE_BINARY_DIR}/package/orvexConfig.cmake
                ${CMAKE_BINARY_DIR}/package/orvexConfigVersion.cmake
          DESTINATION ${packageDir})
endfunction()
