# Two checks of the code page 932 decoder, run by CTest:
#   -DMODE=icu -DMAKE_TABLE=exe -DTABLE=Cp932Table.cpp -DOUT=file
#     the checked-in table is what ICU says today (skipped, status 77, where
#     Qt has no ICU decoder);
#   -DMODE=symbols -DNM=nm -DOBJECTS=a.o|b.o
#     the decoder's objects call no converter of Qt's, so the game decodes
#     scripts where Qt is built without ICU.
if(MODE STREQUAL "icu")
  execute_process(COMMAND ${MAKE_TABLE} ${OUT} RESULT_VARIABLE rc)
  if(rc EQUAL 77)
    message("SKIP: no ICU here")
    cmake_language(EXIT 77)
  elseif(NOT rc EQUAL 0)
    message(FATAL_ERROR "make_cp932_table failed: ${rc}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${TABLE} ${OUT} RESULT_VARIABLE diff)
  if(NOT diff EQUAL 0)
    message(FATAL_ERROR "${TABLE} differs from ICU's table: remake it with the cp932-table target")
  endif()
elseif(MODE STREQUAL "symbols")
  string(REPLACE "|" ";" OBJECTS "${OBJECTS}")
  foreach(obj IN LISTS OBJECTS)
    execute_process(COMMAND ${NM} -C -u ${obj} OUTPUT_VARIABLE syms RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "${NM} failed on ${obj}")
    endif()
    string(REGEX MATCHALL "[^\n]*(QStringConverter|QStringDecoder|QTextCodec|ucnv_)[^\n]*" found "${syms}")
    if(found)
      message(FATAL_ERROR "${obj} uses a converter that needs ICU:\n${found}")
    endif()
  endforeach()
else()
  message(FATAL_ERROR "MODE must be icu or symbols")
endif()
