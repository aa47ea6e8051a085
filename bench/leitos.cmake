# The bed map's status refresh on 2,000 beds in 200 rooms against one plain SELECT of the same
# rows, and the bed screen's tiles of a 20-bed room against 20 key lookups
# (run by hand: zq_bench_leitos [--repeticoes R] [--sem-servidor]).
add_executable(zq_bench_leitos ${CMAKE_CURRENT_LIST_DIR}/bench_leitos.cpp)
zq_target_defaults(zq_bench_leitos)
target_link_libraries(zq_bench_leitos PRIVATE zqbenchsupport zq_structure zqschema Qt6::Widgets Qt6::Sql)
