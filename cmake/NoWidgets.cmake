# Keeps widgets out of the game's rules. Qt's include root is on the path of
# everything that uses Qt, so <QtWidgets/QPushButton> would be found below
# app/ as well; mokero_no_widgets(TARGET) puts first on TARGET's path a
# folder where every header of Qt's widget modules is one line of #error.
# (A widget reached some other way still fails the link of the rules' tests,
# which do not link Qt Widgets, and the symbol check in tests/boundary.)
set(MOKERO_NO_WIDGETS_DIR ${PROJECT_BINARY_DIR}/no-widgets)
get_target_property(_qt_widgets_dirs Qt6::Widgets INTERFACE_INCLUDE_DIRECTORIES)
set(MOKERO_QT_WIDGETS_INCLUDE "")
foreach(_dir IN LISTS _qt_widgets_dirs)
  if(_dir MATCHES "/QtWidgets$")
    set(MOKERO_QT_WIDGETS_INCLUDE ${_dir})
  endif()
endforeach()
if(MOKERO_QT_WIDGETS_INCLUDE AND NOT EXISTS ${MOKERO_NO_WIDGETS_DIR}/.made)
  get_filename_component(_qt_root ${MOKERO_QT_WIDGETS_INCLUDE} DIRECTORY)
  foreach(_module QtWidgets QtOpenGLWidgets QtPrintSupport)
    file(GLOB _headers RELATIVE ${_qt_root}/${_module} ${_qt_root}/${_module}/*)
    foreach(_h IN LISTS _headers)
      if(NOT IS_DIRECTORY ${_qt_root}/${_module}/${_h})
        file(WRITE ${MOKERO_NO_WIDGETS_DIR}/${_module}/${_h}
             "#error \"${_module}/${_h}: widgets belong in src/app/ (see docs/architecture.md)\"\n")
      endif()
    endforeach()
  endforeach()
  file(WRITE ${MOKERO_NO_WIDGETS_DIR}/.made "")
endif()

function(mokero_no_widgets target)
  target_include_directories(${target} BEFORE PRIVATE ${MOKERO_NO_WIDGETS_DIR})
endfunction()
