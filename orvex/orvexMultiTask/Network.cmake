# What the network endpoints need beyond the sources: Ice, in its C++98 mapping (library "Ice",
# no ICE_CPP11_MAPPING), and the endpoints' properties files, copied into the build tree's share
# folder so that a program run with ORVEX_ROOT set to the build tree finds them.
if(TARGET orvexMultiTask)
  find_path(ORVEX_ICE_INCLUDE_DIR Ice/Ice.h)
  # "Ice", not the X11 library "ICE": the names differ by case only
  find_library(ORVEX_ICE_LIBRARY NAMES Ice)
  if(NOT ORVEX_ICE_INCLUDE_DIR OR NOT ORVEX_ICE_LIBRARY)
    message(FATAL_ERROR "Ice (C++98 mapping) not found: install libzeroc-ice-dev")
  endif()
  target_include_directories(orvexMultiTask SYSTEM PUBLIC ${ORVEX_ICE_INCLUDE_DIR})
  target_link_libraries(orvexMultiTask PUBLIC ${ORVEX_ICE_LIBRARY})
endif()

set(ORVEX_MULTITASK_ICE_SHARE ${CMAKE_BINARY_DIR}/share/orvex-${PROJECT_VERSION}/orvexMultiTask/Ice)
foreach(name config.LCM config.GCM config.client config.server)
  configure_file(${CMAKE_CURRENT_SOURCE_DIR}/share/Ice/${name} ${ORVEX_MULTITASK_ICE_SHARE}/${name} COPYONLY)
endforeach()
