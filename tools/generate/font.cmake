# The glyphs of the text screen, generated at build time and embedded into the renderer's library:
# the full-width characters from the 16-dot Shinonome fonts, gothic and mincho (Debian package
# xfonts-shinonome, public domain), with GNU Unifont's Japanese variant (Debian package unifont)
# for the half-width set and for the extension rows of CP932 that JIS X 0208 lacks, and the
# 16-dot JIS X 0213 font (Debian package xfonts-jisx0213, public domain) for the few symbols of
# those rows that Unifont draws only 8 pixels wide. Included from src/host/CMakeLists.txt after
# soran_host_render exists.
find_file(SORAN_UNIFONT_JP unifont_jp.hex
  PATHS /usr/share/unifont /usr/local/share/unifont
  DOC "GNU Unifont's Japanese glyphs (unifont_jp.hex)")
if(NOT SORAN_UNIFONT_JP)
  message(FATAL_ERROR "unifont_jp.hex not found: install the Debian package unifont (scripts/install-deps)")
endif()
set(bitmap_font_paths /usr/share/fonts/X11/misc /usr/local/share/fonts/X11/misc)
find_file(SORAN_SHINONOME_GOTHIC NAMES shnmk16.pcf.gz shnmk16.pcf PATHS ${bitmap_font_paths}
  DOC "The 16-dot Shinonome gothic font (shnmk16.pcf.gz)")
find_file(SORAN_SHINONOME_MINCHO NAMES shnmk16min.pcf.gz shnmk16min.pcf PATHS ${bitmap_font_paths}
  DOC "The 16-dot Shinonome mincho font (shnmk16min.pcf.gz)")
if(NOT SORAN_SHINONOME_GOTHIC OR NOT SORAN_SHINONOME_MINCHO)
  message(FATAL_ERROR "shnmk16.pcf.gz or shnmk16min.pcf.gz not found: install the Debian package xfonts-shinonome (scripts/install-deps)")
endif()
find_file(SORAN_JISX0213_16 NAMES jiskan16-2004-1.pcf.gz jiskan16-2004-1.pcf PATHS ${bitmap_font_paths}
  DOC "The 16-dot JIS X 0213 font, plane 1 (jiskan16-2004-1.pcf.gz)")
if(NOT SORAN_JISX0213_16)
  message(FATAL_ERROR "jiskan16-2004-1.pcf.gz not found: install the Debian package xfonts-jisx0213 (scripts/install-deps)")
endif()
# FreeType reads the fonts' bitmaps (PCF, gzipped as Debian ships them).
find_package(Freetype REQUIRED)

add_executable(generate_font "${CMAKE_SOURCE_DIR}/tools/generate/generate_font.cpp")
target_include_directories(generate_font PRIVATE "${CMAKE_SOURCE_DIR}/src")
target_compile_options(generate_font PRIVATE ${SORAN_WARNINGS})
target_link_libraries(generate_font PRIVATE Freetype::Freetype)

set(font_source "${CMAKE_CURRENT_BINARY_DIR}/generated/font_data.cpp")
add_custom_command(
  OUTPUT "${font_source}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_CURRENT_BINARY_DIR}/generated"
  COMMAND generate_font "${SORAN_UNIFONT_JP}" "${SORAN_SHINONOME_GOTHIC}" "${SORAN_SHINONOME_MINCHO}"
          "${SORAN_JISX0213_16}" "${font_source}"
  DEPENDS generate_font "${SORAN_UNIFONT_JP}" "${SORAN_SHINONOME_GOTHIC}" "${SORAN_SHINONOME_MINCHO}"
          "${SORAN_JISX0213_16}"
  COMMENT "Generating the glyphs of the text screen"
  VERBATIM)
target_sources(soran_host_render PRIVATE "${font_source}")
