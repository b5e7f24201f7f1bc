# Line rules every file under src/ keeps; each CTest test names one rule.
#   cmake -DSRC=<src dir> -DRULE=<rule> -P check_source_rules.cmake
# loop_counters: no loop counter of a 16-bit type. A 16-bit counter compared with <= against a
#   dimension of 32767 never ends; counters are int whatever the width of their bound.
cmake_minimum_required(VERSION 3.25)

foreach(required SRC RULE)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "check_source_rules.cmake: -D${required}=... is missing")
  endif()
endforeach()

if(RULE STREQUAL "loop_counters")
  set(pattern "for \\((std::)?(u?int16_t|short|unsigned short)[ &]")
  set(what "a loop counter of a 16-bit type")
else()
  message(FATAL_ERROR "check_source_rules.cmake: unknown rule ${RULE}")
endif()

file(GLOB_RECURSE files "${SRC}/*.h" "${SRC}/*.cpp")
list(SORT files)
set(failures 0)
foreach(file IN LISTS files)
  file(STRINGS "${file}" lines)
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(line MATCHES "${pattern}")
      file(RELATIVE_PATH name "${SRC}" "${file}")
      message("src/${name}:${number}: ${what}")
      math(EXPR failures "${failures} + 1")
    endif()
  endforeach()
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} line(s) break the rule ${RULE}")
endif()
