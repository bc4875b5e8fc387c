// The product download against the curl tool. The product page names 30
// main images and 10 colour images, its description 20 images, every image
// 50 KiB and different; the server on 127.0.0.1 keeps connections alive.
// BM_DownloadProduct runs the real download on the real main window
// (offscreen) into a folder of its own; BM_CurlTool fetches the same page,
// description and images one after another with one curl process, writing
// each to a file. At the end it prints the ratio of the two times (target:
// at most 1.15) and the download's peak memory above the idle program as a
// multiple of the largest resource (target: at most 3).
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "bench/curl_tool.h"
#include "bench/ratio_reporter.h"
#include "downloader/download/product_download.h"
#include "downloader/program_state.h"
#include "downloader/window/main_window.h"
#include "runtime/kernel/codec.h"
#include "runtime/kernel/window_system.h"


namespace {

namespace fs = std::filesystem;

constexpr int kMainImages = 30;
constexpr int kColourImages = 10;
constexpr int kDescriptionImages = 20;
constexpr std::size_t kImageSize = 50 * 1024;

std::string ImageContent(int number) {
  std::string content(kImageSize, '\0');
  std::uint32_t state = 2166136261u ^ static_cast<std::uint32_t>(number);
  for (char& byte : content) {
    state = state * 1103515245u + 12345u;
    byte = static_cast<char>(state >> 24);
  }
  return content;
}

// The loopback server with the product, started once for the whole run.
class Server {
 public:
  Server() {
    // Set on the listening socket, whose connections inherit it: without it
    // an answer's last segment waits for the client's delayed acknowledgement.
    server_.set_tcp_nodelay(true);
    port_ = server_.bind_to_any_port("127.0.0.1");
    const std::string host = "127.0.0.1:" + std::to_string(port_);
    std::string page = "<html><head><title>基准 宝贝 - 阿里巴巴</title></head><body>";
    page += "<div class=\"tab-content-container\"><ul>";
    int image = 0;
    for (int i = 0; i < kMainImages; ++i) page += ImageItem(host, ++image, "");
    page += "</ul></div><ul class=\"list-leading\">";
    for (int i = 0; i < kColourImages; ++i) {
      page += ImageItem(host, ++image, " title=\"颜色" + std::to_string(i + 1) + "\"");
    }
    page += "</ul><div class=\"desc-lazyload-container\" data-tfs-url=\"//" + host +
            "/desc.js\"></div><script>offer_id:\"1\"</script>";
    page += std::string(20 * 1024, ' ') + "</body></html>";
    std::string description = "var offer_details={\"content\":\"<p>";
    for (int i = 0; i < kDescriptionImages; ++i) {
      description += "<img src=\\\"//" + host + "/img/" + std::to_string(++image) + ".jpg\\\"/>";
    }
    description += "</p>\"};";
    image_count_ = image;
    resources_["/product.html"] = ToGbk(page);
    resources_["/desc.js?t=1"] = ToGbk(description);
    for (int i = 1; i <= image_count_; ++i) {
      resources_["/img/" + std::to_string(i) + ".jpg"] = ImageContent(i);
    }
    server_.set_keep_alive_max_count(1000000);
    server_.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
      std::string target = request.path;
      if (!request.params.empty()) target += "?t=" + request.get_param_value("t");
      auto found = resources_.find(target);
      if (found == resources_.end()) {
        response.status = 404;
        return;
      }
      response.set_content(found->second, "application/octet-stream");
    });
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~Server() {
    server_.stop();
    thread_.join();
  }

  std::string Url(const std::string& target) const {
    return "http://127.0.0.1:" + std::to_string(port_) + target;
  }
  /// Every resource the download fetches, in its order.
  std::vector<std::string> Targets() const {
    std::vector<std::string> targets = {"/product.html", "/desc.js?t=1"};
    for (int i = 1; i <= image_count_; ++i) targets.push_back("/img/" + std::to_string(i) + ".jpg");
    return targets;
  }
  int ImageCount() const { return image_count_; }

 private:
  static std::string ToGbk(const std::string& utf8) {
    return std::string(rt::TextFromUtf8(utf8).view());
  }
  static std::string ImageItem(const std::string& host, int image, const std::string& title) {
    return "<li" + title + " data-imgs='{\"original\":\"//" + host + "/img/" +
           std::to_string(image) + ".jpg\"}'></li>";
  }

  httplib::Server server_;
  std::map<std::string, std::string> resources_;
  int port_ = 0;
  int image_count_ = 0;
  std::thread thread_;
};

Server& TheServer() {
  static Server server;
  return server;
}

fs::path WorkFolder() {
  static const fs::path folder = [] {
    std::string pattern = (fs::temp_directory_path() / "product_bench.XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    return fs::path(pattern);
  }();
  return folder;
}

std::size_t CountFiles(const fs::path& folder) {
  std::size_t count = 0;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    count += entry.is_regular_file();
  return count;
}

// One download as a list run makes it: every part and the shortcut, no
// closing question to answer.
void DownloadOnce(const fs::path& save_folder) {
  vorpek::MainWindow& window = vorpek::TheMainWindow();
  window.编辑框_保存位置.SetText(rt::PathFromHost(save_folder.string()));
  vorpek::ListModeActive = 1;
  vorpek::DownloadProduct(rt::Text::FromBytes(TheServer().Url("/product.html")));
}

void BM_DownloadProduct(benchmark::State& state) {
  const fs::path save_folder = WorkFolder() / "download";
  for (auto _ : state) DownloadOnce(save_folder);
  // Every image, the description source and the shortcut.
  const std::size_t expected = static_cast<std::size_t>(TheServer().ImageCount()) + 2;
  if (CountFiles(save_folder) != expected) state.SkipWithError("files missing");
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(TheServer().Targets().size()));
}
BENCHMARK(BM_DownloadProduct)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_CurlTool(benchmark::State& state) {
  const fs::path folder = WorkFolder() / "curl";
  fs::create_directories(folder);
  std::vector<std::string> arguments;
  int number = 0;
  for (const std::string& target : TheServer().Targets()) {
    arguments.push_back(TheServer().Url(target));
    arguments.push_back("--output");
    arguments.push_back((folder / std::to_string(++number)).string());
  }
  bench_support::RunCurlTool(state, arguments);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(TheServer().Targets().size()));
}
BENCHMARK(BM_CurlTool)->UseRealTime()->Unit(benchmark::kMillisecond);

long StatusKibibytes(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string prefix = std::string(field) + ":";
  while (std::getline(status, line)) {
    if (line.rfind(prefix, 0) == 0) return std::strtol(line.c_str() + prefix.size(), nullptr, 10);
  }
  return -1;
}

// The start button shows each part's caption once, as a download does.
void PaintPartCaptions() {
  for (const char* caption :
       {"正在下载宝贝主图数据", "正在下载宝贝颜色图数据", "正在下载宝贝详情数据", "开始下载"}) {
    vorpek::TheMainWindow().按钮_开始下载.SetText(rt::TextFromUtf8(caption));
    for (int round = 0; round < 5; ++round) rt::ProcessEvents();
  }
}

// Peak resident memory while `action` runs above the resident memory just
// before it: the peak is reset first (clear_refs 5).
template <typename Action>
long PeakAboveIdleKibibytes(Action action) {
  std::ofstream("/proc/self/clear_refs") << "5";
  const long idle = StatusKibibytes("VmRSS");
  action();
  return StatusKibibytes("VmHWM") - idle;
}

}  // namespace

int main(int argc, char** argv) {
  // Both readers follow the proxy variables; the loopback server must be
  // reached directly. The cookie file and the desktop stay out of the
  // user's home.
  for (const char* name :
       {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
    unsetenv(name);
  }
  setenv("XDG_DATA_HOME", (WorkFolder() / "data").c_str(), 1);
  setenv("HOME", WorkFolder().c_str(), 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (!rt::StartWindowSystem(argc, argv)) return 1;
  if (!rt::LoadWindow(vorpek::TheMainWindow(), nullptr, rt::LoadMode::kModeless)) return 1;
  TheServer();

  // Peaks above the memory just before, as multiples of the largest
  // resource: the window painting the parts' captions for the first time
  // (their glyphs come from the CJK font once), the first download after
  // that (which also starts the HTTP stack once), and the largest of five
  // later downloads: the figure for the target, what a download costs as
  // the program runs on.
  const long captions = PeakAboveIdleKibibytes(PaintPartCaptions);
  const fs::path memory_folder = WorkFolder() / "memory";
  const long first = PeakAboveIdleKibibytes([&] { DownloadOnce(memory_folder); });
  long later = 0;
  for (int download = 0; download < 5; ++download) {
    later = std::max(later, PeakAboveIdleKibibytes([&] { DownloadOnce(memory_folder); }));
  }
  const double largest = static_cast<double>(kImageSize) / 1024;

  bench_support::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("BM_DownloadProduct", "BM_CurlTool", "download / curl tool", 1.15);
  std::printf(
      "peak memory above idle, KiB and x the largest resource: captions first painted "
      "%ld (%.2f x), first download %ld (%.2f x), later downloads at most %ld (%.2f x) "
      "(target: at most 3)\n",
      captions, captions / largest, first, first / largest, later, later / largest);
  benchmark::Shutdown();
  fs::remove_all(WorkFolder());
  return 0;
}
