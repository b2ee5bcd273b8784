# SPDX-License-Identifier: GPL-3.0-or-later
# cmake -DPROGRAM=velorin-prefixes -DINPUT=cty.dat -DOUTPUT=dxccpref.dbr -P this file: writes the
# database, its report kept beside it in OUTPUT.log rather than in the build's output.
execute_process(COMMAND ${PROGRAM} ${INPUT} ${OUTPUT}
                OUTPUT_FILE ${OUTPUT}.log ERROR_FILE ${OUTPUT}.log RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    file(READ ${OUTPUT}.log report)
    message(FATAL_ERROR "${PROGRAM} ${INPUT} ${OUTPUT} failed (${status}):\n${report}")
endif()
