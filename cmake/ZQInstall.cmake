# Install layout and the Debian package (cpack -G DEB from the build folder).
#
#   bin/                       zqhost and the command-line tools
#   lib/<multiarch>/zq/        the module and the shared libraries (private: no soname links)
#   share/zq/schema/           migrations, procedures and demo data (the programs carry their own
#                              copy; these are for reading and for the database administrator)
#   share/applications, share/icons, share/man/man1
#
# The build tree keeps everything in build/bin: executables look beside themselves first, and
# the installed ones find their libraries and the module through ZQ_LIBDIR relative to bin/.

if(CMAKE_LIBRARY_ARCHITECTURE)
  set(ZQ_LIBDIR lib/${CMAKE_LIBRARY_ARCHITECTURE}/zq)
else()
  set(ZQ_LIBDIR lib/zq)
endif()
set(ZQ_DATADIR share/zq)
file(RELATIVE_PATH ZQ_BIN_TO_LIBDIR /usr/bin /usr/${ZQ_LIBDIR})

# The host loads the module from beside itself, else from the library folder of the install.
target_compile_definitions(zqhostlib PRIVATE ZQ_MODULO_RELATIVO="${ZQ_BIN_TO_LIBDIR}")

# Every shared library the areas build goes with the module.
set(zq_libs)
foreach(area IN LISTS ZQ_AREAS)
  if(area MATCHES "^(tests|bench)$" OR NOT EXISTS ${CMAKE_SOURCE_DIR}/${area}/CMakeLists.txt)
    continue()
  endif()
  get_property(targets DIRECTORY ${area} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "SHARED_LIBRARY")
      list(APPEND zq_libs ${t})
    endif()
  endforeach()
endforeach()

set(zq_programs zqhost)
foreach(tool zqdb zqestoque zqetiquetas)
  if(TARGET ${tool})
    list(APPEND zq_programs ${tool})
  endif()
endforeach()

set_target_properties(${zq_programs} PROPERTIES INSTALL_RPATH "$ORIGIN/${ZQ_BIN_TO_LIBDIR}")
set_target_properties(${zq_libs} ZQPkgCadastros PROPERTIES INSTALL_RPATH "$ORIGIN")
install(TARGETS ${zq_programs} RUNTIME DESTINATION bin)
install(TARGETS ${zq_libs} ZQPkgCadastros LIBRARY DESTINATION ${ZQ_LIBDIR} NAMELINK_SKIP)

install(DIRECTORY ${CMAKE_SOURCE_DIR}/schema/migrations ${CMAKE_SOURCE_DIR}/schema/procedures
        ${CMAKE_SOURCE_DIR}/schema/demo DESTINATION ${ZQ_DATADIR}/schema FILES_MATCHING PATTERN "*.sql")
install(FILES ${CMAKE_SOURCE_DIR}/schema/README.md DESTINATION ${ZQ_DATADIR}/schema)

set(pkg ${CMAKE_SOURCE_DIR}/packaging)
install(FILES ${pkg}/zq-cadastros.desktop DESTINATION share/applications)
install(FILES ${pkg}/zq-cadastros.svg DESTINATION share/icons/hicolor/scalable/apps)

# Man pages, compressed as Debian keeps them.
set(man_gz)
foreach(page zqhost zqdb zqestoque zqetiquetas)
  set(gz ${CMAKE_BINARY_DIR}/man/${page}.1.gz)
  add_custom_command(OUTPUT ${gz}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND gzip -n -9 -c ${pkg}/man/${page}.1 > ${gz}
    DEPENDS ${pkg}/man/${page}.1 VERBATIM)
  list(APPEND man_gz ${gz})
endforeach()
add_custom_target(zq_man ALL DEPENDS ${man_gz})
install(FILES ${man_gz} DESTINATION share/man/man1)

# The Debian package: library dependencies found by dpkg-shlibdeps, plus what is loaded at run
# time (the QIBASE driver, the embedded engine, Firebird's backup and validation tools, Qt's
# Portuguese translations).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zq-cadastros)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "Equipe ZQ <suporte@zq.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "ZQ Cadastros: cadastros e estoque do sistema hospitalar ZQ")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Cadastros (pacientes, convênios, produtos, setores, leitos, usuários, tabelas de\ncobrança) e o motor de estoque do sistema hospitalar ZQ, com o aplicativo zqhost,\nas ferramentas zqdb, zqestoque e zqetiquetas e o esquema do banco Firebird.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/bin)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6sql6-ibase, qt6-translations-l10n, firebird3.0-server-core, firebird3.0-utils")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "firebird3.0-server")
include(CPack)
