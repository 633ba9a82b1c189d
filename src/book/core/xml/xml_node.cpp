#include "book/core/xml/xml_node.h"

#include <libxml/tree.h>

#include <algorithm>
#include <string>

namespace {

const xmlChar* X(const std::string& s) { return reinterpret_cast<const xmlChar*>(s.c_str()); }

QString FromXml(const xmlChar* text) {
  return text ? QString::fromUtf8(reinterpret_cast<const char*>(text)) : QString();
}

// The name as written in the document: with its prefix, without the namespace a default declaration gave it.
std::string WrittenName(const xmlNode* node) {
  std::string name = reinterpret_cast<const char*>(node->name);
  if (node->ns && node->ns->prefix) name = std::string(reinterpret_cast<const char*>(node->ns->prefix)) + ":" + name;
  return name;
}

bool Matches(const xmlNode* node, std::string_view step) {
  if (node->type != XML_ELEMENT_NODE) return false;
  return step == "*" || WrittenName(node) == step;
}

// The elements below node that match, in document order. Only elements hold elements: the children of an entity
// reference are its declaration's, linked to the other declarations of the document type, so that walking into
// them can go round for ever. The walk keeps its own stack, which a deep tree cannot exhaust.
void CollectDescendants(xmlNode* node, std::string_view step, std::vector<xmlNode*>& out) {
  std::vector<xmlNode*> resume;  // where each level above the current one goes on
  xmlNode* child = node->children;
  while (child || !resume.empty()) {
    if (!child) {
      child = resume.back();
      resume.pop_back();
      continue;
    }
    if (Matches(child, step)) out.push_back(child);
    if (child->type == XML_ELEMENT_NODE && child->children) {
      resume.push_back(child->next);
      child = child->children;
    } else {
      child = child->next;
    }
  }
}

std::vector<std::string_view> SplitSteps(std::string_view path) {
  std::vector<std::string_view> steps;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    steps.push_back(path.substr(0, slash));
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return steps;
}

bool IsTextLike(const xmlNode* node) {
  return node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE || node->type == XML_ENTITY_REF_NODE;
}

// Whether the element's own text is just that: one text node in front of its elements, or none for empty text.
bool HoldsOwnText(const xmlNode* element, const std::string& utf8) {
  const xmlNode* first = element->children;
  const bool leads =
      first && first->type == XML_TEXT_NODE && first->content && utf8 == reinterpret_cast<const char*>(first->content);
  if (!utf8.empty() && !leads) return false;
  for (const xmlNode* child = leads ? first->next : first; child; child = child->next) {
    if (IsTextLike(child)) return false;
  }
  return true;
}

}  // namespace

XmlDocumentData::~XmlDocumentData() {
  // Every parent is read before anything is freed: freeing a loose tree frees the loose nodes placed inside it too.
  std::sort(unplaced_.begin(), unplaced_.end());
  unplaced_.erase(std::unique(unplaced_.begin(), unplaced_.end()), unplaced_.end());
  std::vector<xmlNode*> roots;
  for (xmlNode* node : unplaced_) {
    if (!node->parent) roots.push_back(node);
  }
  for (xmlNode* node : roots) xmlFreeNode(node);
  if (doc_) xmlFreeDoc(doc_);
}

QString XmlCharactersOnly(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c.isHighSurrogate()) {
      if (i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
        out += c;
        out += text[++i];
      }
      continue;
    }
    if (c.isLowSurrogate()) continue;
    const char16_t u = c.unicode();
    if (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') continue;
    if (u == 0xFFFE || u == 0xFFFF) continue;
    out += c;
  }
  return out;
}

XmlNode::XmlNode(std::shared_ptr<XmlDocumentData> document, xmlNode* node)
    : document_(node ? std::move(document) : nullptr), node_(node) {}

bool XmlNode::IsElement() const { return node_ && node_->type == XML_ELEMENT_NODE; }

bool XmlNode::IsText() const {
  return node_ && (node_->type == XML_TEXT_NODE || node_->type == XML_CDATA_SECTION_NODE);
}

bool XmlNode::IsDocument() const { return node_ && node_->type == XML_DOCUMENT_NODE; }

bool XmlNode::IsEntityReference() const { return node_ && node_->type == XML_ENTITY_REF_NODE; }

QString XmlNode::Name() const { return IsElement() ? QString::fromStdString(WrittenName(node_)) : QString(); }

QString XmlNode::Text() const {
  if (!node_) return {};
  xmlChar* content = xmlNodeGetContent(node_);
  QString text = FromXml(content);
  xmlFree(content);
  return text;
}

void XmlNode::SetText(const QString& text) const {
  if (!node_ || IsDocument()) return;
  const std::string utf8 = XmlCharactersOnly(text).toStdString();
  if (IsText()) {
    // A text node takes its content literally.
    xmlNodeSetContent(node_, X(utf8));
    return;
  }
  // Writing the text an element already holds changes nothing: the form data is written whole after every import
  // and export, and each replaced node lives on until the document goes.
  const xmlNode* only = node_->children;
  if (only && !only->next && only->type == XML_TEXT_NODE && only->content &&
      utf8 == reinterpret_cast<const char*>(only->content))
    return;
  // The old children leave the tree but live as long as the document, so handles to them stay valid.
  while (node_->children) {
    xmlNode* child = node_->children;
    xmlUnlinkNode(child);
    document_->AdoptUnplaced(child);
  }
  if (!utf8.empty()) xmlAddChild(node_, xmlNewDocText(node_->doc, X(utf8)));
}

QString XmlNode::OwnText() const {
  if (!IsElement()) return {};
  QString text;
  for (xmlNode* child = node_->children; child; child = child->next) {
    if (IsTextLike(child)) text += XmlNode(document_, child).Text();
  }
  return text;
}

void XmlNode::SetOwnText(const QString& text) const {
  if (!IsElement()) return;
  const std::string utf8 = XmlCharactersOnly(text).toStdString();
  // The same text already in place changes nothing, as in SetText.
  if (HoldsOwnText(node_, utf8)) return;
  for (xmlNode* child = node_->children; child;) {
    xmlNode* next = child->next;
    if (IsTextLike(child)) {
      xmlUnlinkNode(child);
      document_->AdoptUnplaced(child);
    }
    child = next;
  }
  if (utf8.empty()) return;
  xmlNode* textNode = xmlNewDocText(node_->doc, X(utf8));
  if (node_->children)
    xmlAddPrevSibling(node_->children, textNode);
  else
    xmlAddChild(node_, textNode);
}

XmlNode XmlNode::FirstChild() const { return node_ ? XmlNode(document_, node_->children) : XmlNode(); }

XmlNode XmlNode::NextSibling() const { return node_ ? XmlNode(document_, node_->next) : XmlNode(); }

XmlNode XmlNode::Parent() const { return node_ ? XmlNode(document_, node_->parent) : XmlNode(); }

std::vector<XmlNode> XmlNode::Children() const {
  std::vector<XmlNode> children;
  if (!node_) return children;
  for (xmlNode* child = node_->children; child; child = child->next) children.emplace_back(document_, child);
  return children;
}

XmlNode XmlNode::ChildElement(std::string_view name) const {
  if (!node_) return {};
  for (xmlNode* child = node_->children; child; child = child->next) {
    if (Matches(child, name)) return {document_, child};
  }
  return {};
}

XmlNode XmlNode::AppendChild(const XmlNode& child) const {
  if (!node_ || !child.node_ || child.document_ != document_ || child.IsDocument()) return {};
  if (IsDocument() && child.IsElement() && xmlDocGetRootElement(reinterpret_cast<xmlDoc*>(node_))) return {};
  xmlUnlinkNode(child.node_);
  return {document_, xmlAddChild(node_, child.node_)};
}

XmlNode XmlNode::InsertBefore(const XmlNode& child, const XmlNode& before) const {
  if (!before.node_) return AppendChild(child);
  if (!node_ || !child.node_ || child.document_ != document_ || before.node_->parent != node_) return {};
  xmlUnlinkNode(child.node_);
  return {document_, xmlAddPrevSibling(before.node_, child.node_)};
}

void XmlNode::Remove() const {
  if (!node_ || IsDocument() || !node_->parent) return;
  xmlUnlinkNode(node_);
  document_->AdoptUnplaced(node_);
}

std::vector<XmlNode> XmlNode::SelectNodes(std::string_view path) const {
  std::vector<XmlNode> result;
  if (!node_ || path.empty()) return result;
  std::vector<xmlNode*> current;
  std::vector<std::string_view> steps;
  if (path.starts_with("//")) {
    steps = SplitSteps(path.substr(2));
    if (steps.empty() || steps.front().empty()) return result;
    CollectDescendants(reinterpret_cast<xmlNode*>(node_->doc), steps.front(), current);
    steps.erase(steps.begin());
  } else if (path.starts_with('/')) {
    steps = SplitSteps(path.substr(1));
    current.push_back(reinterpret_cast<xmlNode*>(node_->doc));
  } else {
    steps = SplitSteps(path);
    current.push_back(node_);
  }
  for (std::string_view step : steps) {
    if (step.empty() || step == ".") continue;
    std::vector<xmlNode*> next;
    for (xmlNode* parent : current) {
      for (xmlNode* child = parent->children; child; child = child->next) {
        if (Matches(child, step)) next.push_back(child);
      }
    }
    current = std::move(next);
  }
  for (xmlNode* node : current) {
    if (node->type == XML_ELEMENT_NODE) result.emplace_back(document_, node);
  }
  return result;
}

XmlNode XmlNode::SelectSingleNode(std::string_view path) const {
  std::vector<XmlNode> nodes = SelectNodes(path);
  return nodes.empty() ? XmlNode() : nodes.front();
}

std::optional<QString> XmlNode::Attribute(std::string_view name) const {
  if (!IsElement()) return std::nullopt;
  const std::string key(name);
  // A prefixed name is looked up as written; a plain one in no namespace.
  xmlAttr* attr = xmlHasProp(node_, X(key));
  if (!attr) return std::nullopt;
  xmlChar* value = xmlNodeListGetString(node_->doc, attr->children, 1);
  QString text = value ? FromXml(value) : QString(QStringLiteral(""));
  xmlFree(value);
  return text;
}

void XmlNode::SetAttribute(std::string_view name, const QString& value) const {
  if (!IsElement()) return;
  const std::string key(name);
  const std::string utf8 = XmlCharactersOnly(value).toStdString();
  // xmlSetProp stores the value as given; the writer escapes what needs escaping.
  xmlSetProp(node_, X(key), X(utf8));
}

std::vector<std::pair<QString, QString>> XmlNode::Attributes() const {
  std::vector<std::pair<QString, QString>> attributes;
  if (!IsElement()) return attributes;
  for (xmlAttr* attr = node_->properties; attr; attr = attr->next) {
    std::string name = reinterpret_cast<const char*>(attr->name);
    if (attr->ns && attr->ns->prefix) name = std::string(reinterpret_cast<const char*>(attr->ns->prefix)) + ":" + name;
    xmlChar* value = xmlNodeListGetString(node_->doc, attr->children, 1);
    attributes.emplace_back(QString::fromStdString(name), value ? FromXml(value) : QString(QStringLiteral("")));
    xmlFree(value);
  }
  return attributes;
}

XmlNode XmlNode::CreateElement(std::string_view name) const {
  if (!IsDocument() || name.empty()) return {};
  const std::string key(name);
  xmlNode* element = xmlNewDocNode(reinterpret_cast<xmlDoc*>(node_), nullptr, X(key), nullptr);
  if (!element) return {};
  document_->AdoptUnplaced(element);
  return {document_, element};
}

XmlNode XmlNode::DocumentElement() const {
  if (!node_) return {};
  return {document_, xmlDocGetRootElement(node_->doc)};
}

XmlNode XmlNode::SetDocumentElement(const XmlNode& element) const {
  if (!IsDocument() || !element.IsElement() || element.document_ != document_) return {};
  xmlUnlinkNode(element.node_);
  xmlNode* old = xmlDocSetRootElement(reinterpret_cast<xmlDoc*>(node_), element.node_);
  if (old) document_->AdoptUnplaced(old);
  return element;
}

XmlNode XmlNode::OwnerDocument() const {
  if (!node_) return {};
  return {document_, reinterpret_cast<xmlNode*>(node_->doc)};
}
