# The optimisation level of the code whose speed the benchmarks hold: the design and response
# kernels (filter), the formats (export), biquad-cli's batch (cli) and the benchmarks' own floors.
# They are compiled at -O3 in every build that optimises, whatever level its build type gives the
# rest, so that the build users get (RelWithDebInfo, the level `make run` and `make package` build
# at, or Debian's build type None with dpkg-buildflags' -O2) runs the kernels exactly as
# `make bench` measures them. At -O2 the response at the plot's columns takes about 1.2 times as
# long (GCC 12, hardened); the window and the widget layer gain nothing from -O3 and keep the build
# type's level.
#
# The option follows the build type's flags on the command line, so its level is the one in force.
# Debug builds, the sanitized one among them, keep theirs for debugging.
function(biquad_optimise_as_core)
  foreach(target IN LISTS ARGN)
    target_compile_options(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:-O3>)
  endforeach()
endfunction()
