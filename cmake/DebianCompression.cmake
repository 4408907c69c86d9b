# Run by CPack on the staging folder of the Debian package, before it is packed: the manual pages and the
# changelog are compressed as Debian has them, with gzip -9n (no name, no time: the same bytes from
# every build).
file(GLOB_RECURSE compressed
     "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/share/man/*"
     "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/share/doc/*/changelog")
foreach(file IN LISTS compressed)
    if(file MATCHES "\\.gz$")
        continue()
    endif()
    execute_process(COMMAND gzip -9n "${file}" RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "gzip -9n ${file} failed: ${status}")
    endif()
endforeach()
