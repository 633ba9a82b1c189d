#pragma once

#include <string_view>

struct _xmlDoc;

// Parses a large UTF-8 document in pieces. The parser looks up every name it reads in a dictionary whose table
// stops growing at a few thousand slots, so one parse of a document with a great many distinct names spends nearly
// all its time in that dictionary. Here the children of the document element are cut into runs of bounded size; the
// first run is parsed with the document's own prolog and start tag, each other run beside a copy of the start tag
// with a parser (and a dictionary) of its own, and its nodes then join the document element of the first. The tree,
// its namespaces and its line numbers are those of a parse of the whole.
//
// Null when the document is not worth cutting or cannot be cut so (a document type declaration, a document element
// without content, text at the start of the document element when blanks are dropped), and when any run fails to
// parse: the caller then parses the whole, which reports what is wrong with it. options are the parser's options
// for the whole and must hold XML_PARSE_NODICT, so that the nodes own their names; encoding is the one forced on the
// whole, if any.
_xmlDoc* ParseInPieces(std::string_view utf8, const char* encoding, int options);
