# Fails when the interface kit includes anything of ours but the kit, or when the updater's views
# include the engine or the panel: both link the kit alone (with the updater), so such an include
# would compile against headers whose code is not linked, and tie the views to the engine again.
# Usage: cmake -DSOURCE_DIR=<repository> -P KitIncludes.cmake
set(offenders "")
foreach(folder kit update/views)
  file(GLOB sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/src/${folder}/*.h"
       "${SOURCE_DIR}/src/${folder}/*.cpp")
  if(folder STREQUAL "kit")
    set(allowed "kit")
  else()
    set(allowed "kit|update")
  endif()
  foreach(source ${sources})
    file(STRINGS "${SOURCE_DIR}/${source}" hits REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(hit ${hits})
      if(NOT hit MATCHES "\"(${allowed})/")
        string(STRIP "${hit}" hit)
        list(APPEND offenders "${source}: ${hit}")
      endif()
    endforeach()
  endforeach()
endforeach()
if(offenders)
  list(JOIN offenders "\n  " listed)
  message(FATAL_ERROR "src/kit includes only kit/ headers, src/update/views only kit/ and update/:\n  ${listed}")
endif()
