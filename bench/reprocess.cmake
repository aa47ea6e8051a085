# Whole-month reprocessing through the inventory engine, embedded and on a loopback server it
# starts itself, against the floor (one set-based pass in one transaction, items in key order).
# Run by hand: zq_bench_reprocess [--produtos N] [--subestoques N] [--itens N] [--sem-saldos] [--sem-servidor]
add_executable(zq_bench_reprocess ${CMAKE_CURRENT_LIST_DIR}/bench_reprocess.cpp)
zq_target_defaults(zq_bench_reprocess)
target_link_libraries(zq_bench_reprocess PRIVATE zqbenchsupport zqgeradores zq_estoque zqschema Qt6::Sql)
