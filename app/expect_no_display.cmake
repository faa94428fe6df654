# Runs the game without a display and without --headless: it must say so and exit with 2.
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=SDL_VIDEODRIVER
          "XDG_DATA_HOME=${DATA_DIR}" "${REALMS}" --frames 1
  RESULT_VARIABLE rc
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
if(NOT rc EQUAL 2)
  message(FATAL_ERROR "expected exit code 2, got ${rc}\n${out}\n${err}")
endif()
if(NOT err MATCHES "no display available")
  message(FATAL_ERROR "expected the no-display message on stderr, got:\n${err}")
endif()
