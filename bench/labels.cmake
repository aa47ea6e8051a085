# Label generator against a plain write of the same bytes, and the preview of 300 labels against
# their generation (run by hand: zq_bench_labels [--dir DIR]).
add_executable(zq_bench_labels ${CMAKE_CURRENT_LIST_DIR}/bench_labels.cpp)
zq_target_defaults(zq_bench_labels)
target_link_libraries(zq_bench_labels PRIVATE zq_labels zq_labels_previa Qt6::Gui)
