// The loopback notes server of the tests, for a road: prints its address on the first line of standard output, then
// serves until it is ended, writing each request it answered to the log as one line: the request type, the Cookie
// header that came with it, and the request target, separated by tabs.
// Usage: notes_server LOG [--scheme SQ] ... [--cookie VALUE NAME]
//   --scheme SQ          the class SQ is defined with one text field, "note", of up to 1000 characters
//   --cookie VALUE NAME  a login that carries VALUE in its cookie is the talker NAME
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

#include "support/notes_test_server.h"

namespace {

std::string scheme(const std::string& sq) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><TalkClass sq=\"" + sq + "\" nm=\"" + sq +
         "\"><details><detail sq=\"1\" nm=\"Note\" elementNm=\"note\" type=\"text\" size=\"1000\"/></details>"
         "</TalkClass>";
}

std::string typeOf(const std::string& target) {
  const std::size_t at = target.find("type=");
  if (at == std::string::npos) return "-";
  const std::size_t end = target.find('&', at);
  return target.substr(at + 5, end == std::string::npos ? std::string::npos : end - at - 5);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: notes_server LOG [--scheme SQ] ... [--cookie VALUE NAME]\n";
    return 2;
  }
  NotesTestServer server;
  for (int i = 2; i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "--scheme" && i + 1 < argc) {
      const std::string sq = argv[++i];
      server.setScheme(sq, scheme(sq));
    } else if (option == "--cookie" && i + 2 < argc) {
      const std::string value = argv[++i];
      const std::string name = argv[++i];
      server.setCookie(value, {"V-" + name, "02-00-00-00-00-09", {{"nm", name}}});
    } else {
      std::cerr << "notes_server: unknown option " << option << "\n";
      return 2;
    }
  }
  std::cout << server.url() << std::endl;
  std::ofstream log(argv[1], std::ios::app);
  std::size_t written = 0;
  // Ended by a signal, as the road ends what it started.
  for (;;) {
    const std::vector<HttpTestServer::Seen> seen = server.requests();
    for (; written < seen.size(); ++written) {
      const HttpTestServer::Seen& request = seen[written];
      log << typeOf(request.path) << '\t' << request.header("Cookie") << '\t' << request.path << std::endl;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}
