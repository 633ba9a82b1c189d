#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

struct _xmlDoc;
struct _xmlNode;

// One parsed or built XML document. Shared by every handle to it, so a handle stays valid after the CXMLDoc that
// made it dropped or replaced its document. Not thread-safe: one thread at a time uses a document.
class XmlDocumentData;

// A counted handle to one node of a document (or to the document itself); null when it refers to nothing. Every
// failure is a null handle or an empty answer.
//
// Paths select in document order, relative to this node unless they begin with "/": "name", "a/b/c", "a/b/*",
// "./name", "./*", "/name", "/*" and "//name" (an element of that name anywhere). Names are matched as written; a
// default namespace plays no part.
class XmlNode {
 public:
  XmlNode() = default;
  XmlNode(std::shared_ptr<XmlDocumentData> document, _xmlNode* node);

  bool IsNull() const { return node_ == nullptr; }
  explicit operator bool() const { return node_ != nullptr; }
  bool IsElement() const;
  bool IsText() const;
  bool IsDocument() const;
  // A reference to an entity the document declares, left unexpanded; its text is the entity's own text, empty for
  // one that names a file or an address (those are never read).
  bool IsEntityReference() const;
  friend bool operator==(const XmlNode& a, const XmlNode& b) { return a.node_ == b.node_; }

  // The element's name with its prefix, if any; empty for other nodes.
  QString Name() const;
  // The text of the node and everything below it.
  QString Text() const;
  // Replaces the children by one text node holding the text literally (no markup is parsed).
  void SetText(const QString& text) const;
  // The text directly inside an element, without that of its child elements.
  QString OwnText() const;
  // Replaces the text directly inside an element by one text node in front of its child elements, which stay.
  void SetOwnText(const QString& text) const;

  XmlNode FirstChild() const;
  XmlNode NextSibling() const;
  XmlNode Parent() const;
  std::vector<XmlNode> Children() const;
  // The first child element of that name, or null.
  XmlNode ChildElement(std::string_view name) const;
  // Moves the child (which must come from the same document) to the end of this node's children; answers it, or
  // null when it cannot be placed there.
  XmlNode AppendChild(const XmlNode& child) const;
  XmlNode InsertBefore(const XmlNode& child, const XmlNode& before) const;
  // Takes the node out of its document; handles to it stay valid as long as the document lives.
  void Remove() const;

  std::vector<XmlNode> SelectNodes(std::string_view path) const;
  XmlNode SelectSingleNode(std::string_view path) const;

  // Attributes of an element; a missing one reads as nothing.
  std::optional<QString> Attribute(std::string_view name) const;
  void SetAttribute(std::string_view name, const QString& value) const;
  // The element's attributes in document order: name as written (with its prefix) and value.
  std::vector<std::pair<QString, QString>> Attributes() const;

  // For documents: a new element that belongs to the document but is not yet placed in it, the document element,
  // and the document element set or replaced.
  XmlNode CreateElement(std::string_view name) const;
  XmlNode DocumentElement() const;
  XmlNode SetDocumentElement(const XmlNode& element) const;
  // The document a node belongs to.
  XmlNode OwnerDocument() const;

  const std::shared_ptr<XmlDocumentData>& Data() const { return document_; }
  _xmlNode* Raw() const { return node_; }

 private:
  std::shared_ptr<XmlDocumentData> document_;
  _xmlNode* node_ = nullptr;
};

// The document behind the handles: frees the tree, and the nodes made for it or taken out of it that are not in it,
// when the last handle goes.
class XmlDocumentData {
 public:
  explicit XmlDocumentData(_xmlDoc* doc, bool hasDeclaration) : doc_(doc), hasDeclaration_(hasDeclaration) {}
  ~XmlDocumentData();
  XmlDocumentData(const XmlDocumentData&) = delete;
  XmlDocumentData& operator=(const XmlDocumentData&) = delete;

  _xmlDoc* Doc() const { return doc_; }
  bool HasDeclaration() const { return hasDeclaration_; }
  void SetHasDeclaration(bool has) { hasDeclaration_ = has; }
  void AdoptUnplaced(_xmlNode* node) { unplaced_.push_back(node); }

 private:
  _xmlDoc* doc_;
  bool hasDeclaration_;
  std::vector<_xmlNode*> unplaced_;
};

// Text with the characters that XML 1.0 cannot carry left out (controls other than tab, line feed and carriage
// return, unpaired surrogates, U+FFFE and U+FFFF).
QString XmlCharactersOnly(const QString& text);
