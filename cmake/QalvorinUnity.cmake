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

# qalvorin_unity_sources(TARGET BATCH_SIZE SOURCE...)
function(qalvorin_unity_sources target batch_size)
  set(sources ${ARGN})
  if(NOT QALVORIN_UNITY_BUILD)
    target_sources(${target} PRIVATE ${sources})
    return()
  endif()
  set(batched "")
  set(alone "")
  foreach(source ${sources})
    get_source_file_property(skip ${source} SKIP_UNITY_BUILD_INCLUSION)
    if(source MATCHES "\\.cpp$" AND NOT skip)
      list(APPEND batched ${source})
    else()
      list(APPEND alone ${source})
    endif()
  endforeach()
  list(SORT batched)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/unity/${target})
  set(batch_files "")
  set(content "")
  set(count 0)
  set(index 0)
  list(LENGTH batched total)
  set(seen 0)
  foreach(source ${batched})
    file(RELATIVE_PATH rel ${dir} ${source})
    string(APPEND content "#include \"${rel}\"\n")
    math(EXPR count "${count} + 1")
    math(EXPR seen "${seen} + 1")
    if(count EQUAL batch_size OR seen EQUAL total)
      set(batch_file ${dir}/batch_${index}.cpp)
      # Written only when its text changes, so an unchanged batch is not rebuilt.
      file(CONFIGURE OUTPUT ${batch_file} CONTENT "// Generated: one translation unit for these sources.\n${content}" @ONLY)
      list(APPEND batch_files ${batch_file})
      set(content "")
      set(count 0)
      math(EXPR index "${index} + 1")
    endif()
  endforeach()
  # The sources stay in the target (for tools, and for moc to scan) but are compiled through
  # their batch.
  set_source_files_properties(${batched} PROPERTIES HEADER_FILE_ONLY ON)
  target_sources(${target} PRIVATE ${batched} ${alone} ${batch_files})
endfunction()
