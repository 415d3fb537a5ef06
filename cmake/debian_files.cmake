# Run by CPack (CPACK_PRE_BUILD_SCRIPTS) in the staging tree of the Debian package, after the
# install rules and before the package is made: the manual pages compressed as Debian keeps
# them (gzip -9n: no name, no time stamp), and the copyright file (the Expat licence, in
# Debian's machine-readable form) and the changelog in usr/share/doc/pemzo, which Debian
# requires of every package.
set(root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr")
set(doc "${root}/share/doc/pemzo")

find_program(gzip_program gzip REQUIRED)
function(compress file)
  execute_process(COMMAND "${gzip_program}" -9nf "${file}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip ${file} failed")
  endif()
endfunction()

file(GLOB pages "${root}/share/man/man1/*.1")
foreach(page IN LISTS pages)
  compress("${page}")
endforeach()

file(MAKE_DIRECTORY "${doc}")
file(COPY "${CPACK_PEMZO_DOC_DIR}/copyright" DESTINATION "${doc}"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
file(COPY "${CPACK_PEMZO_DOC_DIR}/changelog" DESTINATION "${doc}"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
compress("${doc}/changelog")
