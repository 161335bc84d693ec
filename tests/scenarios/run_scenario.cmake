# Runs one scenario script on a fresh data folder.
#   <name>.txt    the script
#   <name>.prefs  optional: lines "KEY KIND VALUE" written with `airroutes prefs set` before the run
#   <name>.then   optional: a second script run afterwards on the same data folder (a restart)
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
get_filename_component(dir "${SCRIPT}" DIRECTORY)
get_filename_component(name "${SCRIPT}" NAME_WE)

if(EXISTS "${dir}/${name}.prefs")
  file(STRINGS "${dir}/${name}.prefs" lines)
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*#" OR line MATCHES "^[ \t]*$")
      continue()
    endif()
    separate_arguments(parts UNIX_COMMAND "${line}")
    execute_process(COMMAND "${BIN}" prefs set ${parts} --data-dir "${WORK}" RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "preparing the store failed at: ${line}")
    endif()
  endforeach()
endif()

# Freed memory is filled with a pattern, so that a use after free (at exit
# above all) crashes the run instead of passing by luck.
set(ENV{MALLOC_PERTURB_} 165)
foreach(script "${SCRIPT}" "${dir}/${name}.then")
  if(NOT EXISTS "${script}")
    continue()
  endif()
  execute_process(COMMAND "${BIN}" --headless --seed 1 --script "${script}" --data-dir "${WORK}"
                  WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "scenario ${script} failed (exit ${rc})")
  endif()
endforeach()
