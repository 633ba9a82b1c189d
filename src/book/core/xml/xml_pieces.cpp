#include "book/core/xml/xml_pieces.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/valid.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// A run this long holds some ten thousand elements at most, few enough for the parser's dictionary to stay quick;
// a document shorter than two runs is parsed whole.
constexpr std::size_t kPieceBytes = std::size_t{1} << 18;
constexpr std::size_t kNone = std::string_view::npos;
// Line numbers above this are not told apart by the tree (XML_PARSE_BIG_LINES is not used).
constexpr unsigned kLastLine = 65535;

// A place where one run ends and the next begins: the "<" of a start tag, and the start tags of the elements open
// there, the document element's first. The element that begins there is not the first child element of its parent,
// so that the parent has content in the run before as it has in the whole.
struct Cut {
  std::size_t at = 0;
  std::vector<std::string_view> open;
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Just past the first close at or after at, or kNone.
std::size_t After(std::string_view text, std::size_t at, std::string_view close) {
  const std::size_t found = text.find(close, at);
  return found == kNone ? kNone : found + close.size();
}

// Just past the ">" that ends the tag opened at at, outside quoted attribute values; kNone when it does not end.
std::size_t TagEnd(std::string_view text, std::size_t at) {
  char quote = 0;
  for (std::size_t i = at + 1; i < text.size(); ++i) {
    const char c = text[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      return i + 1;
    }
  }
  return kNone;
}

// Just past the comment, processing instruction or character data section that begins at at; at itself when none
// begins there, kNone when it does not end.
std::size_t PastAside(std::string_view text, std::size_t at) {
  const std::string_view rest = text.substr(at);
  if (rest.starts_with("<!--")) return After(text, at + 4, "-->");
  if (rest.starts_with("<![CDATA[")) return After(text, at + 9, "]]>");
  if (rest.starts_with("<?")) return After(text, at + 2, "?>");
  return at;
}

// The position of the document element's start tag past the declaration, comments and processing instructions;
// none for a document type declaration or anything the parser would refuse.
std::optional<std::size_t> DocumentElementAt(std::string_view text) {
  std::size_t at = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  for (;;) {
    while (at < text.size() && IsBlank(text[at])) ++at;
    if (at >= text.size() || text[at] != '<') return std::nullopt;
    const std::size_t past = PastAside(text, at);
    if (past == kNone) return std::nullopt;
    if (past == at) return text.substr(at).starts_with("<!") ? std::nullopt : std::optional(at);
    at = past;
  }
}

// The places to cut the document, found by its markup alone; the parser checks the rest.
std::optional<std::vector<Cut>> CutsOf(std::string_view text) {
  const std::optional<std::size_t> start = DocumentElementAt(text);
  if (!start) return std::nullopt;
  struct Open {
    std::string_view tag;
    bool hasElement;
  };
  std::vector<Open> open;
  std::vector<Cut> cuts;
  std::size_t runStart = 0;
  for (std::size_t at = *start;;) {
    at = text.find('<', at);
    if (at == kNone) return std::nullopt;
    const std::string_view rest = text.substr(at);
    if (const std::size_t past = PastAside(text, at); past != at) {
      at = past;
    } else if (rest.starts_with("<!")) {
      return std::nullopt;
    } else if (rest.starts_with("</")) {
      if (open.empty()) return std::nullopt;
      open.pop_back();
      if (open.empty()) break;
      at = TagEnd(text, at);
    } else {
      const std::size_t end = TagEnd(text, at);
      if (end == kNone) return std::nullopt;
      if (!open.empty() && open.back().hasElement && at - runStart >= kPieceBytes) {
        Cut cut{at, {}};
        for (const Open& o : open) cut.open.push_back(o.tag);
        cuts.push_back(std::move(cut));
        runStart = at;
      }
      if (!open.empty()) open.back().hasElement = true;
      if (text[end - 2] != '/') open.push_back({text.substr(at, end - at), false});
      if (open.empty()) return std::nullopt;  // an empty document element
      at = end;
    }
    if (at == kNone) return std::nullopt;
  }
  if (cuts.empty()) return std::nullopt;
  return cuts;
}

std::string_view NameOf(std::string_view startTag) {
  const std::size_t end = startTag.find_first_of(" \t\r\n/>", 1);
  return startTag.substr(1, end - 1);
}

// The end tags of the open elements, the innermost first.
std::string EndTags(const std::vector<std::string_view>& open) {
  std::string tags;
  for (auto tag = open.rbegin(); tag != open.rend(); ++tag) tags += "</" + std::string(NameOf(*tag)) + ">";
  return tags;
}

xmlDoc* Parse(const std::string& bytes, const char* encoding, int options) {
  return xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, encoding, options);
}

// The namespaces of a run's tree that stand for the document's: those of the copies of the open elements, which
// are declared by the same start tags in the same order, and the one of the "xml" prefix, which belongs to the
// document rather than to an element.
class NamespaceMap {
 public:
  void Pair(const xmlNode* from, const xmlNode* to) {
    for (xmlNs *a = from->nsDef, *b = to->nsDef; a && b; a = a->next, b = b->next) pairs_.emplace_back(a, b);
  }
  void PairXml(xmlDoc* part, xmlDoc* doc, xmlNode* root) {
    if (part->oldNs) pairs_.emplace_back(part->oldNs, xmlSearchNs(doc, root, reinterpret_cast<const xmlChar*>("xml")));
  }
  xmlNs* operator()(xmlNs* ns) const {
    for (const auto& [from, to] : pairs_) {
      if (ns == from) return to;
    }
    return ns;
  }

 private:
  std::vector<std::pair<xmlNs*, xmlNs*>> pairs_;
};

xmlNode* LastElementChild(xmlNode* node) {
  for (xmlNode* child = node->last; child; child = child->prev) {
    if (child->type == XML_ELEMENT_NODE) return child;
  }
  return nullptr;
}

// Gives the moved nodes, from first on, and everything below them to the document: its namespaces, its identifiers
// and their lines in the whole text.
void Adopt(xmlDoc* doc, xmlNode* first, const NamespaceMap& namespaces, long lineOffset) {
  std::vector<xmlNode*> pending;
  for (xmlNode* node = first; node; node = node->next) pending.push_back(node);
  while (!pending.empty()) {
    xmlNode* node = pending.back();
    pending.pop_back();
    node->doc = doc;
    if (node->line != 0 && node->line != kLastLine) {
      node->line = static_cast<unsigned short>(std::min<long>(kLastLine, node->line + lineOffset));
    }
    if (node->type != XML_ELEMENT_NODE) continue;
    node->ns = namespaces(node->ns);
    for (xmlAttr* attribute = node->properties; attribute; attribute = attribute->next) {
      attribute->doc = doc;
      attribute->ns = namespaces(attribute->ns);
      for (xmlNode* text = attribute->children; text; text = text->next) text->doc = doc;
      if (attribute->atype == XML_ATTRIBUTE_ID) {
        xmlChar* id = xmlNodeListGetString(doc, attribute->children, 1);
        // As in one parse, the first element of an identifier keeps it.
        if (id && !xmlGetID(doc, id)) xmlAddID(nullptr, doc, id, attribute);
        xmlFree(id);
      }
    }
    for (xmlNode* child = node->children; child; child = child->next) pending.push_back(child);
  }
}

// Moves from's children, from first on, to the end of to's, and gives them to the document.
void MoveChildren(xmlDoc* doc, xmlNode* from, xmlNode* first, xmlNode* to, const NamespaceMap& namespaces,
                  long lineOffset) {
  if (!first) return;
  xmlNode* last = from->last;
  if (first->prev) {
    first->prev->next = nullptr;
    from->last = first->prev;
  } else {
    from->children = from->last = nullptr;
  }
  first->prev = nullptr;
  for (xmlNode* node = first; node; node = node->next) node->parent = to;
  if (to->last) {
    to->last->next = first;
    first->prev = to->last;
  } else {
    to->children = first;
  }
  to->last = last;
  Adopt(doc, first, namespaces, lineOffset);
}

// Joins a run's tree to the document. The run's tree holds copies of the elements open where it begins, each the
// first child of the one before; the document's are the last elements down from its document element.
bool Join(xmlDoc* doc, xmlNode* root, xmlDoc* part, std::size_t openCount, long lineOffset) {
  std::vector<std::pair<xmlNode*, xmlNode*>> chain;
  NamespaceMap namespaces;
  xmlNode* copy = xmlDocGetRootElement(part);
  for (xmlNode* real = root; chain.size() < openCount; copy = copy->children, real = LastElementChild(real)) {
    if (!copy || !real || copy->type != XML_ELEMENT_NODE) return false;
    chain.emplace_back(copy, real);
    namespaces.Pair(copy, real);
  }
  namespaces.PairXml(part, doc, root);
  for (std::size_t level = 0; level < chain.size(); ++level) {
    const auto [from, to] = chain[level];
    // Below the innermost open element everything is the run's own; above it, the first child is the copy.
    xmlNode* first = level + 1 < chain.size() ? from->children->next : from->children;
    MoveChildren(doc, from, first, to, namespaces, lineOffset);
  }
  // What follows the document element in the last run (comments, processing instructions) follows it here.
  MoveChildren(doc, reinterpret_cast<xmlNode*>(part), chain.front().first->next, reinterpret_cast<xmlNode*>(doc),
               namespaces, lineOffset);
  return true;
}

// Whether an element open at the end of the document so far has text for its first child: whether blanks are
// dropped depends on that, and a run's copy of the element would not have it.
bool TextFirstOnOpenChain(xmlNode* root, std::size_t openCount) {
  xmlNode* node = root;
  for (std::size_t level = 0; node && level < openCount; ++level, node = LastElementChild(node)) {
    if (node->children && node->children->type == XML_TEXT_NODE) return true;
  }
  return false;
}

long NewlinesIn(std::string_view text) { return static_cast<long>(std::count(text.begin(), text.end(), '\n')); }

}  // namespace

xmlDoc* ParseInPieces(std::string_view utf8, const char* encoding, int options) {
  if (utf8.size() < 2 * kPieceBytes || !(options & XML_PARSE_NODICT)) return nullptr;
  const std::optional<std::vector<Cut>> cuts = CutsOf(utf8);
  if (!cuts) return nullptr;
  const bool dropsBlanks = (options & XML_PARSE_NOBLANKS) != 0;
  const Cut& firstCut = cuts->front();
  xmlDoc* doc = Parse(std::string(utf8.substr(0, firstCut.at)) + EndTags(firstCut.open), encoding, options);
  xmlNode* root = doc ? xmlDocGetRootElement(doc) : nullptr;
  long linesBefore = NewlinesIn(utf8.substr(0, firstCut.at));
  for (std::size_t k = 0; root && k < cuts->size(); ++k) {
    const Cut& cut = (*cuts)[k];
    if (dropsBlanks && TextFirstOnOpenChain(root, cut.open.size())) break;
    const bool lastRun = k + 1 == cuts->size();
    const std::size_t end = lastRun ? utf8.size() : (*cuts)[k + 1].at;
    const std::string_view run = utf8.substr(cut.at, end - cut.at);
    std::string prefix;
    for (std::string_view tag : cut.open) prefix += tag;
    // The last run ends as the document does, so that what follows the document element is checked too.
    xmlDoc* part = Parse(prefix + std::string(run) + (lastRun ? std::string() : EndTags((*cuts)[k + 1].open)), "UTF-8",
                         options | XML_PARSE_IGNORE_ENC);
    const bool joined = part && Join(doc, root, part, cut.open.size(), linesBefore - NewlinesIn(prefix));
    xmlFreeDoc(part);
    if (!joined) break;
    linesBefore += NewlinesIn(run);
    if (lastRun) return doc;
  }
  xmlFreeDoc(doc);
  return nullptr;
}
