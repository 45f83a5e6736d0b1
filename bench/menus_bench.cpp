// MenuKey over a bar of 20 menus of 30 items each, beside a plain scan of
// the same items' keys; and AppendMenu building menus of 100 and 200 items
// with metacharacters (25 items a string), to show the cost is linear.
#include <benchmark/benchmark.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "MacMemory.h"
#include "Menus.h"

namespace {

std::string pstr(const std::string& s) { return std::string(1, static_cast<char>(s.size())) + s; }
const unsigned char* p(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

// 30 items with keys: digits and letters other than the one looked for.
std::string thirtyItems() {
  std::string s;
  const char keys[] = "ABCDEFGHIJKLMNOPQRSTUVWXY0123456789";
  for (int i = 0; i < 30; ++i) s += std::string(i ? ";" : "") + "It/" + keys[i];
  return s;
}

struct Bar {
  Bar() {
    InitMenus();
    std::string items = thirtyItems();
    for (short id = 1; id <= 20; ++id) {
      MenuHandle m = NewMenu(id, p(pstr("M")));
      // Two strings: a Pascal string holds 255 characters.
      AppendMen(m, p(pstr(items.substr(0, items.find("It/P")))));
      AppendMen(m, p(pstr(items.substr(items.find("It/P")))));
      InsertMen(m, 0);
      menus.push_back(m);
      for (int i = 1; i <= 30; ++i) {
        short key = 0;
        GetItemCmd(m, static_cast<short>(i), &key);
        keys.push_back(static_cast<unsigned char>(key));
      }
    }
  }
  ~Bar() {
    ClearMenuBar();
    for (MenuHandle m : menus) DisposeMenu(m);
  }
  std::vector<MenuHandle> menus;
  std::vector<unsigned char> keys;
};

void BM_MenuKeyMiss(benchmark::State& state) {
  Bar bar;
  for (auto _ : state) benchmark::DoNotOptimize(MenuKey('z'));
}
BENCHMARK(BM_MenuKeyMiss);

// A key only the last item of the last menu has: that record is walked.
void BM_MenuKeyLastItem(benchmark::State& state) {
  Bar bar;
  SetItemCmd(bar.menus.back(), 30, '#');
  for (auto _ : state) benchmark::DoNotOptimize(MenuKey('#'));
}
BENCHMARK(BM_MenuKeyLastItem);

void BM_PlainKeyScan(benchmark::State& state) {
  Bar bar;
  for (auto _ : state) {
    long found = 0;
    for (size_t i = 0; i < bar.keys.size(); ++i)
      if (bar.keys[i] != 0 && std::toupper(bar.keys[i]) == 'Z') {
        found = static_cast<long>(i);
        break;
      }
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_PlainKeyScan);

void BM_AppendMenu(benchmark::State& state) {
  std::string chunk;
  for (int i = 0; i < 25; ++i) chunk += std::string(i ? ";" : "") + "I!x<B/K";
  std::string text = pstr(chunk);
  int strings = static_cast<int>(state.range(0)) / 25;
  for (auto _ : state) {
    MenuHandle m = NewMenu(1, p(pstr("T")));
    for (int i = 0; i < strings; ++i) AppendMen(m, p(text));
    benchmark::DoNotOptimize(m);
    DisposeMenu(m);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_AppendMenu)->Arg(100)->Arg(200);

}  // namespace
