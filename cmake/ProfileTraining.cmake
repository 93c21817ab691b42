# Runs the instrumented zelcor on the work the optimised build is for: the generated sheet of the speed
# figures, an edit that re-settles its running total, and the README's sample as text, as JSON, saved
# and opened again. Every run adds its counts to the profile in PROFILE_DIR.
#   cmake -DZELCOR=... -DPROFILE_DIR=... -DSOURCE_DIR=... -DWORK_DIR=... -DSTAMP=... -P ProfileTraining.cmake
file(REMOVE_RECURSE ${PROFILE_DIR} ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

function(zelcor_train)
  execute_process(COMMAND ${ARGN} OUTPUT_FILE ${WORK_DIR}/out.txt ERROR_FILE ${WORK_DIR}/errors.txt
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "The profile's run failed (${status}): ${ARGN}; see ${WORK_DIR}/errors.txt")
  endif()
endfunction()

zelcor_train(sh ${SOURCE_DIR}/bench/make-sheet 4000)
file(RENAME ${WORK_DIR}/out.txt ${WORK_DIR}/Sheet.csv)
zelcor_train(${ZELCOR} run ${WORK_DIR}/Sheet.csv)
zelcor_train(${ZELCOR} run --set Sheet!A1=5 ${WORK_DIR}/Sheet.csv)
set(sample --format Invoice!D2:D7=currency:2 --format Invoice!C6=percentage:0
           Invoice=${SOURCE_DIR}/examples/invoice.csv Rates=${SOURCE_DIR}/examples/rates.csv)
zelcor_train(${ZELCOR} run ${sample})
zelcor_train(${ZELCOR} run --json --save ${WORK_DIR}/invoice.zdoc ${sample})
zelcor_train(${ZELCOR} run ${WORK_DIR}/invoice.zdoc)
# A program that left without writing its counts would leave the optimised build unprofiled, unseen.
file(GLOB recorded ${PROFILE_DIR}/*.gcda)
if(NOT recorded)
  message(FATAL_ERROR "The profile's runs wrote no profile into ${PROFILE_DIR}")
endif()
file(TOUCH ${STAMP})
