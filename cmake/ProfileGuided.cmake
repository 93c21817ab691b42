# The optimised build (ZELCOR_PGO): the program is compiled with link-time optimisation and with a profile
# of `zelcor run` recorded while it builds. An instrumented copy of the project is built first in
# <build>/profile (with ZELCOR_PROFILE_DIR set) and run on the work in ProfileTraining.cmake; the
# product's objects are compiled anew whenever that profile changes. The profiles are gcc's.

# Before the targets of the instrumented copy: every object records its counts into ZELCOR_PROFILE_DIR,
# under its path relative to the build tree, where the optimised build looks for them.
macro(zelcor_profile_instrument)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    message(FATAL_ERROR "A profile of the program needs gcc")
  endif()
  add_compile_options(-fprofile-generate=${ZELCOR_PROFILE_DIR} -fprofile-prefix-path=${CMAKE_BINARY_DIR}
                      -fprofile-update=prefer-atomic)
  add_link_options(-fprofile-generate=${ZELCOR_PROFILE_DIR})
endmacro()

# After the targets of the instrumented copy: the run that records the profile, redone when the program
# or the work changes.
function(zelcor_profile_training)
  # `zelcor run` leaves without exit handlers and writes its profile itself, through a weak reference.
  target_link_options(zelcor PRIVATE -Wl,-u,__gcov_dump)
  set(stamp ${CMAKE_BINARY_DIR}/profile.stamp)
  set(script ${PROJECT_SOURCE_DIR}/cmake/ProfileTraining.cmake)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DZELCOR=$<TARGET_FILE:zelcor> -DPROFILE_DIR=${ZELCOR_PROFILE_DIR}
            -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DWORK_DIR=${CMAKE_BINARY_DIR}/training -DSTAMP=${stamp} -P ${script}
    DEPENDS zelcor ${script} ${PROJECT_SOURCE_DIR}/bench/make-sheet
    COMMENT "Recording a profile of zelcor run"
    VERBATIM)
  add_custom_target(zelcor_profile_training ALL DEPENDS ${stamp})
endfunction()

# Before the targets of the optimised build: the instrumented copy, and the profile's use everywhere.
macro(zelcor_profile_use)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    message(FATAL_ERROR "ZELCOR_PGO needs gcc")
  endif()
  if(ZELCOR_SANITIZE OR ZELCOR_FUZZ)
    message(FATAL_ERROR "ZELCOR_PGO is a build of its own: not with ZELCOR_SANITIZE or ZELCOR_FUZZ")
  endif()
  include(CheckIPOSupported)
  check_ipo_supported(RESULT ZELCOR_IPO OUTPUT ZELCOR_IPO_ERROR)
  if(ZELCOR_IPO)
    set(CMAKE_INTERPROCEDURAL_OPTIMIZATION ON)
  else()
    message(STATUS "No link-time optimisation: ${ZELCOR_IPO_ERROR}")
  endif()
  set(ZELCOR_PROFILE_BUILD ${CMAKE_BINARY_DIR}/profile)
  set(ZELCOR_PROFILE_STAMP ${ZELCOR_PROFILE_BUILD}/profile.stamp)
  include(ExternalProject)
  ExternalProject_Add(zelcor_profile
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${ZELCOR_PROFILE_BUILD}
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE} -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER}
               -DCMAKE_CXX_FLAGS=${CMAKE_CXX_FLAGS} -DZELCOR_BENCH=OFF -DZELCOR_TESTS=OFF
               -DZELCOR_PROFILE_DIR=${ZELCOR_PROFILE_BUILD}/data
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${ZELCOR_PROFILE_STAMP})
  # Objects the training never ran keep their usual optimisation. Generated sources lie in each build
  # tree, so their functions' recorded places differ: gcc then leaves them unprofiled instead of failing.
  add_compile_options(-fprofile-use=${ZELCOR_PROFILE_BUILD}/data -fprofile-prefix-path=${CMAKE_BINARY_DIR}
                      -fprofile-partial-training -Wno-missing-profile -Wno-coverage-mismatch)
endmacro()

# After the targets of the optimised build: the product's targets in the folder and below it wait for the
# profile and are compiled anew when it changes.
function(zelcor_profile_depend folder)
  get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    add_dependencies(${target} zelcor_profile)
    get_target_property(sources ${target} SOURCES)
    get_target_property(sourceDir ${target} SOURCE_DIR)
    set(paths "")
    foreach(source ${sources})
      get_filename_component(path ${source} ABSOLUTE BASE_DIR ${sourceDir})
      list(APPEND paths ${path})
    endforeach()
    set_property(SOURCE ${paths} DIRECTORY ${folder} APPEND PROPERTY OBJECT_DEPENDS ${ZELCOR_PROFILE_STAMP})
  endforeach()
  get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(subfolder ${subfolders})
    zelcor_profile_depend(${subfolder})
  endforeach()
endfunction()
