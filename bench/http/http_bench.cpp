// The HTTP read against the curl tool: 200 sequential reads of a 100 KiB
// resource from a keep-alive server on 127.0.0.1, in the same run. Prints
// the ratio of the two times at the end (target: at most 1.2).
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "bench/curl_tool.h"
#include "bench/ratio_reporter.h"
#include "runtime/internet/internet.h"


namespace {

constexpr int kReads = 200;
constexpr std::size_t kResourceSize = 100 * 1024;

// The loopback server, started once for the whole run.
class Server {
 public:
  Server() : content_(kResourceSize, 'b') {
    server_.set_keep_alive_max_count(1000000);
    server_.Get("/resource", [this](const httplib::Request&, httplib::Response& response) {
      response.set_content(content_, "image/jpeg");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~Server() {
    server_.stop();
    thread_.join();
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/resource"; }

 private:
  std::string content_;
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

Server& TheServer() {
  static Server server;
  return server;
}

void BM_GetHttpFile(benchmark::State& state) {
  const rt::Text url = rt::Text::FromBytes(TheServer().Url());
  for (auto _ : state) {
    for (int read = 0; read < kReads; ++read) {
      rt::Bytes body = rt::GetHttpFile(url);
      if (body.size() != kResourceSize) state.SkipWithError("short read");
      benchmark::DoNotOptimize(body.data());
    }
  }
  state.SetBytesProcessed(state.iterations() * kReads * static_cast<int64_t>(kResourceSize));
}
BENCHMARK(BM_GetHttpFile)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_CurlTool(benchmark::State& state) {
  std::vector<std::string> arguments;
  for (int read = 0; read < kReads; ++read) {
    arguments.push_back(TheServer().Url());
    arguments.push_back("--output");
    arguments.push_back("/dev/null");
  }
  bench_support::RunCurlTool(state, arguments);
  state.SetBytesProcessed(state.iterations() * kReads * static_cast<int64_t>(kResourceSize));
}
BENCHMARK(BM_CurlTool)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Both readers follow the proxy variables; the loopback server must be
  // reached directly, whatever the shell running the benchmark holds.
  for (const char* name :
       {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
    unsetenv(name);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TheServer();
  bench_support::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("BM_GetHttpFile", "BM_CurlTool", "GetHttpFile / curl tool", 1.2);
  benchmark::Shutdown();
  return 0;
}
