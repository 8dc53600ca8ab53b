# Which layer may use which. From the bottom: format (the image formats), ui
# (the cell frame), core (the lookup engine), screen (the state and what the
# panes show), app (the terminal program and the command line). The data
# build stands beside them and uses only the formats and the analyser.
# Run with -DSOURCE_DIR=<repo> and -DLINKS_<library>=<its link libraries>.

set(failures "")

# Includes: a folder's sources may name only the folders listed for it.
set(allowed_format format)
set(allowed_ui format ui)
set(allowed_core format core)
set(allowed_screen format ui core screen embedded)
set(allowed_databuild format databuild core/analyser core/reading core/commonness)
# The engine touches neither the terminal nor the file system.
set(system_forbidden_core fstream filesystem fcntl.h unistd.h sys/stat.h dirent.h termios.h sys/ioctl.h curses.h
    ncurses.h ncursesw/ncurses.h)

foreach(folder format ui core screen databuild)
  file(GLOB_RECURSE sources ${SOURCE_DIR}/${folder}/*.hpp ${SOURCE_DIR}/${folder}/*.cpp)
  foreach(source ${sources})
    file(STRINGS ${source} includes REGEX "^#include [\"<]")
    file(RELATIVE_PATH shown ${SOURCE_DIR} ${source})
    foreach(line ${includes})
      if(line MATCHES "^#include \"([^\"]+)\"")
        set(path ${CMAKE_MATCH_1})
        set(ok FALSE)
        foreach(prefix ${allowed_${folder}})
          string(FIND "${path}" "${prefix}/" at)
          string(FIND "${path}" "${prefix}." at_file)
          if(at EQUAL 0 OR at_file EQUAL 0)
            set(ok TRUE)
          endif()
        endforeach()
        if(NOT ok)
          list(APPEND failures "${shown} includes \"${path}\", above or beside its layer")
        endif()
      elseif(line MATCHES "^#include <([^>]+)>")
        list(FIND system_forbidden_${folder} "${CMAKE_MATCH_1}" at)
        if(NOT at EQUAL -1)
          list(APPEND failures "${shown} includes <${CMAKE_MATCH_1}>, which its layer must not use")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()

# Links: a library may link only libraries of a lower rank (the embedded
# texts and images are leaves, rank 0, like anything not of this project).
set(rank_orvello_format 1)
set(rank_orvello_writers 2)
set(rank_orvello_ui 2)
set(rank_orvello_analysis 2)
set(rank_orvello_core 3)
set(rank_orvello_databuild_lib 4)
set(rank_orvello_screen 4)
set(rank_orvello_app_lib 5)
set(rank_orvello_cli 6)
set(rank_orvello_terminal 7)
foreach(library orvello_format orvello_writers orvello_ui orvello_analysis orvello_core orvello_databuild_lib
                orvello_screen orvello_app_lib orvello_cli orvello_terminal)
  foreach(linked ${LINKS_${library}})
    # A private link is written $<LINK_ONLY:name>.
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" linked "${linked}")
    if(DEFINED rank_${linked} AND NOT rank_${linked} LESS rank_${library})
      list(APPEND failures "${library} links ${linked}, a library of its own layer or above")
    endif()
  endforeach()
endforeach()

if(failures)
  list(JOIN failures "\n  " shown)
  message(FATAL_ERROR "Layers crossed:\n  ${shown}")
endif()
message(STATUS "Every layer uses only the layers below it.")
