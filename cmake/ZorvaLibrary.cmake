# zorva_library(NAME DIR [DEPS dep...])
#
# Every source folder becomes two static libraries, from the lists in
# DIR/sources.cmake:
#   NAME_core - the LOGIC sources: they link Qt Core and Gui only (and the
#               NAME_core of each dependency), so they run in tests without a
#               screen. Qt Widgets is not on their include path: a widget
#               include in a logic file fails the build.
#   NAME      - the FORMS sources: the widgets, linking NAME_core.
# A .cpp of the folder listed in neither fails the configure step, named, so
# that it gets declared where it belongs.

include(${CMAKE_CURRENT_LIST_DIR}/CheckLogicIncludes.cmake)

# QPrinter without the widget headers: Qt PrintSupport links Qt Widgets, whose
# include path would reach every logic library above the one that prints.
# Logic code that prints to a printer chosen elsewhere links this instead.
add_library(zorva_qprinter INTERFACE)
get_target_property(_dirs Qt6::PrintSupport INTERFACE_INCLUDE_DIRECTORIES)
foreach(_d IN LISTS _dirs)
  if(_d MATCHES "/QtPrintSupport$")
    target_include_directories(zorva_qprinter SYSTEM INTERFACE "${_d}")
  endif()
endforeach()
target_link_libraries(zorva_qprinter INTERFACE $<TARGET_FILE:Qt6::PrintSupport> Qt6::Gui)
target_compile_definitions(zorva_qprinter INTERFACE QT_PRINTSUPPORT_LIB)

function(zorva_library name dir)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  # The tests find what a library links through this (tests/CMakeLists.txt).
  set_property(GLOBAL PROPERTY ZORVA_DEPS_${name} "${ARG_DEPS}")
  set(src_dir "${CMAKE_SOURCE_DIR}/${dir}")
  set(LOGIC "")
  set(FORMS "")
  include("${src_dir}/sources.cmake")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${src_dir}/sources.cmake")

  file(GLOB_RECURSE all_sources CONFIGURE_DEPENDS "${src_dir}/*.cpp")
  list(FILTER all_sources EXCLUDE REGEX "/(tools|fuzz)/")

  set(core_sources "")
  set(widget_sources "")
  set(declared "")
  foreach(kind LOGIC FORMS)
    foreach(rel IN LISTS ${kind})
      set(src "${src_dir}/${rel}")
      if(NOT EXISTS "${src}")
        message(FATAL_ERROR "${dir}/sources.cmake names ${rel}, which is not there")
      endif()
      list(APPEND declared "${src}")
      if(kind STREQUAL "LOGIC")
        list(APPEND core_sources "${src}")
      else()
        list(APPEND widget_sources "${src}")
      endif()
    endforeach()
  endforeach()
  set(undeclared "")
  foreach(src IN LISTS all_sources)
    if(NOT src IN_LIST declared)
      file(RELATIVE_PATH rel "${src_dir}" "${src}")
      list(APPEND undeclared "${rel}")
    endif()
  endforeach()
  if(undeclared)
    list(JOIN undeclared "\n  " names)
    message(FATAL_ERROR "Not in ${dir}/sources.cmake (add each to LOGIC or FORMS):\n  ${names}")
  endif()
  zorva_check_logic_includes(bad ${core_sources})
  if(bad)
    message(FATAL_ERROR "Logic sources of ${dir} include widget headers:\n${bad}")
  endif()

  set(core_deps "")
  set(widget_deps "")
  foreach(d ${ARG_DEPS})
    list(APPEND core_deps ${d}_core)
    list(APPEND widget_deps ${d})
  endforeach()

  if(core_sources)
    add_library(${name}_core STATIC ${core_sources})
    set(core_scope PUBLIC)
  else()
    add_library(${name}_core INTERFACE)
    set(core_scope INTERFACE)
  endif()
  target_include_directories(${name}_core ${core_scope}
      ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
  target_link_libraries(${name}_core ${core_scope} Qt6::Core Qt6::Gui ${core_deps})

  if(widget_sources)
    add_library(${name} STATIC ${widget_sources})
    target_link_libraries(${name} PUBLIC ${name}_core Qt6::Widgets Qt6::PrintSupport ${widget_deps})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${name}_core Qt6::Widgets Qt6::PrintSupport ${widget_deps})
  endif()
endfunction()

# zorva_link(TARGET items...): links items publicly, whether TARGET has sources yet or not.
function(zorva_link target)
  get_target_property(kind ${target} TYPE)
  if(kind STREQUAL "INTERFACE_LIBRARY")
    target_link_libraries(${target} INTERFACE ${ARGN})
  else()
    target_link_libraries(${target} PUBLIC ${ARGN})
  endif()
endfunction()
