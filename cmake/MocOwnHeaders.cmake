# moc follows every #include of a header it reads, to learn macros, and for a form's header that
# is hundreds of Qt and standard library headers: about half a second a header, more than half of
# a build from a warm compiler cache. What moc needs of them is already built into it (Q_OBJECT,
# Q_PROPERTY, signals, slots, Q_ENUM); what the project's own headers define it still reads. So
# moc runs through a wrapper that passes it only the project's own include folders. The one thing
# moc would otherwise pick up from Qt's headers is their Q_MOC_INCLUDE lines, which matter only to
# a class whose signals or properties use a type declared there and never defined: such a header
# includes what it uses itself.
set(dorvane_moc "${CMAKE_BINARY_DIR}/moc-own-headers")
file(GENERATE OUTPUT "${dorvane_moc}"
  CONTENT "#!/bin/sh
# Runs moc with only the project's own include folders (cmake/MocOwnHeaders.cmake).
for arg; do
  shift
  case \"$arg\" in
    -I'${CMAKE_SOURCE_DIR}' | -I'${CMAKE_SOURCE_DIR}'/* | -I'${CMAKE_BINARY_DIR}' | -I'${CMAKE_BINARY_DIR}'/*) set -- \"$@\" \"$arg\" ;;
    -I*) ;;
    *) set -- \"$@\" \"$arg\" ;;
  esac
done
exec '$<TARGET_FILE:Qt6::moc>' \"$@\"
"
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# Every target of the current folder and below that runs moc uses the wrapper.
function(dorvane_moc_own_headers dir)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(automoc ${target} AUTOMOC)
    if(automoc)
      set_target_properties(${target} PROPERTIES AUTOMOC_EXECUTABLE "${dorvane_moc}")
    endif()
  endforeach()
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    dorvane_moc_own_headers("${subdir}")
  endforeach()
endfunction()
