// Documents large enough to be parsed in runs read as the same document read whole: a document type declaration
// (which has no part in these documents' content) makes the parser take the whole text at once, so each document is
// compared with its copy behind one.
#include <gtest/gtest.h>
#include <libxml/tree.h>

#include <QString>
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "book/core/xml/xml_doc.h"

namespace {

constexpr char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// A document of some megabytes: namespaces declared on the document element and on the way down, attributes of the
// "xml" prefix, comments, processing instructions, character data and references, blanks and line breaks between
// elements, identifiers, and a long list deep inside, so that runs begin and end at several depths.
std::string bigBody(bool textFirst, const std::string& fault = {}) {
  std::string body = "<form xmlns=\"urn:d\"\n      xmlns:p=\"urn:p\" xml:lang=\"en\">";
  body += textFirst ? "lead text\n" : "\n  ";
  body += "<!-- fields --><?keep this?>\n  <head>h</head>\n  <group><list xmlns:q=\"urn:q\">\n";
  for (int i = 0; i < 30000; ++i) {
    const std::string k = std::to_string(i);
    body += "    <p:item n=\"" + k + "\" xml:lang=\"ko\"><q:v>" + k + "</q:v> <![CDATA[<x>]]>&amp;" + k + "</p:item>\n";
    // Identifiers, the last one taken already.
    if (i % 1000 == 999) body += "    <!-- " + k + " --><section xml:id=\"s" + (i == 29999 ? "999" : k) + "\"/>\n";
  }
  body += fault;
  body += "  </list></group>\n";
  for (int i = 0; i < 20000; ++i) body += "  <v" + std::to_string(i) + " p:a=\"1\">x</v" + std::to_string(i) + ">\n";
  return body + "  <tail/>\n</form>\n<!-- after -->\n";
}

// The declaration, then what stands between it and the body (a line break, or a document type declaration), then
// the body.
std::string documentOf(std::string_view between, const std::string& body) {
  std::string bytes;
  bytes.reserve(body.size() + 100);
  bytes.append(kDeclaration).append(between).append(body);
  return bytes;
}

// The element lines of the tree in document order.
void collectLines(const xmlNode* node, std::vector<long>& lines) {
  for (; node; node = node->next) {
    if (node->type == XML_ELEMENT_NODE) lines.push_back(xmlGetLineNo(node));
    collectLines(node->children, lines);
  }
}

std::vector<long> linesOf(const XmlNode& document) {
  std::vector<long> lines;
  collectLines(document.Raw()->children, lines);
  return lines;
}

// Where the texts part, -1 when they are the same: the texts are too long to show.
qsizetype firstDifference(const QString& a, const QString& b) {
  const qsizetype common = std::min(a.size(), b.size());
  for (qsizetype i = 0; i < common; ++i) {
    if (a[i] != b[i]) return i;
  }
  return a.size() == b.size() ? -1 : common;
}

// The text without the document type declaration.
QString withoutDoctype(QString text) { return text.remove(QStringLiteral("<!DOCTYPE form>\n")); }

TEST(XmlPiecesTest, ALargeDocumentReadsAsTheWholeReadsIt) {
  for (bool textFirst : {false, true}) {
    const std::string body = bigBody(textFirst);
    const std::string bytes = documentOf("\n", body);
    const std::string whole = documentOf("<!DOCTYPE form>\n", body);
    ASSERT_GT(bytes.size(), 2'000'000u);
    for (bool keepBlanks : {true, false}) {
      SCOPED_TRACE(testing::Message() << "text first " << textFirst << ", blanks kept " << keepBlanks);
      CXMLDoc inRuns, atOnce;
      // From bytes as a file gives them, and from text as the book's import gives it.
      const XmlNode read =
          keepBlanks ? inRuns.LoadXML(bytes, true) : inRuns.LoadXMLWide(QString::fromStdString(bytes), false);
      const XmlNode reference =
          keepBlanks ? atOnce.LoadXML(whole, true) : atOnce.LoadXMLWide(QString::fromStdString(whole), false);
      ASSERT_TRUE(read && reference);
      const QString text = inRuns.GetXMLText();
      EXPECT_EQ(firstDifference(text, withoutDoctype(atOnce.GetXMLText())), -1);
      // Namespaces stay those of their declarations: none is declared again below them.
      EXPECT_EQ(text.count(QStringLiteral("xmlns:p=")), 1);
      EXPECT_EQ(text.count(QStringLiteral("xmlns:q=")), 1);
      const std::vector<long> lines = linesOf(read);
      EXPECT_EQ(lines, linesOf(reference));
      // The tail's own line: six lines of head, the list's 30030 and its end, the 20000 values.
      EXPECT_EQ(lines.back(), 6 + 30030 + 1 + 20000 + 1);
    }
  }
}

TEST(XmlPiecesTest, AFaultInALaterPartIsReportedAsForTheWhole) {
  const std::string body = bigBody(false, "    <p:item>unclosed</q:v>\n");
  CXMLDoc inRuns, atOnce;
  EXPECT_FALSE(inRuns.LoadXML(documentOf("\n", body), true));
  EXPECT_FALSE(atOnce.LoadXML(documentOf("<!DOCTYPE form>\n", body), true));
  EXPECT_FALSE(inRuns.GetLastErrorMessage().isEmpty());
  EXPECT_EQ(inRuns.GetLastErrorMessage(), atOnce.GetLastErrorMessage());
  EXPECT_TRUE(inRuns.GetLastErrorMessage().contains(QStringLiteral("(line 30037)")))
      << inRuns.GetLastErrorMessage().toStdString();
}

TEST(XmlPiecesTest, ALargeDocumentWithEntitiesKeepsThemUnexpanded) {
  const std::string body = bigBody(false);
  std::string bytes = documentOf("<!DOCTYPE form [<!ENTITY e \"SECRET\">]>\n", body.substr(0, body.rfind("<tail/>")));
  bytes.append("<tail>&e;</tail>\n</form>\n");
  CXMLDoc xml;
  ASSERT_TRUE(xml.LoadXML(bytes, true));
  const QString text = xml.GetXMLText();
  EXPECT_TRUE(text.contains(QStringLiteral("<tail>&e;</tail>")));
  EXPECT_FALSE(text.contains(QStringLiteral("<tail>SECRET")));
}

}  // namespace
