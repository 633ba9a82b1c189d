# The libraries of the book layer, from Debian's -dev packages.
pkg_check_modules(VELTO_BOOK_DEPS REQUIRED IMPORTED_TARGET libxml-2.0)
target_link_libraries(velto_book PUBLIC PkgConfig::VELTO_BOOK_DEPS)
