# Run by ctest: installs the build tree into a scratch prefix, then configures, builds and runs
# the outside project against that install, with the tree's compiler and flags (the libraries of
# a sanitizer build need the program built the same way).
# Inputs: ORVEX_BUILD_DIR, ORVEX_WORK_DIR, ORVEX_PROJECT_DIR, ORVEX_GENERATOR, ORVEX_CXX_COMPILER,
# ORVEX_CXX_FLAGS, ORVEX_EXE_LINKER_FLAGS.
set(prefix ${ORVEX_WORK_DIR}/prefix)
set(build ${ORVEX_WORK_DIR}/build)
file(REMOVE_RECURSE ${prefix} ${build})

function(orvex_step what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${what} failed: ${result}")
  endif()
endfunction()

orvex_step("install into ${prefix}" ${CMAKE_COMMAND} --install ${ORVEX_BUILD_DIR} --prefix ${prefix})
orvex_step("configuring the outside project"
  ${CMAKE_COMMAND} -S ${ORVEX_PROJECT_DIR} -B ${build} -G ${ORVEX_GENERATOR}
  -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_BUILD_TYPE=RelWithDebInfo
  -DCMAKE_CXX_COMPILER=${ORVEX_CXX_COMPILER}
  "-DCMAKE_CXX_FLAGS=${ORVEX_CXX_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${ORVEX_EXE_LINKER_FLAGS}")
orvex_step("building the outside project" ${CMAKE_COMMAND} --build ${build})
orvex_step("running the outside program" ${build}/orvexPackageUser WORKING_DIRECTORY ${build})
