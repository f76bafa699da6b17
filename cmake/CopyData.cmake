# The game reads its data folder from beside the executable: mokero_data puts
# a copy of what the game reads there (txt/*.txt, img/*.gif, bgm.wav; the
# sources of the story, art and music stay behind). Each file is a build
# output of its own, copied when its source is newer, so a build copies
# only what changed and says nothing otherwise; an edit made in the copy
# stays until its source changes.
function(mokero_copy_data src dst)
  file(GLOB files RELATIVE ${src} ${src}/txt/*.txt ${src}/img/*.gif ${src}/bgm.wav)
  # A file added or removed changes its folder's time: only then is the
  # list made again (a glob checked at every build would say so each time).
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${src} ${src}/txt ${src}/img)
  set(outputs)
  foreach(f ${files})
    add_custom_command(OUTPUT ${dst}/${f}
      COMMAND ${CMAKE_COMMAND} -E copy ${src}/${f} ${dst}/${f}
      DEPENDS ${src}/${f}
      COMMENT "Copying data/${f}"
      VERBATIM)
    list(APPEND outputs ${dst}/${f})
  endforeach()
  add_custom_target(mokero_data ALL DEPENDS ${outputs})
endfunction()
