#pragma once

#include "book/forms/exchange/xfdf_record.h"

class CPDFAnnotList;

// Updates the annotation of the record's page whose NM is the record's name, or creates one of the record's type,
// and writes the record's geometry, style and texts into it. The entry's index on its page, -1 when none was found
// or made. Holds the list's page selection throughout.
int XFDFImportAnnot(const XFDFAnnotRecord& record, CPDFAnnotList& list);

// Creates the context's records, one per exportable annotation of pages 1 to pageCount; the number added.
int XFDFCollectAnnots(XFDFContext& context, CPDFAnnotList& list, int pageCount);
// Fills the record from entry index of the selected page, numbered page; valid tells whether its kind travels.
void XFDFRecordFromAnnot(XFDFAnnotRecord& record, CPDFAnnotList& list, int index, int page);
