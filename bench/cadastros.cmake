# Supplier and provider name searches of their screens against the lookup of one row by key
# (run by hand: zq_bench_cadastros [--linhas N] [--repeticoes R]).
add_executable(zq_bench_cadastros ${CMAKE_CURRENT_LIST_DIR}/bench_cadastros.cpp)
zq_target_defaults(zq_bench_cadastros)
target_link_libraries(zq_bench_cadastros PRIVATE zqbenchsupport zqforms zqschema Qt6::Core Qt6::Sql)
