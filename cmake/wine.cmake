# The Windows build, made here: every Windows program that the build runs (the tests) runs under
# Wine through cmake/wine-run, in a Wine prefix of the build tree's own, with Wine finding the
# DLLs in Qt's bin folder and the MinGW runtime's folders. Included after Qt is found.
if(CMAKE_CROSSCOMPILING_EMULATOR)
  return()
endif()
set(zelvorin_dll_folders "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS}")
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                  OUTPUT_VARIABLE dll_path OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${dll_path}")
    message(FATAL_ERROR "The compiler ${CMAKE_CXX_COMPILER} has no ${dll}")
  endif()
  get_filename_component(dll_folder "${dll_path}" DIRECTORY)
  list(APPEND zelvorin_dll_folders "${dll_folder}")
endforeach()
list(REMOVE_DUPLICATES zelvorin_dll_folders)
set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/cmake/wine-run ${PROJECT_BINARY_DIR}/wine
                                  ${zelvorin_dll_folders} --)
