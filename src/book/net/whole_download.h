#pragma once

class BookProgress;
class CachedBlockStream;
class Request;

// What DownloadWholeFile answers.
namespace whole_download {
inline constexpr int kComplete = 1;
inline constexpr int kFailed = 0;  // the body ended early or the transport failed; the request holds the error
inline constexpr int kCancelled = -1;
}  // namespace whole_download

// Reads the rest of the response that request has open into stream, block by block of the stream's block size,
// reporting to progress (may be null) and stopping when its user cancels. With a known content length every block
// must arrive whole; without one the body is read to its clean end, and a transport error is a failure.
int DownloadWholeFile(BookProgress* progress, Request& request, CachedBlockStream& stream);
