# Billing items screen on a table of 50,000 items against plain reads of the same rows
# (run by hand: zq_bench_billing [--itens N] [--repeticoes R]).
add_executable(zq_bench_billing ${CMAKE_CURRENT_LIST_DIR}/bench_billing.cpp)
zq_target_defaults(zq_bench_billing)
target_link_libraries(zq_bench_billing PRIVATE zq_billing zqschema Qt6::Widgets Qt6::Sql)
