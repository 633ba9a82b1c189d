/*
 * Plays a notes service on one path, /notes, where the "type" parameter chooses between login,
 * scheme, push, delete and pull. Tests set up talkers, schemes, replies and faults beforehand and
 * read back what arrived afterwards; pushed notes are kept per document and come back in later
 * pulls. Each request is recorded first, then a fault may take over the answer, and only then is
 * the request carried out. One mutex covers the setters, the getters and the whole of that
 * handling, and the private helpers rely on the handler holding it.
 */
#include "support/notes_test_server.h"

#include <sstream>

namespace {

std::string unescape(const std::string& text) {
  static const std::pair<const char*, char> entities[] = {
      {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
  std::string out;
  // Goes through the text once and does not look again at what it put out, so "&amp;lt;" becomes
  // "&lt;" and not "<". An unknown entity is copied as it stands.
  for (std::size_t i = 0; i < text.size();) {
    bool replaced = false;
    for (const auto& [name, c] : entities) {
      const std::string entity = name;
      if (text.compare(i, entity.size(), entity) == 0) {
        out += c;
        i += entity.size();
        replaced = true;
        break;
      }
    }
    if (!replaced) out += text[i++];
  }
  return out;
}

std::string escape(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      // The apostrophe needs no escape because the attributes here are written in double quotes.
      default:
        out += c;
    }
  }
  return out;
}

// The text of the first element of that name, unescaped.
std::string elementText(const std::string& xml, const std::string& name) {
  // Matches the bare tag only; an element written with attributes is not found.
  const std::string open = "<" + name + ">";
  const std::size_t start = xml.find(open);
  if (start == std::string::npos) return {};
  const std::size_t end = xml.find("</" + name + ">", start);
  if (end == std::string::npos) return {};
  return unescape(xml.substr(start + open.size(), end - start - open.size()));
}

std::string attribute(const std::string& tag, const std::string& name) {
  // The leading space makes the whole name match: asking for "id" does not stop at docId="...".
  const std::string key = " " + name + "=\"";
  const std::size_t start = tag.find(key);
  if (start == std::string::npos) return {};
  const std::size_t end = tag.find('"', start + key.size());
  return unescape(tag.substr(start + key.size(), end - start - key.size()));
}

// The "Talk" elements of a Talks document, as they were written; CDATA sections are stepped over whole.
std::vector<std::string> talkElements(const std::string& xml) {
  std::vector<std::string> elements;
  std::size_t at = 0;
  while ((at = xml.find("<Talk", at)) != std::string::npos) {
    // The character after the name tells "<Talk " from "<Talks>", which starts with the same five
    // characters.
    const char next = at + 5 < xml.size() ? xml[at + 5] : '\0';
    if (next != ' ' && next != '>' && next != '/') {
      at += 5;
      continue;
    }
    const std::size_t tagEnd = xml.find('>', at);
    if (tagEnd == std::string::npos) break;
    std::size_t end = tagEnd + 1;
    // A tag ending in "/>" has no content, so the element ends with the tag itself.
    if (xml[tagEnd - 1] != '/') {
      std::size_t scan = end;
      while (true) {
        const std::size_t cdata = xml.find("<![CDATA[", scan);
        const std::size_t close = xml.find("</Talk>", scan);
        // An element that is never closed is dropped, while those collected before it are still
        // returned.
        if (close == std::string::npos) return elements;
        // A CDATA section that opens before the closing tag may itself contain "</Talk>", so the
        // search resumes after its "]]>".
        if (cdata != std::string::npos && cdata < close) {
          scan = xml.find("]]>", cdata);
          if (scan == std::string::npos) return elements;
          scan += 3;
          continue;
        }
        // 7 is the length of "</Talk>".
        end = close + 7;
        break;
      }
    }
    elements.push_back(xml.substr(at, end - at));
    at = end;
  }
  return elements;
}

std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::stringstream stream(text);
  std::string part;
  while (std::getline(stream, part, separator)) parts.push_back(part);
  return parts;
}

}  // namespace

NotesTestServer::NotesTestServer() {
  const auto handler = [this](const httplib::Request& request, httplib::Response& response) {
    handle(request, response);
  };
  // Both methods share one handler, so the type parameter alone decides what is done.
  server().Get("/notes", handler);
  server().Post("/notes", handler);
}

NotesTestServer::~NotesTestServer() = default;

void NotesTestServer::setCookie(const std::string& cookie, Talker talker) {
  std::lock_guard lock(notesMutex_);
  cookies_[cookie] = std::move(talker);
}

void NotesTestServer::setAccount(const std::string& id, const std::string& password, Talker talker) {
  std::lock_guard lock(notesMutex_);
  accounts_[id] = {password, std::move(talker)};
}

void NotesTestServer::setScheme(const std::string& classSq, std::string body) {
  std::lock_guard lock(notesMutex_);
  schemes_[classSq] = std::move(body);
}

void NotesTestServer::setPushReply(std::string body) {
  std::lock_guard lock(notesMutex_);
  pushReply_ = std::move(body);
}

void NotesTestServer::setFault(Fault fault, const std::string& type) {
  std::lock_guard lock(notesMutex_);
  // An empty type sets the fault for requests that have none of their own.
  faults_[type] = fault;
}

std::map<std::string, std::string> NotesTestServer::notes(const std::string& docId) const {
  std::lock_guard lock(notesMutex_);
  const auto found = notes_.find(docId);
  return found == notes_.end() ? std::map<std::string, std::string>() : found->second;
}

std::vector<std::string> NotesTestServer::deletedIds() const {
  std::lock_guard lock(notesMutex_);
  return deleted_;
}

// Answers in order of arrival, and includes requests that were met with a fault.
std::vector<std::multimap<std::string, std::string>> NotesTestServer::paramsOf(const std::string& type) const {
  std::lock_guard lock(notesMutex_);
  std::vector<std::multimap<std::string, std::string>> found;
  for (const Request& seen : seen_) {
    if (seen.type == type) found.push_back(seen.params);
  }
  return found;
}

std::vector<std::string> NotesTestServer::targetsOf(const std::string& type) const {
  std::lock_guard lock(notesMutex_);
  std::vector<std::string> found;
  for (const Request& seen : seen_) {
    if (seen.type == type) found.push_back(seen.target);
  }
  return found;
}

std::string NotesTestServer::talkerXml(const Talker& talker) const {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><talker volumeId=\"" + escape(talker.volumeId) +
                    "\" macAddr=\"" + escape(talker.macAddr) + "\"><userinfo";
  // Values are escaped but keys are written as given, so they must be valid attribute names.
  for (const auto& [key, value] : talker.info) xml += " " + key + "=\"" + escape(value) + "\"";
  return xml + "/></talker>";
}

// A document nobody pushed still gets a well-formed reply, with an empty uci and no notes.
std::string NotesTestServer::pullReply(const std::string& docId) const {
  const auto uci = ucis_.find(docId);
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Talks><Identity><docId>" + escape(docId) +
                    "</docId><uci>" + escape(uci == ucis_.end() ? std::string() : uci->second) + "</uci></Identity>";
  if (const auto found = notes_.find(docId); found != notes_.end()) {
    // Elements are kept as the raw text that was pushed, so escaping them again would change them.
    for (const auto& [id, element] : found->second) xml += element;
  }
  return xml + "</Talks>";
}

void NotesTestServer::storePush(const std::string& body) {
  const std::string docId = elementText(body, "docId");
  ucis_[docId] = elementText(body, "uci");
  // A push merges into what is held: a note with a known talkId is replaced, a new one is added
  // and the others stay. The uci is replaced each time.
  auto& held = notes_[docId];
  for (const std::string& element : talkElements(body)) {
    const std::size_t tagEnd = element.find('>');
    // Only the opening tag is searched, so text inside the note that looks like a talkId attribute
    // is not picked up.
    held[attribute(element.substr(0, tagEnd), "talkId")] = element;
  }
}

bool NotesTestServer::misbehave(const std::string& type, httplib::Response& response) {
  auto found = faults_.find(type);
  // A type without a fault, or with kNone, falls back to the general one: with kNone for "pull"
  // and kStatus500 for "", a pull still gets 500.
  if (found == faults_.end() || found->second == Fault::kNone) found = faults_.find("");
  if (found == faults_.end()) return false;
  switch (found->second) {
    case Fault::kNone:
      return false;
    case Fault::kBrokenXml:
      response.set_content("<Talks><Identity><docId>", "text/xml");
      return true;
    case Fault::kOtherRoot:
      response.set_content("<?xml version=\"1.0\"?><answer result=\"success\"><talker volumeId=\"X\"/></answer>",
                           "text/xml");
      return true;
    case Fault::kOtherDocId:
      // Only a pull reply has a document to get wrong, so other requests are carried out normally.
      if (type != "pull") return false;
      response.set_content(
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Talks><Identity><docId>another document</docId><uci>other</uci>"
          "</Identity><Talk talkId=\"FOREIGN\" upperTalkId=\"\" classSq=\"\" tstamp=\"99999999999999999\"/></Talks>",
          "text/xml");
      return true;
    case Fault::kEmptyBody:
      response.set_content("", "text/xml");
      return true;
    case Fault::kStatus500:
      response.status = 500;
      response.set_content("server error", "text/plain");
      return true;
    case Fault::kCut:
      // Announces 4096 bytes, sends the 17 of the two opening tags and then fails, so the
      // connection ends in the middle of the body.
      response.set_content_provider(4096, "text/xml", [](std::size_t offset, std::size_t, httplib::DataSink& sink) {
        if (offset > 0) return false;
        return sink.write("<Talks><Identity>", 17);
      });
      return true;
  }
  return false;
}

void NotesTestServer::handle(const httplib::Request& request, httplib::Response& response) {
  record(request);
  const std::string type = request.get_param_value("type");
  std::lock_guard lock(notesMutex_);
  // Recorded before the fault check, so a test can count attempts that failed. A faulted push or
  // delete changes no notes.
  seen_.push_back({type, request.target, {request.params.begin(), request.params.end()}});
  if (misbehave(type, response)) return;
  if (type == "login") {
    const Talker* talker = nullptr;
    // An id settles the matter: with a wrong password the login is refused even if a known cookie
    // came along.
    if (request.has_param("id")) {
      const auto account = accounts_.find(request.get_param_value("id"));
      if (account != accounts_.end() && account->second.password == request.get_param_value("pw"))
        talker = &account->second.talker;
    } else {
      const std::string cookies = request.get_header_value("Cookie");
      for (const auto& [cookie, known] : cookies_) {
        // The header may hold several cookies, so a known one is looked for anywhere in it.
        if (cookies.find(cookie) != std::string::npos) talker = &known;
      }
    }
    if (!talker) {
      response.status = 403;
      response.set_content("forbidden", "text/plain");
      return;
    }
    response.set_content(talkerXml(*talker), "text/xml");
  } else if (type == "talkScheme") {
    const auto found = schemes_.find(request.get_param_value("classSq"));
    // An unknown classSq gets an empty body rather than an error status.
    response.set_content(found == schemes_.end() ? std::string() : found->second, "text/xml");
  } else if (type == "push") {
    // The notes are stored whatever reply setPushReply() has put in place.
    storePush(request.body);
    response.set_content(pushReply_.value_or("<?xml version=\"1.0\"?><dalmori-talk result=\"success\"/>"), "text/xml");
  } else if (type == "del") {
    // Several ids come in one parameter: "A1^B2" deletes two notes. Each id is noted as deleted
    // even if no document holds it, and is removed from every document that does.
    for (const std::string& id : split(request.get_param_value("delTalkId"), '^')) {
      deleted_.push_back(id);
      for (auto& [docId, held] : notes_) held.erase(id);
    }
    response.set_content("", "text/plain");
  } else if (type == "pull") {
    response.set_content(pullReply(request.get_param_value("pdfDocId")), "text/xml");
  } else {
    response.status = 400;
  }
}
