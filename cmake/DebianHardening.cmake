# Debian's hardening flags, as dpkg-buildflags gives them with DEB_BUILD_MAINT_OPTIONS=
# hardening=+all (on amd64: the stack protector, format checks, _FORTIFY_SOURCE, relocations
# read-only and bound at start-up), added to every target on top of the build type's flags.
# The optimisation and debugging levels stay the build type's: dpkg-buildflags' -O2 and -g are left
# out, so a hardened build optimises at the same level as an unhardened one of its type. So is
# -ffile-prefix-map, which would name the sources "." in the debugging information of the build
# that `make run` starts (the package's executables are stripped of it anyway).
find_program(BIQUAD_DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT BIQUAD_DPKG_BUILDFLAGS)
  message(FATAL_ERROR "BIQUAD_HARDENING needs dpkg-buildflags (Debian's dpkg-dev)")
endif()

function(biquad_debian_flags kind out)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
            ${BIQUAD_DPKG_BUILDFLAGS} --get ${kind}
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  list(FILTER flags EXCLUDE REGEX "^-O|^-g|^-ffile-prefix-map=")
  set(${out} ${flags} PARENT_SCOPE)
endfunction()

biquad_debian_flags(CPPFLAGS hardening_preprocessor_flags)
biquad_debian_flags(CXXFLAGS hardening_compile_flags)
biquad_debian_flags(LDFLAGS hardening_link_flags)
add_compile_options(${hardening_preprocessor_flags} ${hardening_compile_flags})
add_link_options(${hardening_link_flags})
message(STATUS "Hardening: ${hardening_preprocessor_flags} ${hardening_compile_flags}; "
               "linking: ${hardening_link_flags}")
