#pragma once

#include <set>
#include <string>

#include "engine/core/object/object.h"

class Page;
class XVeltoWriter;

// The names that content streams use, and resources cut down to them.

// Every name that appears in the content (a stream or an array of streams), operands and dictionaries alike: a
// superset of the resource names that it draws with.
std::set<std::string, std::less<>> namesInContent(const Object& contents, RefResolver* xref);

// Drops from the page's resources, and from those of the forms it draws at any depth, every Font, XObject,
// Pattern, Shading, ExtGState and Properties entry that the content using them does not name. The changed
// resources are private copies; no object is deleted, so what nothing reaches any more is left to a compacted
// copy. The number of entries dropped.
int pruneUnnamedResources(XVeltoWriter& writer, RefResolver* xref, Page& page, Ref pageRef);
