# Installs the shipped data folder (the clipbook pages, the program list) into
# the program's Daten folder. The program list becomes the user's own once the
# program has saved it: it is installed only where none exists, so installing
# again keeps it. Every other file is the program's and is brought up to date.
# Run by `cmake --install` with ZENTARIL_DATA_SOURCE (the shipped folder) and
# ZENTARIL_DATA_DIR (the installed Daten folder, without DESTDIR) set.
file(GLOB_RECURSE shipped LIST_DIRECTORIES false RELATIVE "${ZENTARIL_DATA_SOURCE}" "${ZENTARIL_DATA_SOURCE}/*")
list(SORT shipped)
foreach(name IN LISTS shipped)
  get_filename_component(base "${name}" NAME)
  if(base STREQUAL ".keep")
    continue()
  endif()
  if(name STREQUAL "Programmpfade.txt" AND EXISTS "$ENV{DESTDIR}${ZENTARIL_DATA_DIR}/${name}")
    message(STATUS "Kept: $ENV{DESTDIR}${ZENTARIL_DATA_DIR}/${name}")
    continue()
  endif()
  set(into "${ZENTARIL_DATA_DIR}")
  get_filename_component(sub "${name}" DIRECTORY)
  if(sub)
    string(APPEND into "/${sub}")
  endif()
  file(INSTALL DESTINATION "${into}" TYPE FILE FILES "${ZENTARIL_DATA_SOURCE}/${name}")
endforeach()
