# The tables of JIS X 0213 and CP932 characters that the tidying of external-character notes
# needs, written at build time from the C library's converters. Included from src/CMakeLists.txt
# after soran_book exists.
add_executable(generate_jis_tables "${CMAKE_SOURCE_DIR}/tools/generate/generate_jis_tables.cpp")
target_compile_options(generate_jis_tables PRIVATE ${SORAN_WARNINGS})

set(jis_tables_source "${CMAKE_CURRENT_BINARY_DIR}/generated/jis_tables.cpp")
add_custom_command(
  OUTPUT "${jis_tables_source}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_CURRENT_BINARY_DIR}/generated"
  COMMAND generate_jis_tables "${jis_tables_source}"
  DEPENDS generate_jis_tables
  COMMENT "Generating the tables of JIS X 0213 and CP932 characters"
  VERBATIM)
target_sources(soran_book PRIVATE "${jis_tables_source}")
