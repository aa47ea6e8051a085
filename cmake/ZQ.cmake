# Shared build settings of the project's own targets.

set(ZQ_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
    -Wcast-align -Woverloaded-virtual -Wformat=2 -Wimplicit-fallthrough)

function(zq_target_defaults target)
  target_compile_options(${target} PRIVATE ${ZQ_WARNINGS})
endfunction()

# zq_add_test(NAME SOURCES ... LIBS ...): one GoogleTest binary, registered with CTest.
# Tests run on Qt's offscreen platform and find the template database through ZQ_TEMPLATE_DB.
function(zq_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  zq_target_defaults(${name})
  target_link_libraries(${name} PRIVATE zqtestsupport ${ARG_LIBS})
  add_dependencies(${name} zq_template_db)
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ZQ_TEMPLATE_DB=${ZQ_TEMPLATE_DB}"
    LABELS "${ARG_LABELS}")
endfunction()
