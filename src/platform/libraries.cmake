# The libraries of the platform layer, from Debian's -dev packages.
pkg_check_modules(VELTO_PLATFORM_DEPS REQUIRED IMPORTED_TARGET libcurl)
target_link_libraries(velto_platform PUBLIC PkgConfig::VELTO_PLATFORM_DEPS)
