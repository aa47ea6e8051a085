# Paged grids over 1,000,000 clients and 50,000 billing items against key lookups, embedded and
# on a loopback server (run by hand: zq_bench_dataset [--clientes N] [--itens M] [--repeticoes R]
# [--sem-servidor]).
add_executable(zq_bench_dataset ${CMAKE_CURRENT_LIST_DIR}/bench_dataset.cpp)
zq_target_defaults(zq_bench_dataset)
target_link_libraries(zq_bench_dataset PRIVATE zqbenchsupport zqforms Qt6::Widgets Qt6::Sql)
