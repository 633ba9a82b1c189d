#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "support/http_test_server.h"

// A notes server on loopback: the requests "login", "talkScheme", "push", "del" and "pull" at one address, each
// named by "type=" in the query. It keeps the pushed notes per document id, answers a pull with them, and records
// every request. A push also sets the document's uci. On demand it misbehaves: broken XML, another root, another
// document id, an empty body, status 500 or a cut connection, for one request type or all of them.
class NotesTestServer : public HttpTestServer {
 public:
  enum class Fault { kNone, kBrokenXml, kOtherRoot, kOtherDocId, kEmptyBody, kStatus500, kCut };

  struct Talker {
    std::string volumeId;
    std::string macAddr;
    std::map<std::string, std::string> info;
  };

  NotesTestServer();
  ~NotesTestServer();

  // The address the client is given: "http://127.0.0.1:port/notes".
  std::string url() const { return HttpTestServer::url("/notes"); }

  // "login" answers the talker when the request carries this cookie ("name=value"), 403 otherwise.
  void setCookie(const std::string& cookie, Talker talker);
  // "login&id&pw" answers the talker for this account, 403 otherwise.
  void setAccount(const std::string& id, const std::string& password, Talker talker);
  // The body that "talkScheme" answers for the class.
  void setScheme(const std::string& classSq, std::string body);
  // The body that "push" answers instead of a success.
  void setPushReply(std::string body);
  // Misbehave for one request type ("" for all).
  void setFault(Fault fault, const std::string& type = "");

  // The notes held for the document, as their "Talk" elements by talkId.
  std::map<std::string, std::string> notes(const std::string& docId) const;
  // The ids that "del" requests named, in order.
  std::vector<std::string> deletedIds() const;
  // The decoded parameters of the requests of that type, in order.
  std::vector<std::multimap<std::string, std::string>> paramsOf(const std::string& type) const;
  // The raw request targets (path and query) of that type.
  std::vector<std::string> targetsOf(const std::string& type) const;

 private:
  void handle(const httplib::Request& request, httplib::Response& response);
  bool misbehave(const std::string& type, httplib::Response& response);
  std::string talkerXml(const Talker& talker) const;
  std::string pullReply(const std::string& docId) const;
  void storePush(const std::string& body);

  struct Account {
    std::string password;
    Talker talker;
  };
  struct Request {
    std::string type;
    std::string target;
    std::multimap<std::string, std::string> params;
  };

  mutable std::mutex notesMutex_;
  std::map<std::string, Talker> cookies_;
  std::map<std::string, Account> accounts_;
  std::map<std::string, std::string> schemes_;
  std::optional<std::string> pushReply_;
  std::map<std::string, Fault> faults_;
  std::map<std::string, std::map<std::string, std::string>> notes_;
  std::map<std::string, std::string> ucis_;
  std::vector<std::string> deleted_;
  std::vector<Request> seen_;
};
