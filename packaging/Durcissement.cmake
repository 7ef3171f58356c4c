# Hardening, with the flags Debian's own packages are built with (dpkg-buildflags
# with hardening=+all): stack protector, format-string errors, fortified libc
# calls, full RELRO with immediate binding, position-independent executables.
# Included before any target is created, so that every target gets the flags.
option(ORVANNE_DURCIR "Build with Debian's hardening flags (the packaged build uses them)" ON)

if(ORVANNE_DURCIR)
  add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
  # Fortified calls need the optimiser (without it the compiler warns and checks
  # nothing), and the sanitizers replace those same calls with their own.
  if(NOT ORVANNE_SANITIZE)
    add_compile_definitions($<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=2>)
  endif()
  if(CMAKE_EXECUTABLE_FORMAT STREQUAL "ELF")
    add_link_options(LINKER:-z,relro LINKER:-z,now)
  endif()
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  include(CheckPIESupported)
  check_pie_supported(LANGUAGES CXX)
endif()
