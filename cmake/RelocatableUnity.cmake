# Each library and test program compiles its files in batches, the Qt headers read once a batch
# instead of once a file. CMake's own batches (UNITY_BUILD) include their files by absolute path,
# so a batch's text differs in every clone and the compiler cache's direct mode, which hashes that
# text, missed in every other folder: each batch was preprocessed again only to find the same
# object (a warm build of a fresh clone spent about 40 s of its CPU on it). These batches include
# their files by their path in the tree, found through the tree's root given to the batch alone,
# and are the same in every clone.
#
# dorvane_relocatable_unity(dir) replaces CMake's batches of every target of dir and below that
# asks for them (UNITY_BUILD, batch size UNITY_BUILD_BATCH_SIZE) with these, keeping the files'
# order and so the same batches. A file marked SKIP_UNITY_BUILD_INCLUSION, a generated one (moc's,
# rcc's) and a C file compile on their own as before.
function(dorvane_relocatable_unity dir)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    dorvane_relocatable_unity_target(${target})
  endforeach()
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    dorvane_relocatable_unity("${subdir}")
  endforeach()
endfunction()

function(dorvane_relocatable_unity_target target)
  get_target_property(unity ${target} UNITY_BUILD)
  get_target_property(type ${target} TYPE)
  if(NOT unity OR type STREQUAL "INTERFACE_LIBRARY")
    return()
  endif()
  get_target_property(size ${target} UNITY_BUILD_BATCH_SIZE)
  if(NOT size)
    set(size 8)
  endif()
  get_target_property(source_dir ${target} SOURCE_DIR)
  get_target_property(binary_dir ${target} BINARY_DIR)
  get_target_property(sources ${target} SOURCES)

  set(batched)
  foreach(source IN LISTS sources)
    if(source MATCHES "\\$<" OR NOT source MATCHES "\\.(cpp|cxx|cc)$")
      continue()
    endif()
    get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${source_dir}")
    get_property(skip SOURCE "${path}" TARGET_DIRECTORY ${target} PROPERTY SKIP_UNITY_BUILD_INCLUSION)
    get_property(generated SOURCE "${path}" TARGET_DIRECTORY ${target} PROPERTY GENERATED)
    # A file's properties belong to its folder, not to one target: one that another target of the
    # folder batched already (tests/support/TestMain.cpp) is still batched here.
    get_property(header SOURCE "${path}" TARGET_DIRECTORY ${target} PROPERTY HEADER_FILE_ONLY)
    get_property(in_a_batch SOURCE "${path}" TARGET_DIRECTORY ${target} PROPERTY DORVANE_IN_A_BATCH)
    cmake_path(IS_PREFIX CMAKE_SOURCE_DIR "${path}" NORMALIZE in_tree)
    if(skip OR generated OR (header AND NOT in_a_batch) OR NOT in_tree)
      continue()
    endif()
    list(APPEND batched "${path}")
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD OFF)
  list(LENGTH batched count)
  if(count EQUAL 0)
    return()
  endif()

  # Each batch is written only when its text changed, so that configuring again compiles nothing.
  set(batch_files)
  math(EXPR last "(${count} - 1) / ${size}")
  foreach(index RANGE ${last})
    math(EXPR first "${index} * ${size}")
    list(SUBLIST batched ${first} ${size} files)
    set(text "/* A batch of files compiled as one (cmake/RelocatableUnity.cmake). */\n")
    foreach(path IN LISTS files)
      file(RELATIVE_PATH in_tree "${CMAKE_SOURCE_DIR}" "${path}")
      string(APPEND text "#include \"${in_tree}\"\n")
    endforeach()
    set(batch "${binary_dir}/${target}_batches/batch_${index}.cxx")
    file(CONFIGURE OUTPUT "${batch}" CONTENT "${text}" @ONLY)
    list(APPEND batch_files "${batch}")
  endforeach()

  set_source_files_properties(${batched} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON DORVANE_IN_A_BATCH ON)
  target_sources(${target} PRIVATE ${batch_files})
  # The tree's root is searched after an including file's own folder and before the include
  # folders; none of the root's folders (bench, cmake, docs, scripts, src, tests) has the name of
  # one the files include from, so each file finds its headers as before.
  set_source_files_properties(${batch_files} TARGET_DIRECTORY ${target} PROPERTIES
    COMPILE_OPTIONS "-iquote;${CMAKE_SOURCE_DIR}" SKIP_AUTOGEN ON)
endfunction()
