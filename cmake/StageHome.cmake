# Stages data/ into the program's home beside the executable. A ZOBRA.INI
# already there is the user's and stays; only a missing one is copied.
# Called with -DSOURCE=<data dir> -DHOME=<home dir>.
file(GLOB_RECURSE files RELATIVE ${SOURCE} ${SOURCE}/*)
foreach(file ${files})
  set(target ${HOME}/${file})
  if(file STREQUAL "ZOBRA.INI")
    if(EXISTS ${target})
      if(${SOURCE}/${file} IS_NEWER_THAN ${target})
        message(STATUS "ZOBRA: data/ZOBRA.INI is newer than ${target}; "
                       "your settings there are kept (delete it to take the new one)")
      endif()
      continue()
    endif()
  endif()
  get_filename_component(dir ${target} DIRECTORY)
  file(MAKE_DIRECTORY ${dir})
  file(COPY_FILE ${SOURCE}/${file} ${target} ONLY_IF_DIFFERENT)
endforeach()
# The export writes into these.
file(MAKE_DIRECTORY ${HOME}/POVSCN ${HOME}/POLYSCN ${HOME}/MDL)
