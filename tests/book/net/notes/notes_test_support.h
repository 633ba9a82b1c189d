#pragma once

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "book/core/xml/xml_doc.h"
#include "book/net/notes/talk.h"
#include "book/net/notes/talk_client.h"

namespace notes_test {

// The clock of the notes while it lives: a fixed local time that a test moves on.
class FixedClock {
 public:
  explicit FixedClock(QDateTime start = QDateTime(QDate(2015, 3, 7), QTime(9, 5, 3, 42))) {
    now() = start;
    previous_ = SetTalkClock(&FixedClock::read);
  }
  ~FixedClock() { SetTalkClock(previous_); }
  static QDateTime& now() {
    static QDateTime time;
    return time;
  }
  static void advance(int msec = 1) { now() = now().addMSecs(msec); }

 private:
  static QDateTime read() { return now(); }
  TalkClock previous_;
};

// A class read from a "TalkClass" element.
inline std::unique_ptr<CTalkClass> classOf(const std::string& xml) {
  CXMLDoc doc;
  const XmlNode document = doc.LoadXML(xml, true);
  auto cls = std::make_unique<CTalkClass>();
  cls->ReadXML(document.SelectSingleNode("TalkClass"));
  return cls;
}

// "memo" (size 10, mandatory) and "tag" (no size).
inline const std::string kMemoClass =
    "<TalkClass sq=\"C1\" nm=\"Memo\" needLogin=\"N\" use=\"Y\"><details>"
    "<detail sq=\"1\" nm=\"Memo\" elementNm=\"memo\" type=\"text\" size=\"10\" mandatory=\"Y\"/>"
    "<detail sq=\"2\" nm=\"Tag\" elementNm=\"tag\" type=\"text\"/></details></TalkClass>";

// A sticky-note record as the annotation objects write it.
inline std::string stickyRecord(int page, const std::string& declaration = "") {
  return declaration + "<Annotation type=\"2\" version=\"3\" page=\"" + std::to_string(page) +
         "\" rect=\"10.000,10.000,30.000,30.000\"/>";
}

}  // namespace notes_test
