# Copies the game's data folder (txt/, img/, bgm.wav) from SRC into DST.
# Only what the game reads is copied; sources of the art and music stay behind.
foreach(dir txt img)
  if(EXISTS ${SRC}/${dir})
    file(GLOB files ${SRC}/${dir}/*.txt ${SRC}/${dir}/*.gif)
    file(MAKE_DIRECTORY ${DST}/${dir})
    foreach(f ${files})
      file(COPY ${f} DESTINATION ${DST}/${dir})
    endforeach()
  endif()
endforeach()
if(EXISTS ${SRC}/bgm.wav)
  file(COPY ${SRC}/bgm.wav DESTINATION ${DST})
endif()
