#include <libxml/tree.h>

#include <QByteArrayView>
#include <QFile>
#include <QHash>

#include "book/forms/xml/form_xml_doc.h"
#include "book/net/http_form.h"

bool CFormXMLDoc::LoadText(const QString& text) {
  if (!Document()) return static_cast<bool>(LoadXMLWide(text));
  CXMLDoc incoming;
  if (!incoming.LoadXMLWide(text, false)) {
    RecordError(incoming.GetLastErrorCode(), incoming.GetLastErrorMessage());
    return false;
  }
  return MergeIncoming(incoming);
}

bool CFormXMLDoc::LoadBytes(std::string_view bytes) {
  if (!Document()) return static_cast<bool>(LoadXML(bytes, true));
  CXMLDoc incoming;
  if (!incoming.LoadString(bytes)) {
    RecordError(incoming.GetLastErrorCode(), incoming.GetLastErrorMessage());
    return false;
  }
  return MergeIncoming(incoming);
}

bool CFormXMLDoc::MergeFile(const QString& source) {
  const std::string utf8 = source.toStdString();
  if (CHttpForm::IsHttpUrl(utf8)) {
    // Fetched into memory by the program's own client: the parser itself never goes to the network.
    CHttpForm form(utf8.c_str(), 0, false);
    if (!form.Submit(nullptr, false)) {
      RecordError(form.errorCode(), QStringLiteral("%1: %2").arg(source, QString::fromStdString(form.errorText())));
      return false;
    }
    return LoadBytes(form.replyText());
  }
  QFile file(source);
  if (!file.open(QIODevice::ReadOnly)) {
    RecordError(static_cast<int>(file.error()), QStringLiteral("%1: %2").arg(source, file.errorString()));
    return false;
  }
  const QByteArray bytes = file.readAll();
  return LoadBytes(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

bool CFormXMLDoc::CopyFrom(CXMLDoc& source) {
  if (&source == this) return static_cast<bool>(Document());
  if (!source.Document()) {
    Close();
    return false;
  }
  LoadText(source.GetXMLText());
  return static_cast<bool>(Document());
}

bool CFormXMLDoc::MergeIncoming(CXMLDoc& incoming) {
  const XmlNode root = incoming.Document().DocumentElement();
  if (!root) {
    RecordError(-1, QStringLiteral("The form data holds no element."));
    return false;
  }
  MergeElement(*this, root, QString());
  return true;
}

namespace {

// How many elements of each name a merge has met among one element's children so far. A plain name is counted by
// the incoming element's own bytes, which live as long as the merge, so that counting makes no copy of it.
class SiblingCount {
 public:
  // The count before this one; counts it.
  int Next(const XmlNode& element, const QString& name) {
    const xmlNode* node = element.Raw();
    if (node->ns && node->ns->prefix) return prefixed_[name]++;
    return plain_[QByteArrayView(reinterpret_cast<const char*>(node->name))]++;
  }

 private:
  QHash<QByteArrayView, int> plain_;
  QHash<QString, int> prefixed_;
};

void MergeAt(CFormXMLDoc& target, const XmlNode& element, const QString& path) {
  for (const auto& [name, value] : element.Attributes()) target.SetValueAt(path, name, value);
  XmlNode child = element.FirstChild();
  if (!child) {
    target.SetValue(path, QString());
    return;
  }
  // Repeated elements stay apart: the n-th of a name among its siblings is name[n], the first plain name.
  SiblingCount seen;
  bool holdsElements = false;
  for (XmlNode node = child; node && !holdsElements; node = node.NextSibling()) holdsElements = node.IsElement();
  QString text;
  bool hasText = false;
  const auto flushText = [&] {
    // Beside elements, the white space that indents them is layout, not a value.
    if (holdsElements) text = CFormXMLDoc::WithoutLayout(text);
    if (hasText && (!holdsElements || !text.isEmpty())) target.SetValue(path, text);
    text.clear();
    hasText = false;
  };
  for (; child; child = child.NextSibling()) {
    if (child.IsElement()) {
      flushText();
      const QString name = child.Name();
      const int n = seen.Next(child, name);
      MergeAt(target, child, path + u'.' + name + (n > 0 ? QStringLiteral("[%1]").arg(n) : QString()));
    } else if (child.IsText() || child.IsEntityReference()) {
      // Text and CDATA pieces next to each other (comments between them aside) are one value.
      text += child.Text();
      hasText = true;
    }
  }
  flushText();
}

}  // namespace

void CFormXMLDoc::MergeElement(CFormXMLDoc& target, const XmlNode& element, const QString& prefix) {
  if (!element.IsElement()) return;
  MergeAt(target, element, prefix.isEmpty() ? element.Name() : prefix + u'.' + element.Name());
}
