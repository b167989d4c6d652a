# What a scenario script's first line asks of the player ("# args: ...", up to a "# exit: N"
# that gives the run's exit status), into `args`, and the emulator the build runs its player
# under, into `emulator`.
file(STRINGS ${SCRIPT} first LIMIT_COUNT 1)
set(args)
if(first MATCHES "^# args:([^#]*)")
  separate_arguments(args UNIX_COMMAND "${CMAKE_MATCH_1}")
endif()
string(REPLACE "|" ";" emulator "${EMULATOR}")
