// The requests of the notes client to its notes server.
#include <QRegularExpression>
#include <QUrl>

#include "book/core/prompts/book_prompts.h"
#include "book/core/xml/xml_doc.h"
#include "book/net/http_form.h"
#include "book/net/notes/talk_client.h"
#include "engine/core/unicode/ansi_code_page.h"

namespace {

constexpr char kPushType[] = "text/xml;charset=UTF-8";

// A query value: unreserved characters as they are, every other byte of its UTF-8 form percent-encoded, so that
// "&", "#" or a blank in a value cannot change the request.
std::string queryValue(const QString& value) {
  return QString::fromLatin1(QUrl::toPercentEncoding(value)).toStdString();
}

// The text with the value of every "pw=" in it hidden.
QString withoutPassword(const QString& text) {
  // Group 1 keeps the separator, so "?id=a&pw=x1&z=2" becomes "?id=a&pw=***&z=2", and a name that
  // merely ends in "pw" is left alone.
  static const QRegularExpression password(QStringLiteral("(^|[?&])pw=[^&#\\s)]*"));
  QString masked = text;
  masked.replace(password, QStringLiteral("\\1pw=***"));
  return masked;
}

QString noReplyText() { return QStringLiteral("The notes server sent no reply."); }

}  // namespace

// The query follows directly when the address already has a "?", so such an address must end where
// a parameter can start: "h/t" gives "h/t?type=login", and "h/t?x=1&" gives "h/t?x=1&type=login".
std::string CTalkClient::RequestUrl(const std::string& query) const {
  std::string url = serverUrl.toStdString();
  if (url.find('?') == std::string::npos) url += '?';
  return url + query;
}

void CTalkClient::BeginRequest() {
  lastError.clear();
  status = 0;
}

// The login query carries the password, and lastError can end up in a message, so the error text
// is masked before it is stored.
void CTalkClient::FailRequest(const CHttpForm& form) {
  lastError = withoutPassword(QString::fromStdString(form.errorText()));
  status = -1;
}

void CTalkClient::ShowMessage(const QString& text) const {
  // An empty text means the request went through but brought no reply, since a failure would have
  // come with its own error text in lastError.
  if (prompts_) prompts_->showMessage(text.isEmpty() ? noReplyText() : text);
}

// No query means the bare server address. An empty answer stands for a failure or an empty reply;
// status tells them apart, -1 for the first and 0 for the second.
std::string CTalkClient::SendRequest(const std::optional<std::string>& query) {
  BeginRequest();
  const std::string url = query ? RequestUrl(*query) : serverUrl.toStdString();
  CHttpForm form(nullptr, 0, false);
  if (!cookie.isEmpty()) form.SetCookie(cookie.toStdString());
  if (!form.Submit(&url, false)) {
    FailRequest(form);
    return {};
  }
  return form.replyText();
}

// noTalker is the result for valid XML without a "talker" element: -1 for a cookie login, 0 for a
// password login. An empty or unreadable reply gives -1 either way, and ready follows the result,
// so a failed login also clears it.
int CTalkClient::ReadLoginReply(const std::string& reply, int noTalker) {
  int result = -1;
  if (reply.empty()) {
    ShowMessage(lastError);
  } else {
    CXMLDoc xml;
    if (const XmlNode document = xml.LoadXML(reply, true)) {
      const XmlNode root = document.SelectSingleNode("talker");
      result = root && root.IsElement() ? ownTalker.ReadXML(root) : noTalker;
    }
  }
  ready = result > 0;
  return result;
}

int CTalkClient::Login(const std::optional<QString>& cookieText) {
  // Stored before the request, which reads the member; without a cookie text the old cookie is
  // dropped.
  cookie = cookieText.value_or(QString());
  return ReadLoginReply(SendRequest(std::string("type=login")), -1);
}

int CTalkClient::LoginWithPassword(const QString& id, const QString& password) {
  // Both values are encoded, so a password "a&b" travels as "a%26b" and stays one parameter.
  const std::string query = "type=login&id=" + queryValue(id) + "&pw=" + queryValue(password);
  return ReadLoginReply(SendRequest(query), 0);
}

// Classes that already have inputs are not asked for again unless forced. The first failing class
// ends the loop, so those after it are not requested.
int CTalkClient::RequestTalkScheme(bool force) {
  ready = false;
  int result = 0;
  if (classes.empty()) return 0;
  for (const auto& cls : classes) {
    if (!cls->inputs.empty() && !force) {
      result = 1;
      continue;
    }
    if (serverUrl.isEmpty()) continue;
    // Raising loginMode here also keeps ready false below; it is then up to a login to set it.
    if (cls->needLogin && loginMode == 0) loginMode = 1;
    const std::string reply = SendRequest("type=talkScheme&classSq=" + queryValue(cls->sq));
    // No reply is no definition: the class would stay without its inputs.
    result = reply.empty() ? 0 : cls->ParseSchemeReply(reply);
    if (result <= 0) break;
  }
  ready = result >= 1 && loginMode == 0;
  return result;
}

// An empty reply counts as failed. An XML reply must have a "dalmori-talk" root whose "result" is
// "success" in any case.
int CTalkClient::PushTalks(const std::string& xml) {
  BeginRequest();
  const std::string url = RequestUrl("type=push");
  CHttpForm form(nullptr, 0, false);
  if (!cookie.isEmpty()) form.SetCookie(cookie.toStdString());
  form.SetParam("?POST_DATA?", xml);
  form.SetParam("?POST_TYPE?", kPushType);
  if (!form.Submit(&url, true)) {
    FailRequest(form);
    return 0;
  }
  const std::string& reply = form.replyText();
  if (reply.empty()) return 0;
  CXMLDoc answer;
  const XmlNode document = answer.LoadXML(reply, false);
  // A reply that is not XML counts as pushed: error statuses have already failed above.
  if (!document) return 1;
  const XmlNode root = document.SelectSingleNode("dalmori-talk");
  if (!root || !root.IsElement()) return 0;
  return root.Attribute("result").value_or(QString()).compare(u"success", Qt::CaseInsensitive) == 0 ? 1 : 0;
}

// Ids travel in one parameter joined by "^", as in "a^b", each in the ANSI code page or, when it
// cannot be converted, in UTF-8. Returns 0 when sent and -1 when the request failed.
int CTalkClient::SendDeletions() {
  BeginRequest();
  std::string ids;
  for (const QString& id : pendingDeletes) {
    if (!ids.empty()) ids += '^';
    const std::string utf8 = id.toStdString();
    ids += utf8ToAnsi(utf8).value_or(utf8);
  }
  const std::string url = RequestUrl("type=del");
  CHttpForm form(nullptr, 0, false);
  if (!cookie.isEmpty()) form.SetCookie(cookie.toStdString());
  form.SetParam("delTalkId", ids);
  if (form.Submit(&url, true)) {
    pendingDeletes.clear();
    // Cleared along with the list; an id left here would be refused by QueueDelete the next time
    // its note is removed. After a failure both stay, so the next send tries again.
    pendingSet_.clear();
  } else {
    FailRequest(form);
  }
  return status;
}

int CTalkClient::ReceiveTalks() {
  const std::string reply = SendRequest("type=pull&pdfDocId=" + queryValue(docId));
  int result = 0;
  // Only a missing reply is shown to the user; a reply that cannot be merged just gives 0 or -1.
  if (reply.empty())
    ShowMessage(lastError);
  else
    result = ParseTalksXML(reply);
  ready = result > 0;
  return result;
}

int CTalkClient::SendTalks() {
  const std::string xml = BuildTalksXML();
  bool deleted = true;
  // Deletions go first because a replaced note has its old id queued and its new version mapped:
  // sent after the push, they would name the note just pushed. A failed deletion does not hold
  // back the push, whose result then counts alone.
  if (!pendingDeletes.isEmpty()) deleted = SendDeletions() == 0;
  int result = 0;
  if (order_.empty())
    // Nothing to push: the send is as good as its deletions.
    result = deleted ? 1 : 0;
  else
    result = xml.empty() ? 0 : PushTalks(xml);
  ready = result > 0;
  return result;
}
