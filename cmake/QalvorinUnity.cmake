# Unity builds: a target's sources compiled a batch at a time, each batch one translation unit
# that includes its sources, so the Qt, standard-library and JSON headers are parsed once per
# batch instead of once per file. A clean build costs a fraction of the CPU time.
#
# CMake's own UNITY_BUILD includes each source by its absolute path, which reaches the compiler's
# output (__FILE__, line markers): a checkout in another folder would miss the compiler cache.
# These batches include their sources by paths relative to the batch file, which is the same in
# every checkout.
#
# A source that cannot share a translation unit (see SKIP_UNITY_BUILD_INCLUSION) is compiled
# alone. QALVORIN_UNITY_BUILD=OFF compiles every file alone (an edit then recompiles one file only).
option(QALVORIN_UNITY_BUILD "Compile sources in batches (unity build)" ON)

# qalvorin_unity_sources(TARGET GROUP BATCH_SIZE SOURCE...): GROUP names the batch files (a target
# may batch several groups of sources).
function(qalvorin_unity_sources target group batch_size)
  set(sources ${ARGN})
  if(NOT QALVORIN_UNITY_BUILD)
    target_sources(${target} PRIVATE ${sources})
    return()
  endif()
  # Batches are cut from the sorted list of every source, those compiled alone included, so that
  # marking a file to be compiled alone changes its own batch only.
  set(candidates "")
  set(alone "")
  foreach(source ${sources})
    if(source MATCHES "\\.cpp$")
      list(APPEND candidates ${source})
    else()
      list(APPEND alone ${source})
    endif()
  endforeach()
  list(SORT candidates)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/unity/${target})
  set(batched "")
  set(batch_files "")
  set(content "")
  set(members "")
  set(count 0)
  set(index 0)
  list(LENGTH candidates total)
  set(seen 0)
  foreach(source ${candidates})
    get_source_file_property(skip ${source} SKIP_UNITY_BUILD_INCLUSION)
    if(skip)
      list(APPEND alone ${source})
    else()
      file(RELATIVE_PATH rel ${dir} ${source})
      string(APPEND content "#include \"${rel}\"\n")
      list(APPEND members ${source})
      list(APPEND batched ${source})
    endif()
    math(EXPR count "${count} + 1")
    math(EXPR seen "${seen} + 1")
    if((count EQUAL batch_size OR seen EQUAL total) AND members)
      set(batch_file ${dir}/${group}_${index}.cpp)
      # Written only when its text changes, so an unchanged batch is not rebuilt.
      file(CONFIGURE OUTPUT ${batch_file} CONTENT "// Generated: one translation unit for these sources.\n${content}" @ONLY)
      list(APPEND batch_files ${batch_file})
      # Sources generated during the build (the QML byte code) must exist before their batch
      # compiles. GCC takes the included sources for headers and would warn of each type in an
      # anonymous namespace that a coroutine frame or a lambda of theirs holds (a warning meant
      # for headers).
      set_source_files_properties(${batch_file} PROPERTIES OBJECT_DEPENDS "${members}" COMPILE_OPTIONS -Wno-subobject-linkage)
      set(members "")
      set(content "")
    endif()
    if(count EQUAL batch_size OR seen EQUAL total)
      set(count 0)
      math(EXPR index "${index} + 1")
    endif()
  endforeach()
  # The sources stay in the target (for tools, and for moc to scan) but are compiled through
  # their batch.
  set_source_files_properties(${batched} PROPERTIES HEADER_FILE_ONLY ON)
  target_sources(${target} PRIVATE ${batched} ${alone} ${batch_files})
endfunction()
