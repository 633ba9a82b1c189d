#pragma once

// Large documents for the benchmarks, made at run time by joining the PDF files of the folder named by
// VELTO_BENCH_PDF_DIR with qpdf and cutting files of the page counts asked for from the result.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace bench {

namespace fs = std::filesystem;

// Runs a command with its output thrown away; true when it succeeded.
inline bool run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

inline std::string shellQuoted(const fs::path& path) { return "'" + path.string() + "'"; }

// The joined files by page count; none when qpdf or the source folder is missing.
class JoinedFiles {
 public:
  // Made once for each program: name tells its temporary folder, pageCounts the sizes it needs.
  static JoinedFiles& get(const std::string& name, const std::vector<int>& pageCounts) {
    static JoinedFiles files(name, pageCounts);
    return files;
  }
  const std::string* file(int pages) const {
    const auto it = files_.find(pages);
    return it == files_.end() ? nullptr : &it->second;
  }

 private:
  static constexpr int kMaxSources = 12;

  JoinedFiles(const std::string& name, const std::vector<int>& pageCounts) {
    const char* dir = std::getenv("VELTO_BENCH_PDF_DIR");
    if (!dir || !run("qpdf --version")) return;
    folder_ = fs::temp_directory_path() / ("velto-bench-" + name + "-" + std::to_string(::getpid()));
    fs::create_directories(folder_);
    std::vector<fs::path> sources;
    for (const auto& entry : fs::directory_iterator(dir)) {
      if (entry.path().extension() == ".pdf") sources.push_back(entry.path());
    }
    std::sort(sources.begin(), sources.end());
    // Plain files that qpdf reads without complaint.
    std::string pages;
    int used = 0;
    for (const fs::path& source : sources) {
      if (used == kMaxSources) break;
      if (run("qpdf --is-encrypted " + shellQuoted(source)) || !run("qpdf --check " + shellQuoted(source))) continue;
      pages += " " + shellQuoted(source) + " 1-z";
      ++used;
    }
    if (used == 0) return;
    const fs::path base = folder_ / "base.pdf";
    if (!run("qpdf --empty --pages" + pages + " -- " + shellQuoted(base))) return;
    // Enough copies of the base for the largest count, then each count cut from that.
    const fs::path all = folder_ / "all.pdf";
    std::string copies;
    for (int i = 0; i < pageCounts.back(); i += std::max(1, basePages(base)))
      copies += " " + shellQuoted(base) + " 1-z";
    if (!run("qpdf --empty --pages" + copies + " -- " + shellQuoted(all))) return;
    for (const int count : pageCounts) {
      const fs::path out = folder_ / (std::to_string(count) + ".pdf");
      if (run("qpdf --empty --pages " + shellQuoted(all) + " 1-" + std::to_string(count) + " -- " + shellQuoted(out))) {
        files_[count] = out.string();
      }
    }
  }
  ~JoinedFiles() {
    std::error_code ignored;
    if (!folder_.empty()) fs::remove_all(folder_, ignored);
  }

  static int basePages(const fs::path& file) {
    FILE* pipe = ::popen(("qpdf --show-npages --warning-exit-0 " + shellQuoted(file)).c_str(), "r");
    if (!pipe) return 1;
    int pages = 1;
    if (std::fscanf(pipe, "%d", &pages) != 1) pages = 1;
    ::pclose(pipe);
    return pages;
  }

  fs::path folder_;
  std::map<int, std::string> files_;
};

}  // namespace bench
