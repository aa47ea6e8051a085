# A requisition of 2,000 lines loaded into a serving movement and confirmed through the
# inventory engine, against one prepared INSERT of the same items in one transaction,
# embedded and on a loopback server it starts itself
# (run by hand: zq_bench_requisicao [--linhas N] [--repeticoes R] [--sem-servidor]).
add_executable(zq_bench_requisicao ${CMAKE_CURRENT_LIST_DIR}/bench_requisicao.cpp)
zq_target_defaults(zq_bench_requisicao)
target_link_libraries(zq_bench_requisicao PRIVATE zqbenchsupport zq_estoque zqschema Qt6::Sql)
