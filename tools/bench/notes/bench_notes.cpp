// Shared notes: merging a server's pull into a client that already holds every note of it.
#include <benchmark/benchmark.h>

#include <string>

#include "book/net/notes/talk_client.h"

namespace {

constexpr int kTopLevel = 5000;
constexpr int kRepliesEach = 4;

// A pull reply of 5,000 notes with 20,000 replies, every note with a talker, an appearance and a field.
std::string pullOf(const std::string& tstamp) {
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Talks><Identity><docId>DOC</docId><uci>U</uci>"
      "</Identity>";
  const auto talk = [&](const std::string& id, const std::string& upper, int author) {
    xml += "<Talk talkId=\"" + id + "\" upperTalkId=\"" + upper + "\" classSq=\"C1\" tstamp=\"" + tstamp +
           "\"><talker volumeId=\"V" + std::to_string(author) + "\" macAddr=\"02-00-00-00-00-01\"><userinfo nm=\"A" +
           std::to_string(author) +
           "\"/></talker><appearance page=\"1\">PEFubm90YXRpb24gdHlwZT0iMiIvPg==</appearance>"
           "<contents><memo><![CDATA[text of " +
           id + "]]></memo></contents></Talk>";
  };
  for (int i = 0; i < kTopLevel; ++i) {
    const std::string id = "T" + std::to_string(i);
    talk(id, "", i % 50);
    for (int r = 0; r < kRepliesEach; ++r) talk(id + "R" + std::to_string(r), id, (i + r) % 50);
  }
  return xml + "</Talks>";
}

std::unique_ptr<CTalkClient> clientHolding(const std::string& pull) {
  auto client = std::make_unique<CTalkClient>();
  client->docId = "DOC";
  auto cls = std::make_unique<CTalkClass>();
  cls->sq = "C1";
  auto input = std::make_unique<CTalkInput>();
  input->elementNm = "memo";
  cls->inputs.push_back(std::move(input));
  client->AddClass(std::move(cls));
  client->ParseTalksXML(pull);
  return client;
}

// The same versions again: every element is compared and skipped.
void BM_MergeKnownPull(benchmark::State& state) {
  const std::string pull = pullOf("20200101000000000");
  auto client = clientHolding(pull);
  for (auto _ : state) benchmark::DoNotOptimize(client->ParseTalksXML(pull));
  state.counters["notes"] = client->GetMappedCount();
}
BENCHMARK(BM_MergeKnownPull)->Unit(benchmark::kMillisecond);

// Newer versions of every note: each replaces the local one.
void BM_MergeNewerPull(benchmark::State& state) {
  const std::string older = pullOf("20200101000000000");
  const std::string newer = pullOf("20210101000000000");
  for (auto _ : state) {
    state.PauseTiming();
    auto client = clientHolding(older);
    state.ResumeTiming();
    benchmark::DoNotOptimize(client->ParseTalksXML(newer));
    state.PauseTiming();
    client.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_MergeNewerPull)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
