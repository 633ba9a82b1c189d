// A layer with no sources yet still forms a library.
