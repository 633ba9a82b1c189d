#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "book/net/request.h"
#include "platform/net/http_abort.h"
#include "platform/net/http_exchange.h"

// A Request over the platform's HTTP transport. Connect only names the server; each OpenRequest prepares one
// exchange, which is sent once. Connections stay open between exchanges with one server and are reused.
//
// A request shared by a byte-range stream and its copies also keeps the last error of their block fetches, which
// threads record and read under errorMutex_.
class WebRequest : public Request {
 public:
  // abort: lets another thread stop this request's exchanges (null: they cannot be stopped from outside).
  explicit WebRequest(std::shared_ptr<velto::platform::HttpAbort> abort = {});
  ~WebRequest() override;

  int Connect(std::string_view host, int port) override;
  int OpenRequest(const std::string* path, bool post, bool https) override;
  int Send(std::string_view headers, std::span<const std::uint8_t> body) override;
  int BeginSend(std::int64_t total) override;
  int EndSend() override;
  int CloseFile() override;
  int Close() override;
  int AddHeader(std::string_view name, std::string_view value, bool replace) override;
  bool SetInternetCookie(std::string_view url, std::string_view name, std::string_view value) override;
  std::int64_t Write(std::span<const std::uint8_t> bytes) override;
  std::int64_t Read(std::span<std::uint8_t> out) override;

  // Reads the head of the response of the open request into the fields; 1 for status 200 or 206, 0 for another
  // status (the error code and text become the status and its text) or without an open request.
  int ReadResponseInfo();
  // Reads bytes start to end - 1 of the stored path into out (room for end - start); end - start on success, -1 on
  // failure: any answer but 206 with a Content-Range from start, or fewer bytes than asked.
  std::int64_t ReadRange(std::int64_t end, std::int64_t start, std::span<std::uint8_t> out);

  bool hasOpenRequest() const { return file_ != nullptr; }
  // The raw Accept-Ranges header of the last response, empty when there was none.
  std::string acceptRanges() const;
  // A response header of the last response.
  std::optional<std::string> responseHeader(std::string_view name) const;

  // The error of the newest block fetch of the streams sharing this request; any thread.
  void recordSharedError(int code, std::string text);
  std::pair<int, std::string> sharedError() const;

 private:
  int transportFailed();

  std::shared_ptr<velto::platform::HttpAbort> abort_;
  bool connected_ = false;
  bool post_ = false;
  std::unique_ptr<velto::platform::HttpExchange> file_;
  velto::platform::HttpResponseHead head_;
  mutable std::mutex errorMutex_;
  int sharedErrorCode_ = 0;
  std::string sharedErrorText_;
};
