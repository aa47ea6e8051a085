# Shared build settings of the project's own targets.

set(ZQ_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
    -Wcast-align -Woverloaded-virtual -Wformat=2 -Wimplicit-fallthrough)

function(zq_target_defaults target)
  # -fno-gnu-unique: unique symbols would pin the module in memory, and unloading it must
  # really run its finalization (g++ only: clang makes no unique symbols).
  target_compile_options(${target} PRIVATE ${ZQ_WARNINGS} $<$<CXX_COMPILER_ID:GNU>:-fno-gnu-unique>)
endfunction()

# zq_add_test(NAME SOURCES ... LIBS ... [SERVER]): one GoogleTest binary, registered with CTest.
# Tests run on Qt's offscreen platform and find the template database through ZQ_TEMPLATE_DB.
# With SERVER, the suites whose name holds "Server" (they use the loopback Firebird server
# the test command starts) run as a CTest test of their own, NAME_server.
function(zq_add_test name)
  cmake_parse_arguments(ARG "SERVER" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  zq_target_defaults(${name})
  target_link_libraries(${name} PRIVATE zqtestsupport ${ARG_LIBS})
  add_dependencies(${name} zq_template_db)
  set(env "QT_QPA_PLATFORM=offscreen;ZQ_TEMPLATE_DB=${ZQ_TEMPLATE_DB};ZQ_BIN_DIR=${CMAKE_BINARY_DIR}/bin")
  if(ARG_SERVER)
    add_test(NAME ${name} COMMAND ${name} --gtest_brief=1 --gtest_filter=-*Server*.*)
    add_test(NAME ${name}_server COMMAND ${name} --gtest_brief=1 --gtest_filter=*Server*.*)
    set_tests_properties(${name}_server PROPERTIES ENVIRONMENT "${env}" LABELS "server;${ARG_LABELS}")
  else()
    add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  endif()
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" LABELS "embedded;${ARG_LABELS}")
endfunction()
