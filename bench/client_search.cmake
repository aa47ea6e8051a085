# Client search against the lookup of one client by key on a million clients, embedded and on a
# loopback server (run by hand: zq_bench_client_search [--clientes N] [--repeticoes R] [--sem-servidor]).
add_executable(zq_bench_client_search ${CMAKE_CURRENT_LIST_DIR}/bench_client_search.cpp)
zq_target_defaults(zq_bench_client_search)
target_link_libraries(zq_bench_client_search PRIVATE zqbenchsupport zq_clients zqschema Qt6::Core Qt6::Sql)
