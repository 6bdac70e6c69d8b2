# The wire modules: every code/network/wire/*.ice is compiled by slice2cpp at build time into
# <build>/orvex/orvexMultiTask/generated/<module>.h and .cpp, which become part of orvexMultiTask.
# Code includes them by module name, e.g. #include <mtsManagerProxy.h>.
#
# C++98 mapping of Ice 3.7 (no ICE_CPP11_MAPPING, library Ice): Ptr/Prx handles, IceUtil::Shared
# servants, const-reference parameters. No stream or checksum options.
find_package(Ice 3.7 REQUIRED COMPONENTS Ice)
if(NOT Ice_SLICE2CPP_EXECUTABLE)
  message(FATAL_ERROR "slice2cpp not found: install zeroc-ice-compilers (scripts/install-dependencies.sh)")
endif()
find_path(ORVEX_ICE_SLICE_DIR Ice/Identity.ice HINTS ${Ice_SLICE_DIRS} PATHS /usr/share/ice/slice /usr/share/slice)
if(NOT ORVEX_ICE_SLICE_DIR)
  message(FATAL_ERROR "Ice/Identity.ice not found: install zeroc-ice-slice (scripts/install-dependencies.sh)")
endif()

set(ORVEX_MULTITASK_GENERATED_INCLUDE ${CMAKE_CURRENT_BINARY_DIR}/generated)
file(MAKE_DIRECTORY ${ORVEX_MULTITASK_GENERATED_INCLUDE})
file(GLOB ORVEX_MULTITASK_SLICE_FILES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/code/network/wire/*.ice)
foreach(slice_file ${ORVEX_MULTITASK_SLICE_FILES})
  get_filename_component(slice_module ${slice_file} NAME_WE)
  set(generated ${ORVEX_MULTITASK_GENERATED_INCLUDE}/${slice_module})
  add_custom_command(
    OUTPUT ${generated}.cpp ${generated}.h
    COMMAND ${Ice_SLICE2CPP_EXECUTABLE} -I${ORVEX_ICE_SLICE_DIR} -I${CMAKE_CURRENT_SOURCE_DIR}/code/network/wire
            --output-dir ${ORVEX_MULTITASK_GENERATED_INCLUDE} ${slice_file}
    DEPENDS ${slice_file} ${ORVEX_ICE_SLICE_DIR}/Ice/Identity.ice
    COMMENT "slice2cpp ${slice_module}.ice"
    VERBATIM)
  list(APPEND ORVEX_MULTITASK_SOURCES ${generated}.cpp)
endforeach()

# only the network layer uses Ice, and no public header shows it
list(APPEND ORVEX_MULTITASK_PRIVATE_DEPENDS Ice::Ice)
