# The libraries of the engine (everything but engine/canvas), from Debian's -dev packages.
pkg_check_modules(VELTO_ENGINE_DEPS REQUIRED IMPORTED_TARGET zlib libjpeg libopenjp2 freetype2 fontconfig libtiff-4)
target_link_libraries(velto_engine PUBLIC PkgConfig::VELTO_ENGINE_DEPS)
