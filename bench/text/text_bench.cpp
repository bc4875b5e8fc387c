// The character scan on a product listing page of 1 MiB, mostly ASCII HTML
// with GBK text, beside glibc memmem over the same bytes.
#include <benchmark/benchmark.h>
#include <string.h>

#include <cstddef>
#include <random>
#include <string>
#include <string_view>

#include "utilities/text/text_operations.h"

namespace {

using vorpek::Text;

constexpr std::size_t kPageSize = 1024 * 1024;

const Text& Marker() { return "<div id=\"detail-end\">"_t; }

// Repeated listing entries with image addresses and Chinese titles, the same
// bytes on every run; the marker stands once, near the end.
const Text& Page() {
  static const Text page = [] {
    const Text titles[] = {"女装连衣裙夏季新款"_t, "纯棉短袖T恤男"_t, "厂家直销 批发"_t,
                           "儿童玩具积木套装"_t, "价格：１２元"_t};
    std::mt19937 random(1688);
    Text built;
    built.Reserve(kPageSize);
    built.AppendBytes("<html><head><title>");
    built += "阿里巴巴 商品列表"_t;
    built.AppendBytes("</title></head><body><ul class=\"offer-list\">\n");
    while (built.size() < kPageSize - 2048) {
      const std::string number = std::to_string(600000000 + random() % 100000000);
      built.AppendBytes("<li class=\"offer\"><a href=\"https://detail.example.com/offer/");
      built.AppendBytes(number);
      built.AppendBytes(".html\"><img src=\"//cbu01.example.com/img/ibank/O1CN01");
      built.AppendBytes(number);
      built.AppendBytes("_!!2212.jpg\" alt=\"");
      built += titles[random() % 5];
      built.AppendBytes("\"/></a><span class=\"title\">");
      built += titles[random() % 5];
      built += titles[random() % 5];
      built.AppendBytes("</span><span class=\"price\">");
      built += "￥"_t;
      built.AppendBytes(std::to_string(random() % 1000) + ".50</span>");
      built += "<em>月销 "_t;
      built.AppendBytes(std::to_string(random() % 10000) + "</em></li>\n");
    }
    built += Marker();
    while (built.size() < kPageSize) built += "说明"_t;
    return built;
  }();
  return page;
}

void CountPage(benchmark::State& state) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(Page().size()));
}

void BM_Memmem_Marker(benchmark::State& state) {
  const Text& page = Page();
  for (auto _ : state) {
    const void* hit = memmem(page.data(), page.size(), Marker().data(), Marker().size());
    benchmark::DoNotOptimize(hit);
  }
  CountPage(state);
}
BENCHMARK(BM_Memmem_Marker);

void BM_FindText_Marker(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(vorpek::FindText(Page(), Marker()));
  CountPage(state);
}
BENCHMARK(BM_FindText_Marker);

void BM_FindText_MarkerIgnoringCase(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(vorpek::FindText(Page(), Marker(), std::nullopt, true));
  }
  CountPage(state);
}
BENCHMARK(BM_FindText_MarkerIgnoringCase);

// A short sought text found nowhere: the vector filter alone.
void BM_FindText_AbsentShort(benchmark::State& state) {
  const Text sought = "zqxjk"_t;
  for (auto _ : state) benchmark::DoNotOptimize(vorpek::FindText(Page(), sought));
  CountPage(state);
}
BENCHMARK(BM_FindText_AbsentShort);

// memmem from each occurrence to the next: what a search for every
// occurrence costs without the character rule.
void MemmemEvery(benchmark::State& state, std::string_view sought) {
  const std::string_view page = Page().view();
  for (auto _ : state) {
    std::size_t found = 0;
    const char* from = page.data();
    const char* end = page.data() + page.size();
    while (const void* hit =
               memmem(from, static_cast<std::size_t>(end - from), sought.data(), sought.size())) {
      ++found;
      from = static_cast<const char*>(hit) + sought.size();
    }
    benchmark::DoNotOptimize(found);
  }
  CountPage(state);
}

void BM_Memmem_EveryHttps(benchmark::State& state) { MemmemEvery(state, "https"); }
BENCHMARK(BM_Memmem_EveryHttps);

void BM_ReplaceText_Https(benchmark::State& state) {
  const Text sought = "https"_t;
  const Text replacement = "http"_t;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        vorpek::ReplaceText(Page(), sought, replacement, std::nullopt, std::nullopt, true));
  }
  CountPage(state);
}
BENCHMARK(BM_ReplaceText_Https);

void BM_ReplaceText_HttpsIgnoringCase(benchmark::State& state) {
  const Text sought = "HTTPS"_t;
  const Text replacement = "http"_t;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        vorpek::ReplaceText(Page(), sought, replacement, std::nullopt, std::nullopt, false));
  }
  CountPage(state);
}
BENCHMARK(BM_ReplaceText_HttpsIgnoringCase);

void BM_Memmem_EveryListEnd(benchmark::State& state) { MemmemEvery(state, "</li>"); }
BENCHMARK(BM_Memmem_EveryListEnd);

// The same scan through every separator without building the list: what
// SplitText spends beyond it goes to allocating its items.
void BM_FindTextReverse_ListEnd(benchmark::State& state) {
  const Text sought = "</li>"_t;
  for (auto _ : state) benchmark::DoNotOptimize(vorpek::FindTextReverse(Page(), sought));
  CountPage(state);
}
BENCHMARK(BM_FindTextReverse_ListEnd);

void BM_SplitText_ListEnd(benchmark::State& state) {
  const Text separator = "</li>"_t;
  std::size_t items = 0;
  for (auto _ : state) {
    const vorpek::TextList list = vorpek::SplitText(Page(), separator);
    items = list.size();
    benchmark::DoNotOptimize(items);
  }
  state.counters["items"] = static_cast<double>(items);
  CountPage(state);
}
BENCHMARK(BM_SplitText_ListEnd);

// The same list built from its known item places, without any scan: what
// allocating, copying and freeing the items alone costs, a floor that no
// scan can lower.
void BM_SplitItemsOnly_ListEnd(benchmark::State& state) {
  const Text separator = "</li>"_t;
  const vorpek::TextList reference = vorpek::SplitText(Page(), separator);
  const std::string_view page = Page().view();
  for (auto _ : state) {
    vorpek::TextList list;
    std::size_t offset = 0;
    for (const Text& item : reference) {
      list.emplace_back().AppendBytes(page.substr(offset, item.size()));
      offset += item.size() + separator.size();
    }
    benchmark::DoNotOptimize(list.data());
  }
  CountPage(state);
}
BENCHMARK(BM_SplitItemsOnly_ListEnd);

}  // namespace

BENCHMARK_MAIN();
