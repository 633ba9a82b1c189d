#pragma once

#include <QString>

class GString;
class LinkGoToR;

// Where a go-to-remote action leads: the other document's file and the page to show there.

// A file name of the document: PDF text when it starts with a byte-order mark (as "UF" names do), else the bytes
// of the system that wrote it (UTF-8, else the code page of the user's language).
QString DecodeDocumentFileName(const GString& name);

// The name as a clean absolute path: an absolute name stays as it is, a relative one (with either slash) is taken
// beside the document. Empty for an empty name.
QString PathBesideDocument(const QString& documentPath, const QString& name);

// The page the action names in the other document: an explicit destination's page number, or its named
// destination looked up in that document, opened without asking for a password. 0 when nothing names a page.
int RemoteTargetPage(const LinkGoToR& action, const QString& targetPath);
