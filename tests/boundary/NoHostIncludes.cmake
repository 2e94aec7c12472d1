# Fails when code outside src/platform and src/host includes a header of the simulated Mac
# (host/...): everything else reaches the system only through the platform layer, so porting
# means re-implementing src/platform and dropping src/host.
# Usage: cmake -DSOURCE_DIR=<repository> -P NoHostIncludes.cmake
file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/src/*.h" "${SOURCE_DIR}/src/*.cpp")
set(offenders "")
foreach(source ${sources})
  if(source MATCHES "^src/(platform|host)/")
    continue()
  endif()
  file(STRINGS "${SOURCE_DIR}/${source}" hits REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"][ \t]*host/")
  foreach(hit ${hits})
    string(STRIP "${hit}" hit)
    list(APPEND offenders "${source}: ${hit}")
  endforeach()
endforeach()
if(offenders)
  list(JOIN offenders "\n  " listed)
  message(FATAL_ERROR "only src/platform and src/host may include host/ headers:\n  ${listed}")
endif()
