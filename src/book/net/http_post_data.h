#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "book/net/form_params.h"

class Request;

// The body of one POST, with its content type and exact length: a form's parameters (url-encoded, or multipart when
// a parameter names a file to upload), raw bytes, or the bytes of one file. Built for one request and never changed.
//
// Parameter names: "&name" uploads the file its value names as field "name"; names holding ":", "=" or "?" (headers,
// the form's own switches) are never sent in a body; the url-encoded text also leaves out names holding "&".
class HttpPostData {
 public:
  static constexpr std::string_view kUrlEncoded = "application/x-www-form-urlencoded";

  // The parameters must outlive the body.
  explicit HttpPostData(const FormParams& params);
  HttpPostData(std::span<const std::uint8_t> bytes, std::optional<std::string> contentType);
  HttpPostData(std::string filePath, std::optional<std::string> contentType);
  virtual ~HttpPostData() = default;

  const std::string& GetContentType() const { return contentType_; }
  std::int64_t totalLength() const { return totalLength_; }
  // Empty for multipart and file bodies.
  std::string GetUrlEncoded() const;
  // Writes the whole body through the request, which BeginSend started with totalLength(); the bytes written, 0
  // when the progress callback cancelled, -1 on failure.
  std::int64_t WriteBody(Request& request) const;
  bool hasRawData() const { return raw_.has_value(); }
  std::span<const std::uint8_t> rawData() const;

  static std::string UrlEncode(std::string_view text);
  static std::string FileNameOf(std::string_view path);
  static std::string ContentTypeOf(std::string_view path);

 private:
  struct Upload {
    std::string field;
    std::string path;
    std::int64_t size;
  };

  std::int64_t ComputeLength() const;
  // Whether a parameter of this name is part of a body at all.
  static bool isBodyName(std::string_view name) { return name.find_first_of(":=?") == name.npos; }
  std::string textPartHeader(std::string_view name) const;
  std::string filePartHeader(const Upload& upload) const;
  std::string closingLine() const;
  const Upload* uploadFor(std::string_view name) const;

  const FormParams* params_ = nullptr;
  std::optional<std::vector<std::uint8_t>> raw_;
  std::string filePath_;
  std::string contentType_;
  std::int64_t totalLength_ = 0;
  std::string boundary_;
  int fileCount_ = 0;
  // The files to upload with the sizes counted into the total, for the parts of a multipart body.
  std::vector<Upload> uploads_;
};

// The size of the file in bytes; 0 when it cannot be opened.
std::int64_t getFileSize(const std::string& path);
