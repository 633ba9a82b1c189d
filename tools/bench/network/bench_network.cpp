// Remote documents over a loopback server: a block fetch over a reused connection, and a whole download.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "book/net/http_stream.h"
#include "book/net/web_request.h"
#include "platform/net/connection_pool.h"
#include "platform/net/http_settings.h"
#include "support/http_test_server.h"

namespace {

std::string payload(std::size_t size) {
  std::string bytes;
  while (bytes.size() < size) bytes += "remote document bytes " + std::to_string(bytes.size()) + "\n";
  bytes.resize(size);
  return bytes;
}

// One range request for a 32 KiB block, as a reader's fetch makes it.
void BM_BlockFetch(benchmark::State& state) {
  HttpTestServer server;
  const std::string file = payload(1 << 20);
  server.serve("/doc.pdf", {.bytes = file});
  HttpStream stream(std::nullopt, server.url("/doc.pdf"), std::make_shared<WebRequest>(),
                    static_cast<std::int64_t>(file.size()), false, Object(), nullptr, 0);
  std::int64_t block = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(stream.fetchRange(block * HttpStream::kBlockSize, HttpStream::kBlockSize));
    block = (block + 1) % 32;
  }
  state.SetBytesProcessed(state.iterations() * HttpStream::kBlockSize);
  velto::platform::closeIdleHttpConnections();
}
BENCHMARK(BM_BlockFetch)->Unit(benchmark::kMicrosecond);

// The whole body of one GET, read in 32 KiB pieces.
void BM_WholeDownload(benchmark::State& state) {
  HttpTestServer server;
  const std::string file = payload(static_cast<std::size_t>(state.range(0)));
  server.serve("/doc.pdf", {.bytes = file});
  std::vector<std::uint8_t> piece(HttpStream::kBlockSize);
  for (auto _ : state) {
    WebRequest request;
    request.SetURL(server.url("/doc.pdf"));
    request.Send({}, {});
    while (request.Read(piece) > 0) {
    }
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
  velto::platform::closeIdleHttpConnections();
}
BENCHMARK(BM_WholeDownload)->Arg(8 << 20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
