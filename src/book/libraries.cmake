# The libraries of the book layer, from Debian's -dev packages.
pkg_check_modules(VELTO_BOOK_DEPS REQUIRED IMPORTED_TARGET libxml-2.0)
target_link_libraries(velto_book PUBLIC PkgConfig::VELTO_BOOK_DEPS)
# Document JavaScript. Only the script host's own files include the engine's headers, so they stay private.
pkg_check_modules(VELTO_BOOK_SCRIPT REQUIRED IMPORTED_TARGET mozjs-102)
target_link_libraries(velto_book PRIVATE PkgConfig::VELTO_BOOK_SCRIPT)
# The engine's headers use "slots" as a name, which Qt's keyword macros would rewrite. Its rooted values register
# their own stack addresses with the context by design, which GCC takes for a dangling pointer.
file(GLOB velto_script_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/book/forms/script/*.cpp)
set_source_files_properties(
  ${velto_script_sources} TARGET_DIRECTORY velto_book
  PROPERTIES COMPILE_DEFINITIONS QT_NO_KEYWORDS COMPILE_OPTIONS $<$<CXX_COMPILER_ID:GNU>:-Wno-dangling-pointer>)
