# cmake -DTEMPLATE=<copyright.in> -DSOURCES=<sources.txt> -DFREEDICT_COPYRIGHT=<file> -DOUTPUT=<file> -P copyright.cmake
#
# The package's copyright file: the data's package versions from the data
# build's record, and the full text of CC BY-SA 3.0 taken from the FreeDict
# package's own copyright file (Debian's common licences do not hold it).
set(FIN_ENG_VERSION "(version not recorded)")
set(ENG_FIN_VERSION "(version not recorded)")
set(VOIKKO_VERSION "(version not recorded)")
set(WORDNET_VERSION "(version not recorded)")
set(WAMERICAN_VERSION "(version not recorded)")
set(WBRITISH_VERSION "(version not recorded)")
if(EXISTS ${SOURCES})
  file(READ ${SOURCES} records)
  foreach(pair "dict-freedict-fin-eng:FIN_ENG_VERSION" "dict-freedict-eng-fin:ENG_FIN_VERSION"
               "voikko-fi:VOIKKO_VERSION" "wordnet-base:WORDNET_VERSION" "wamerican:WAMERICAN_VERSION"
               "wbritish:WBRITISH_VERSION")
    string(REPLACE ":" ";" pair "${pair}")
    list(GET pair 0 package)
    list(GET pair 1 variable)
    if(records MATCHES "(^|\n)${package}\t([^\n]+)")
      set(${variable} "${CMAKE_MATCH_2}")
    endif()
  endforeach()
endif()

set(CC_BY_SA_TEXT "License: CC-BY-SA-3.0\n Creative Commons Attribution-ShareAlike 3.0 Unported.\n .\n On Debian systems, the full text is in the copyright file of the\n dict-freedict-fin-eng package.")
if(EXISTS ${FREEDICT_COPYRIGHT})
  file(READ ${FREEDICT_COPYRIGHT} content)
  # The stand-alone licence paragraph: its first line, then the text's lines,
  # each indented by one space (the Files paragraphs name it on one line only).
  string(REGEX MATCH "\nLicense: CC-BY-SA-3.0\n( [^\n]*\n)+" text "${content}")
  if(text)
    string(STRIP "${text}" CC_BY_SA_TEXT)
  endif()
endif()
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
