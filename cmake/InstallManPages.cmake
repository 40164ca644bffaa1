# Install-time part of Install.cmake: fills in the manual pages (their .in
# sources; tessaline-batch's option list was already made at build time) for
# the prefix being installed to, compresses them when gzip was found, and
# installs them (file(INSTALL) honours DESTDIR, as a package build needs).
# Each install fills its own scratch folder, so an install and a package build
# can run at the same time.

string(RANDOM LENGTH 12 scratch_name)
set(scratch ${TESSALINE_MAN_BUILD_DIR}/${scratch_name})
foreach(source IN LISTS TESSALINE_MAN_SOURCES)
  get_filename_component(page ${source} NAME_WLE)
  set(filled ${scratch}/${page})
  configure_file(${source} ${filled} @ONLY)
  if(TESSALINE_GZIP)
    execute_process(COMMAND ${TESSALINE_GZIP} -9 -n ${filled} COMMAND_ERROR_IS_FATAL ANY)
    set(filled ${filled}.gz)
  endif()
  file(INSTALL ${filled} DESTINATION ${TESSALINE_MAN_DESTINATION})
endforeach()
file(REMOVE_RECURSE ${scratch})
