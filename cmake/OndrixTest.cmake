# One test executable per code folder: every *.cpp of the folder (and of the SUBDIRS named, its
# rooms) goes into it.
function(ondrix_add_test name)
  cmake_parse_arguments(T "GUI" "" "LIBS;SUBDIRS" ${ARGN})
  set(globs ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(sub ${T_SUBDIRS})
    list(APPEND globs ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.cpp)
  endforeach()
  file(GLOB srcs CONFIGURE_DEPENDS ${globs})
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  ondrix_warnings(${name})
  add_test(NAME ${name} COMMAND ${name})
  # A hang fails in minutes under its own name (sanitized builds on a busy machine included).
  set_tests_properties(${name} PROPERTIES TIMEOUT 300)
  if(T_GUI)
    # Qt and fontconfig keep caches for the life of the process; leak reports there are noise.
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;ASAN_OPTIONS=detect_leaks=0")
  endif()
endfunction()

