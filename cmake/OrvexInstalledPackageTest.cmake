# Run by ctest: installs the build tree into a scratch prefix, then configures, builds and runs
# two outside projects against that install, with the tree's compiler and flags (the libraries of
# a sanitizer build need the programs built the same way): cmake/outsideProject, and the
# walkthrough's two processes (examples/firstTwoProcesses), which OrvexInstalledPackageRun.py runs
# with orvexGCM from the prefix, by hand and through the launch example
# (examples/launchFirstTwoProcesses.sh, ORVEX_LAUNCH_SCRIPT). Both are configured with OpenGL and
# GLUT disabled: a program that asks for no component must not need them. Where the simulator was
# installed, its component is asked for once with them (its target is there, and a program linking
# it generates) and once without (the configuration fails).
# Inputs: ORVEX_BUILD_DIR, ORVEX_WORK_DIR, ORVEX_PROJECT_DIR, ORVEX_EXAMPLE_DIR, ORVEX_LAUNCH_SCRIPT,
# ORVEX_GENERATOR, ORVEX_CXX_COMPILER, ORVEX_CXX_FLAGS, ORVEX_EXE_LINKER_FLAGS, ORVEX_PYTHON.
set(prefix ${ORVEX_WORK_DIR}/prefix)
set(build ${ORVEX_WORK_DIR}/build)
set(example ${ORVEX_WORK_DIR}/firstTwoProcesses)
set(components ${ORVEX_WORK_DIR}/components)
file(REMOVE_RECURSE ${prefix} ${build} ${example} ${components} ${ORVEX_WORK_DIR}/run)

function(orvex_step what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${what} failed: ${result}")
  endif()
endfunction()

set(configure -G ${ORVEX_GENERATOR} -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_BUILD_TYPE=RelWithDebInfo
    -DCMAKE_CXX_COMPILER=${ORVEX_CXX_COMPILER}
    "-DCMAKE_CXX_FLAGS=${ORVEX_CXX_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${ORVEX_EXE_LINKER_FLAGS}")
set(headless -DCMAKE_DISABLE_FIND_PACKAGE_OpenGL=ON -DCMAKE_DISABLE_FIND_PACKAGE_GLUT=ON)

orvex_step("install into ${prefix}" ${CMAKE_COMMAND} --install ${ORVEX_BUILD_DIR} --prefix ${prefix})
orvex_step("configuring the outside project"
  ${CMAKE_COMMAND} -S ${ORVEX_PROJECT_DIR} -B ${build} ${configure} ${headless})
orvex_step("building the outside project" ${CMAKE_COMMAND} --build ${build})
orvex_step("running the outside program" ${build}/orvexPackageUser WORKING_DIRECTORY ${build})

if(EXISTS ${prefix}/lib/cmake/orvex/orvexkelGLUTSimulatorTargets.cmake)
  orvex_step("asking for the simulator's component"
    ${CMAKE_COMMAND} -S ${ORVEX_PROJECT_DIR} -B ${components}/asked ${configure}
    -DORVEX_PACKAGE_USER_COMPONENTS=kelGLUTSimulator)
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${ORVEX_PROJECT_DIR} -B ${components}/withoutGL ${configure}
                          ${headless} -DORVEX_PACKAGE_USER_COMPONENTS=kelGLUTSimulator
                  RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors)
  if(result EQUAL 0 OR NOT errors MATCHES "OpenGL|GLUT")
    message(FATAL_ERROR "the simulator's component was found without OpenGL and GLUT (status ${result}):\n${errors}")
  endif()
endif()

orvex_step("configuring the walkthrough" ${CMAKE_COMMAND} -S ${ORVEX_EXAMPLE_DIR} -B ${example} ${configure} ${headless})
orvex_step("building the walkthrough" ${CMAKE_COMMAND} --build ${example})
if(NOT ORVEX_PYTHON)
  message(FATAL_ERROR "running the walkthrough needs python3 (scripts/install-dependencies.sh installs it)")
endif()
orvex_step("running the walkthrough's processes"
  ${ORVEX_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/OrvexInstalledPackageRun.py --prefix ${prefix} --programs ${example}
  --work ${ORVEX_WORK_DIR}/run --seconds 3 --launch ${ORVEX_LAUNCH_SCRIPT})
