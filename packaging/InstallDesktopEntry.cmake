# Run when installing: writes the menu entry with the full path of the link
# that starts the game under the prefix being installed to, quoted as the
# desktop entry format asks when the path holds a space or the like.
# Set before it: MOKERO_DESKTOP_IN, MOKERO_DESKTOP_OUT, MOKERO_GAMES_DIR, MOKERO_APPS_DIR.
set(MOKERO_EXEC "${CMAKE_INSTALL_PREFIX}/${MOKERO_GAMES_DIR}/mokero")
if(MOKERO_EXEC MATCHES "[] \t\n\"'\\\\><~|&;$*?#()`[]")
  string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" MOKERO_EXEC "${MOKERO_EXEC}")
  set(MOKERO_EXEC "\"${MOKERO_EXEC}\"")
  string(REPLACE "\\" "\\\\" MOKERO_EXEC "${MOKERO_EXEC}")  # the string value's own escape
endif()
configure_file("${MOKERO_DESKTOP_IN}" "${MOKERO_DESKTOP_OUT}" @ONLY)
file(INSTALL "${MOKERO_DESKTOP_OUT}" DESTINATION "${CMAKE_INSTALL_PREFIX}/${MOKERO_APPS_DIR}")
