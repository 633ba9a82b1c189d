/*
 * Holds what tests need to drive the notes client against a loopback server: the server itself, a
 * class scheme, a sample user and a table of faulty answers. A table row pairs one server fault
 * with one request and the int that the client should give back. runFaultCase turns the request
 * into a client call and returns its result, to be held against the row's expected value, and
 * faultLabel gives a short text for the row.
 */
#pragma once

#include <QString>
#include <string>

#include "book/net/notes/talk_client.h"
#include "platform/net/connection_pool.h"
#include "support/notes_test_server.h"

namespace notes_test {

// The server, which sees the client's idle connections close before it stops.
class LoopbackNotesServer : public NotesTestServer {
 public:
  // A derived destructor's body runs before the base destructor, so the connections close while
  // the NotesTestServer part still exists.
  ~LoopbackNotesServer() { velto::platform::closeIdleHttpConnections(); }
};

// The class "C1" with one mandatory input, as the server defines it.
inline const std::string kSchemeC1 =
    "<?xml version=\"1.0\"?><TalkClass sq=\"C1\" nm=\"Memo\"><details>"
    "<detail sq=\"1\" elementNm=\"memo\" size=\"100\" mandatory=\"Y\"/></details></TalkClass>";

inline NotesTestServer::Talker kim() {
  return {"V-KIM", "02-00-00-00-00-01", {{"nm", "Kim"}, {"email", "kim@example.org"}}};
}

// The requests that a misbehaving server answers, and what each answer gives.
enum class FaultOp { kLogin, kPasswordLogin, kScheme, kPush, kPull };

// The expected value is the raw result of the client method behind op, so its meaning changes with
// op: kOtherRoot gives -1 for a cookie login, 0 for a password login and 1 for a pull.
struct FaultCase {
  NotesTestServer::Fault fault;
  FaultOp op;
  int expected;
};

// No pair of fault and op occurs twice, which keeps the labels from faultLabel distinct.
inline constexpr FaultCase kFaultCases[] = {
    {NotesTestServer::Fault::kBrokenXml, FaultOp::kLogin, -1},
    {NotesTestServer::Fault::kBrokenXml, FaultOp::kScheme, -1},
    {NotesTestServer::Fault::kBrokenXml, FaultOp::kPull, -1},
    {NotesTestServer::Fault::kOtherRoot, FaultOp::kLogin, -1},
    {NotesTestServer::Fault::kOtherRoot, FaultOp::kPasswordLogin, 0},
    {NotesTestServer::Fault::kOtherRoot, FaultOp::kScheme, 0},
    {NotesTestServer::Fault::kOtherRoot, FaultOp::kPush, 0},
    {NotesTestServer::Fault::kOtherRoot, FaultOp::kPull, 1},
    {NotesTestServer::Fault::kOtherDocId, FaultOp::kPull, 0},
    {NotesTestServer::Fault::kEmptyBody, FaultOp::kLogin, -1},
    {NotesTestServer::Fault::kEmptyBody, FaultOp::kScheme, 0},
    {NotesTestServer::Fault::kEmptyBody, FaultOp::kPull, 0},
    {NotesTestServer::Fault::kEmptyBody, FaultOp::kPush, 0},
    {NotesTestServer::Fault::kStatus500, FaultOp::kLogin, -1},
    {NotesTestServer::Fault::kStatus500, FaultOp::kScheme, 0},
    {NotesTestServer::Fault::kStatus500, FaultOp::kPush, 0},
    {NotesTestServer::Fault::kStatus500, FaultOp::kPull, 0},
    {NotesTestServer::Fault::kCut, FaultOp::kLogin, -1},
    {NotesTestServer::Fault::kCut, FaultOp::kScheme, 0},
    {NotesTestServer::Fault::kCut, FaultOp::kPush, 0},
    {NotesTestServer::Fault::kCut, FaultOp::kPull, 0},
};

// The request of the case, by the cookie "sid=kim" or the account "kim" with the password "s3cret&pw".
inline int runFaultCase(CTalkClient& client, FaultOp op) {
  switch (op) {
    case FaultOp::kLogin:
      return client.Login(QString("sid=kim"));
    case FaultOp::kPasswordLogin:
      return client.LoginWithPassword("kim", "s3cret&pw");
    case FaultOp::kScheme:
      return client.RequestTalkScheme(true);
    case FaultOp::kPush:
      // The text is built from the client as it stands at this call, so talks have to be added
      // beforehand.
      return client.PushTalks(client.BuildTalksXML());
    case FaultOp::kPull:
      return client.ReceiveTalks();
  }
  // A new FaultOp needs its own case above: without one it ends here, and 0 is also the expected
  // value of many rows.
  return 0;
}

// Both enums appear as their numbers; a pull, the fifth FaultOp, ends in "/4".
inline std::string faultLabel(const FaultCase& c) {
  return std::to_string(static_cast<int>(c.fault)) + "/" + std::to_string(static_cast<int>(c.op));
}

}  // namespace notes_test
