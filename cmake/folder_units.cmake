# stillshot_folder_units(<out-var> <base-dir> <sources>...): one generated
# source file per folder below <base-dir>, each including that folder's
# sources, so that a folder builds as one translation unit (the
# STILLSHOT_BY_FOLDER option). A source file costs its headers and their
# templates again; a folder built as one pays for them once. The generated
# files are rewritten only when a folder's list changes, and the compiler's
# dependency files track the sources they include.
function(stillshot_folder_units out base)
  set(folders "")
  foreach(f ${ARGN})
    get_filename_component(d ${f} DIRECTORY)
    file(RELATIVE_PATH rel ${base} ${d})
    string(MAKE_C_IDENTIFIER "folder_${rel}" folder)
    list(APPEND folders ${folder})
    string(APPEND includes_${folder} "#include \"${f}\"\n")
  endforeach()
  list(REMOVE_DUPLICATES folders)
  set(units "")
  foreach(folder ${folders})
    set(unit ${CMAKE_CURRENT_BINARY_DIR}/folder_units/${folder}.cpp)
    file(GENERATE OUTPUT ${unit} CONTENT "${includes_${folder}}")
    list(APPEND units ${unit})
  endforeach()
  set(${out} ${units} PARENT_SCOPE)
endfunction()
