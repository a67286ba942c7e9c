# One precompiled header shared by many targets (docs/building.md). A target that reuses it must
# agree with it on the language flags and on every macro both define, so the header's own target
# takes only the project's options and the libraries' include folders and macros; a macro that
# names a folder (Qt Test's QT_TESTCASE_BUILDDIR) would differ from the user's.
#
# The compiler cache hashes the header's checksum file (.pch.sum: its preprocessed text) instead
# of the precompiled header, which names the folder it was built in: so a clone in another folder
# hits what this one compiled. The precompiled header itself is never taken from the cache, since
# one built in another folder names that folder's files.
#
# clang's driver finds cmake_pch.hxx.pch beside the header a plain -include names; ccache makes
# that path relative to the tree, where it would hash CMake's -Xclang -include with the folder in it.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set(CMAKE_CXX_COMPILE_OPTIONS_USE_PCH -include <PCH_HEADER>)
endif()
#   dorvane_shared_pch(NAME HEADERS <header>... LINK <target>... [INCLUDE_FROM <target>...] [DEFINES <macro>...])
function(dorvane_shared_pch name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "HEADERS;LINK;INCLUDE_FROM;DEFINES")
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${name})
  file(WRITE ${dir}/empty.cpp.in "// The shared precompiled header's own target compiles nothing else.\n")
  configure_file(${dir}/empty.cpp.in ${dir}/empty.cpp COPYONLY)
  add_library(${name} STATIC ${dir}/empty.cpp)
  target_link_libraries(${name} PRIVATE dorvane_options ${arg_LINK})
  foreach(lib ${arg_INCLUDE_FROM})
    target_include_directories(${name} SYSTEM PRIVATE $<TARGET_PROPERTY:${lib},INTERFACE_INCLUDE_DIRECTORIES>)
  endforeach()
  target_compile_definitions(${name} PRIVATE ${arg_DEFINES})
  target_precompile_headers(${name} PRIVATE ${arg_HEADERS})
  set_target_properties(${name} PROPERTIES CXX_COMPILER_LAUNCHER "" UNITY_BUILD OFF)
  # The system's headers come from its packages with the times they were packaged at, older than
  # a header made before they were updated: make it again whenever the installed packages change,
  # or the compiler refuses it as out of date and the build stops.
  if(EXISTS /var/lib/dpkg/status)
    set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${name}.dir/cmake_pch.hxx.cxx
      TARGET_DIRECTORY ${name} PROPERTIES OBJECT_DEPENDS /var/lib/dpkg/status)
  endif()

  set(header ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${name}.dir/cmake_pch.hxx)
  set(text ${dir}/cmake_pch.i)
  set(sum ${header}${CMAKE_PCH_EXTENSION}.sum)
  # Like the header, its checksum is made again when the installed packages change: an update can
  # bring a header the text includes that the list of what it read does not name.
  set(packages)
  if(EXISTS /var/lib/dpkg/status)
    set(packages /var/lib/dpkg/status)
  endif()
  set(defs "$<TARGET_PROPERTY:${name},COMPILE_DEFINITIONS>")
  set(incs "$<TARGET_PROPERTY:${name},INCLUDE_DIRECTORIES>")
  add_custom_command(OUTPUT ${sum}
    COMMAND ${CMAKE_CXX_COMPILER} ${CMAKE_CXX20_STANDARD_COMPILE_OPTION} "$<$<BOOL:${defs}>:-D$<JOIN:${defs},;-D>>"
            "$<$<BOOL:${incs}>:-I$<JOIN:${incs},;-I>>" -Wno-pragma-system-header-outside-header -E -P -dD -MD -MF ${text}.d -MT ${sum} -o ${text} -x c++-header ${header}
    COMMAND ${CMAKE_COMMAND} -DTEXT=${text} -DSUM=${sum} -P ${CMAKE_SOURCE_DIR}/cmake/PchSum.cmake
    DEPFILE ${text}.d
    DEPENDS ${packages}
    COMMAND_EXPAND_LISTS VERBATIM
    COMMENT "Checksum of the precompiled header ${name}")
  add_custom_target(${name}_sum DEPENDS ${sum})
endfunction()

# A target compiles with the shared precompiled header NAME.
function(dorvane_use_pch target name)
  target_precompile_headers(${target} REUSE_FROM ${name})
  add_dependencies(${target} ${name}_sum)
endfunction()
