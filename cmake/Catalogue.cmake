# td_read_catalogue(file prefix): reads a catalogue of words (assets/lang/<code>.txt) into
# ${prefix}_keys (its keys, in file order), ${prefix}.<key> (the words) and
# ${prefix}_setting_<name> for each @name line. The asset compiler checks the catalogues; this
# only reads them.
function(td_read_catalogue file prefix)
  file(READ ${file} text)
  # Words may hold ";" (CMake's list separator) and brackets: carried through as stand-ins.
  string(REPLACE ";" "<td-semicolon>" text "${text}")
  string(REPLACE "[" "<td-open>" text "${text}")
  string(REPLACE "]" "<td-close>" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(keys)
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    string(REPLACE "<td-semicolon>" ";" line "${line}")
    string(REPLACE "<td-open>" "[" line "${line}")
    string(REPLACE "<td-close>" "]" line "${line}")
    if(line MATCHES "^@([a-z]+)[ \t]+(.*)$")
      set(${prefix}_setting_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}" PARENT_SCOPE)
    elseif(line MATCHES "^([A-Za-z0-9._-]+)[ \t]*=[ \t]*(.*)$")
      list(APPEND keys ${CMAKE_MATCH_1})
      set(${prefix}.${CMAKE_MATCH_1} "${CMAKE_MATCH_2}" PARENT_SCOPE)
    endif()
  endforeach()
  set(${prefix}_keys ${keys} PARENT_SCOPE)
endfunction()
