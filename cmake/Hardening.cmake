# Optimised builds (the ones packaged) get the distribution's hardening: fortified libc calls, a
# strong stack protector, and relocations made read-only before the program runs (full RELRO).
# Sanitizer and fuzzing builds keep their own instrumentation only.
set(ONDRIX_HARDENED OFF)
if(NOT ONDRIX_SANITIZE AND NOT ONDRIX_FUZZ AND CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
  set(ONDRIX_HARDENED ON)
  add_compile_options(-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2 -fstack-protector-strong)
  if(WIN32)
    # PE has no RELRO: address-space randomisation (high entropy) and no-execute data instead.
    # The stack protector's runtime is MinGW's libssp (libssp-0.dll beside the program).
    add_link_options(-fstack-protector-strong LINKER:--dynamicbase LINKER:--nxcompat LINKER:--high-entropy-va)
  else()
    add_link_options(LINKER:-z,relro LINKER:-z,now)
  endif()
endif()
