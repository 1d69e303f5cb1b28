# The version block's fixed-part FileVersion and ProductVersion are the build number,
# which the top-level project() owns. Fails when the block says otherwise.
#
# Included by the top-level CMakeLists.txt, or run on its own:
#   cmake -DVERSION_BLOCK=res/version/version-block.txt -DEXPECTED_VERSION=1.0.0.4 -P CheckVersionBlock.cmake
function(varnholt_check_version_block block_file expected_version)
  file(STRINGS "${block_file}" lines ENCODING UTF-8)
  foreach(key FileVersion ProductVersion)
    set(found "")
    foreach(line IN LISTS lines)
      if(line MATCHES "^\\\\FixedFileInfo\\\\${key}=(.*)$")
        set(found "${CMAKE_MATCH_1}")
      endif()
    endforeach()
    if(NOT found STREQUAL expected_version)
      message(FATAL_ERROR "${block_file}: \\FixedFileInfo\\${key} is '${found}', but the "
                          "project's version is ${expected_version}; change both together "
                          "(docs/install.md, \"Version numbers\").")
    endif()
  endforeach()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND VERSION_BLOCK)
  varnholt_check_version_block("${VERSION_BLOCK}" "${EXPECTED_VERSION}")
endif()
