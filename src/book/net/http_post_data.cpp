#include "book/net/http_post_data.h"

#include <sys/stat.h>

#include "book/net/request.h"
#include "engine/core/crypto/random_source.h"
#include "platform/net/content_types.h"

namespace {

constexpr std::string_view kPartDashes = "-----------------------------";  // two more than the boundary declares

bool isUploadName(std::string_view name) { return name.starts_with('&'); }

// Part headers quote their names, so a quote or a line break in one must not end the quote or the line.
std::string quotedName(std::string_view name) {
  std::string out;
  for (const char c : name) {
    if (c == '"')
      out += "%22";
    else if (c == '\r')
      out += "%0D";
    else if (c == '\n')
      out += "%0A";
    else
      out += c;
  }
  return out;
}

std::span<const std::uint8_t> bytesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

std::int64_t getFileSize(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return 0;
  return static_cast<std::int64_t>(info.st_size);
}

HttpPostData::HttpPostData(const FormParams& params) : params_(&params) {
  for (const auto& [name, value] : params.entries()) {
    if (!isUploadName(name)) continue;
    ++fileCount_;
    if (!isBodyName(name)) continue;
    const std::string path = DecodeTextBytes(value);
    // A file that is missing or empty is left out of both the length and the body.
    if (const std::int64_t size = getFileSize(path); size > 0) uploads_.push_back({name.substr(1), path, size});
  }
  if (fileCount_ == 0) {
    contentType_ = std::string(kUrlEncoded);
  } else {
    boundary_ = makeRandomId().value_or("VeltoFormBoundary");
    contentType_ = "multipart/form-data; boundary=---------------------------" + boundary_;
  }
  totalLength_ = ComputeLength();
}

HttpPostData::HttpPostData(std::span<const std::uint8_t> bytes, std::optional<std::string> contentType)
    : raw_(std::vector<std::uint8_t>(bytes.begin(), bytes.end())),
      contentType_(contentType ? std::move(*contentType) : std::string(kUrlEncoded)),
      totalLength_(static_cast<std::int64_t>(bytes.size())) {}

HttpPostData::HttpPostData(std::string filePath, std::optional<std::string> contentType)
    : filePath_(std::move(filePath)), fileCount_(1) {
  totalLength_ = getFileSize(filePath_);
  contentType_ = contentType && !contentType->empty() ? std::move(*contentType) : ContentTypeOf(filePath_);
}

std::span<const std::uint8_t> HttpPostData::rawData() const {
  return raw_ ? std::span<const std::uint8_t>(*raw_) : std::span<const std::uint8_t>();
}

std::string HttpPostData::UrlEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') || c == '*' ||
        c == '-' || c == '.' || c == '_') {
      out += c;
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    }
  }
  return out;
}

std::string HttpPostData::GetUrlEncoded() const {
  if (fileCount_ != 0 || !equalsIgnoringCase(contentType_, kUrlEncoded)) return {};
  if (!params_) {
    if (!raw_) return {};
    const std::string_view text(reinterpret_cast<const char*>(raw_->data()), raw_->size());
    return std::string(text.substr(0, text.find('\0')));
  }
  std::string out;
  for (const auto& [name, value] : params_->entries()) {
    if (name.find_first_of("&:=?") != name.npos) continue;
    if (!out.empty()) out += '&';
    out += UrlEncode(name);
    out += '=';
    out += UrlEncode(value.view());
  }
  return out;
}

std::string HttpPostData::FileNameOf(std::string_view path) {
  std::string copy(path);
  for (char& c : copy) {
    if (c == '\\') c = '/';
  }
  const std::size_t slash = copy.rfind('/');
  if (slash == std::string::npos || slash + 1 >= copy.size()) return std::string(path);
  return copy.substr(slash + 1);
}

std::string HttpPostData::ContentTypeOf(std::string_view path) {
  const std::size_t dot = path.rfind('.');
  const std::string extension = dot == path.npos ? std::string() : std::string(path.substr(dot));
  return velto::platform::contentTypeForExtension(extension).value_or("application/vnd" + extension);
}

std::string HttpPostData::textPartHeader(std::string_view name) const {
  return std::string(kPartDashes) + boundary_ + "\r\nContent-Disposition: form-data; name=\"" + quotedName(name) +
         "\"\r\n\r\n";
}

std::string HttpPostData::filePartHeader(const Upload& upload) const {
  return std::string(kPartDashes) + boundary_ + "\r\nContent-Disposition: form-data; name=\"" +
         quotedName(upload.field) + "\"; filename=\"" + quotedName(FileNameOf(upload.path)) +
         "\"\r\nContent-Type: " + ContentTypeOf(upload.path) + "\r\n\r\n";
}

std::string HttpPostData::closingLine() const { return std::string(kPartDashes) + boundary_ + "--\r\n"; }

const HttpPostData::Upload* HttpPostData::uploadFor(std::string_view name) const {
  for (const Upload& upload : uploads_) {
    if (name.size() == upload.field.size() + 1 && name.substr(1) == upload.field) return &upload;
  }
  return nullptr;
}

std::int64_t HttpPostData::ComputeLength() const {
  if (fileCount_ == 0) return static_cast<std::int64_t>(GetUrlEncoded().size());
  std::int64_t total = 0;
  for (const auto& [name, value] : params_->entries()) {
    if (!isBodyName(name)) continue;
    if (isUploadName(name)) {
      if (const Upload* upload = uploadFor(name))
        total += static_cast<std::int64_t>(filePartHeader(*upload).size()) + upload->size + 2;
    } else {
      total += static_cast<std::int64_t>(textPartHeader(name).size() + value.size()) + 2;
    }
  }
  return total + static_cast<std::int64_t>(closingLine().size());
}

std::int64_t HttpPostData::WriteBody(Request& request) const {
  request.ReportProgress(0, totalLength_);
  request.showStatus("");
  std::int64_t done = 0;
  const auto put = [&](std::string_view text) {
    if (request.WriteString(text) != static_cast<std::int64_t>(text.size())) return false;
    done += static_cast<std::int64_t>(text.size());
    return true;
  };
  if (raw_) {
    if (raw_->empty()) return 0;
    const std::int64_t n = request.Write(*raw_);
    if (n < 1) return n;
    done = n;
  } else if (!params_) {
    const std::int64_t n = request.SendFile(filePath_, 0, totalLength_, totalLength_);
    if (n < 1) return n;
    done = n;
  } else if (fileCount_ == 0) {
    if (!put(GetUrlEncoded())) return -1;
  } else {
    for (const auto& [name, value] : params_->entries()) {
      if (!isBodyName(name)) continue;
      if (isUploadName(name)) {
        const Upload* upload = uploadFor(name);
        if (!upload) continue;
        if (!put(filePartHeader(*upload))) return -1;
        const std::int64_t n = request.SendFile(upload->path, done, totalLength_, upload->size);
        if (n < 1) return n;
        done = n;
        if (!put("\r\n")) return -1;
      } else if (!put(textPartHeader(name) + value.str() + "\r\n")) {
        return -1;
      }
      if (request.ReportProgress(done, totalLength_) == 0) {
        request.setError(Request::kErrCanceled, "ERROR: HTTP Request Canceled");
        return 0;
      }
    }
    if (!put(closingLine())) return -1;
  }
  if (request.ReportProgress(done, totalLength_) == 0) {
    request.setError(Request::kErrCanceled, "ERROR: HTTP Request Canceled");
    return 0;
  }
  return done;
}

int Request::PostBody(const HttpPostData& body) {
  showStatus("Sending Request (POST)...");
  const std::string header = "Content-Type: " + body.GetContentType() + "\r\n";
  if (const std::string encoded = body.GetUrlEncoded(); !encoded.empty()) return Send(header, bytesOf(encoded));
  if (body.hasRawData()) return Send(header, body.rawData());
  int result = AddHeader("Content-Type:", body.GetContentType(), false);
  if (result > 0) result = BeginSend(body.totalLength());
  if (result > 0) {
    const std::int64_t written = body.WriteBody(*this);
    result = written < 1 ? static_cast<int>(written) : 1;
  }
  if (result > 0) result = EndSend();
  return result;
}
