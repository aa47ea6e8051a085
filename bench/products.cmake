# Product name search, barcode lookup and the deactivation check against the lookup of one
# product by key (run by hand: zq_bench_products [--produtos N] [--itens N] [--repeticoes R]).
add_executable(zq_bench_products ${CMAKE_CURRENT_LIST_DIR}/bench_products.cpp)
zq_target_defaults(zq_bench_products)
target_link_libraries(zq_bench_products PRIVATE zqbenchsupport zq_products zqschema Qt6::Core Qt6::Sql)
