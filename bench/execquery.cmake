# ExecQuery with a list of one-row statements, embedded and on a loopback server it starts itself:
# one statement at a time, one prepared statement in one transaction (the floor), and the list form.
# Run by hand: zq_bench_execquery [--linhas N] [--sem-servidor]
add_executable(zq_bench_execquery ${CMAKE_CURRENT_LIST_DIR}/bench_execquery.cpp)
zq_target_defaults(zq_bench_execquery)
target_link_libraries(zq_bench_execquery PRIVATE zqbenchsupport zqdata Qt6::Core Qt6::Sql)
