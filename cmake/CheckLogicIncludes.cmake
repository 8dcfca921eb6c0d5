# Widget includes that a logic library would still compile: the Qt include
# root comes with Qt Core, so <QtWidgets/QWidget> resolves there, and the
# print dialogs sit beside QPrinter. A bare <QWidget> needs no check: logic
# libraries do not have the QtWidgets folder on their include path.
#
# zorva_check_logic_includes(OUT file...) sets OUT to one line per offending
# include, looking at each .cpp and the header of the same name beside it.
# Run as a script, it checks FILES and fails when it finds one:
#   cmake -DFILES=a.cpp;b.cpp -P CheckLogicIncludes.cmake

set(_ZORVA_WIDGET_INCLUDE
    "^[ \t]*#[ \t]*include[ \t]*[<\"](QtWidgets/|(QtPrintSupport/)?Q(Abstract)?Print(Dialog|PreviewDialog|PreviewWidget)[>\"]|(QtPrintSupport/)?QPageSetupDialog[>\"])")

function(zorva_check_logic_includes out)
  set(found "")
  foreach(file IN LISTS ARGN)
    set(candidates "${file}")
    get_filename_component(dir "${file}" DIRECTORY)
    get_filename_component(base "${file}" NAME_WE)
    if(EXISTS "${dir}/${base}.h")
      list(APPEND candidates "${dir}/${base}.h")
    endif()
    foreach(f IN LISTS candidates)
      file(STRINGS "${f}" lines REGEX "${_ZORVA_WIDGET_INCLUDE}")
      foreach(line IN LISTS lines)
        string(STRIP "${line}" line)
        string(APPEND found "  ${f}: ${line}\n")
      endforeach()
    endforeach()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  zorva_check_logic_includes(bad ${FILES})
  if(bad)
    message(FATAL_ERROR "Logic sources include widget headers:\n${bad}")
  endif()
endif()
