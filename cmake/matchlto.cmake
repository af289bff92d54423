# Link-time optimisation of the libraries a match tick runs through, for the
# programs that play matches. The tick crosses hundreds of small functions in
# other files (a player's queries, the fixed-point maths, the motion chain),
# which only the link can inline. The objects are fat, so every other program
# (the test suites, the tools, the other benchmarks) links their ordinary code
# as before and pays no link-time optimisation of its own.
#
# gcc only: the clang build checks that a second compiler gives the same bits
# and stays a plain build; nor do the sanitizer and debug builds use it.
option(ZANT_LTO "Link the match programs with link-time optimisation (gcc, optimised builds)" ON)
set(ZANT_LTO_ACTIVE OFF)
if(ZANT_LTO AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_BUILD_TYPE MATCHES "^(RelWithDebInfo|Release)$"
   AND NOT ZANT_SANITIZE AND NOT ZANT_TSAN AND NOT ZANT_LIBFUZZER)
  set(ZANT_LTO_ACTIVE ON)
  # An archive's index lists only the symbols of the objects' ordinary code.
  # ar on its own also reads the intermediate code through gcc's plugin, which
  # names inline functions the ordinary code never emitted: an ordinary link
  # that looks one up loads the member again from the next copy of the archive
  # on its line (the game's libraries are listed more than once) and fails on
  # the member's other symbols, defined twice. The link-time optimisation finds
  # the intermediate code in the members the ordinary index loads.
  set(CMAKE_CXX_ARCHIVE_CREATE "<CMAKE_AR> --plugin /dev/null qc <TARGET> <LINK_FLAGS> <OBJECTS>")
  set(CMAKE_CXX_ARCHIVE_APPEND "<CMAKE_AR> --plugin /dev/null q <TARGET> <LINK_FLAGS> <OBJECTS>")
  set(CMAKE_CXX_ARCHIVE_FINISH "<CMAKE_AR> --plugin /dev/null s <TARGET>")
  # A program links the intermediate code only when it asks to; -fno-lto
  # keeps every other link an ordinary one.
  add_link_options("$<IF:$<BOOL:$<TARGET_PROPERTY:ZANT_LTO_LINK>>,-flto=auto,-fno-lto>")
endif()

# The libraries whose objects carry intermediate code beside their own.
function(zant_lto_objects)
  if(ZANT_LTO_ACTIVE)
    foreach(target ${ARGN})
      target_compile_options(${target} PRIVATE -flto=auto -ffat-lto-objects)
    endforeach()
  endif()
endfunction()

# The programs that link them with link-time optimisation.
function(zant_lto_link)
  if(ZANT_LTO_ACTIVE)
    set_target_properties(${ARGN} PROPERTIES ZANT_LTO_LINK ON)
  endif()
endfunction()
